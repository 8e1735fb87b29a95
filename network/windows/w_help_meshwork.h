#pragma once

#include "host/host_window.h"
#include "network/logic/run_lock.h"

#include <QDateTime>

#include <optional>
#include <vector>

namespace zr {

class dw_control;
class tree_control;
class uo_splitx;

// The network monitor: the organisation's sites as a tree; a double-clicked site and its direct children are
// pinged by a separate batch process and graded into the result grid.
class w_help_meshwork final : public host_window
{
    Q_OBJECT

public:
    explicit w_help_meshwork(host_context& context);

    void on_open() override;
    void on_resize() override;
    void ue_splitmovex() override;
    void on_timer() override;
    QJsonValue instance_var(const QString& name) const override;

    // 1 when the batch was written and started, 0 when not.
    int wf_ping();
    // 1 when the result file yields no handle at all, 0 after all rows were graded.
    int wf_get_ping();

private:
    void create_dw_tool();
    void create_tv_1();
    void load_tree();
    void fit_tree_to_labels();
    void tv_1_doubleclicked(long handle);
    void tv_1_rclicked(long handle);
    bool retrieve_run_rows(const QString& site_name);
    // Whether a run may start: this window holds the data directory's lock, the marker says idle and the settings
    // can be graded. Refused quietly while another run holds the lock or the marker, as the marker refuses it.
    bool may_start_run();
    // A run that cannot go on: the marker back to idle, the wait window closed, the user told why.
    void abandon_run(const QString& text);
    // The end of a run: the lock released, the sites the batch could not take named.
    void end_run();
    // The graded run appended to the history; a store that fails is said in a box, the grid stays as graded.
    void store_run_history();
    // The history window of the grid's row r.
    void open_history(long r);

    dw_control* dw_1 = nullptr;
    dw_control* dw_tool = nullptr;
    uo_splitx* st_splitx = nullptr;
    tree_control* tv_1 = nullptr;

    long ping_row = 0;
    long wz = 1;
    QDateTime now_begin;
    qint64 runner_pid_ = 0;
    run_lock lock_;         // held from the start of a run to the end of its grading
    QString refused_sites_; // the run's sites whose address could not go into the batch, and why
    std::vector<std::vector<std::optional<long long>>> round_trips_; // the graded run's echoes, per row
    std::vector<bool> behind_parent_;  // rows of the graded run that are unreachable through their parent
    std::vector<bool> in_maintenance_; // rows of the stored run whose site was in a maintenance period
    bool retention_noticed_ = false;   // an unusable HistoryDays is said once per opening of the window
};

} // namespace zr
