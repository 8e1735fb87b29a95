#pragma once

#include "host/host_window.h"
#include "network/logic/site_events.h"

#include <vector>

namespace zr {

class cb_control;
class dw_control;
class st_control;

// The window "当前故障": the sites down now in the network's view (site, address, root cause, since, for how long,
// the probes that see it, who acknowledged it and why, maintenance), the longest down first, read again as runs are
// stored. On the chosen row: "确认(&A)…" (cb_ack) acknowledges it with a comment, "取消确认(&U)" (cb_unack) takes
// that back, "维护(&M)…" (cb_maintenance) opens the maintenance dialog, "历史(&H)…" (cb_history) the history window
// on the site; the same from the row's context menu. "刷新(&R)" (cb_refresh) reads at once.
class w_help_meshwork_problems final : public host_window
{
    Q_OBJECT

public:
    explicit w_help_meshwork_problems(host_context& context);

    void on_open() override;
    void on_resize() override;
    void on_timer() override;
    void data_changed(const data_change& change) override;
    QJsonValue instance_var(const QString& name) const override;

    // Reads the problems again, the chosen site kept chosen; false when they could not be read. quiet: a failure
    // is not said in a box (the timer's look, not the user's asking).
    bool refresh(bool quiet = false);

    // The context menu of a row (from 1), as a right click on it pops it up.
    void row_menu(long row);

private:
    void show_problems(std::vector<current_problem> problems);
    // The chosen row's problem; null (and said) when no row is chosen.
    const current_problem* chosen(bool say = true) const;
    void acknowledge_chosen();
    void unacknowledge_chosen();
    void maintain_chosen();
    void history_of_chosen();

    dw_control* dw_1_ = nullptr;
    st_control* st_count_ = nullptr;
    std::vector<cb_control*> buttons_;
    std::vector<current_problem> problems_; // as listed, row r is problems_[r - 1]
    bool listed_ = false;                   // whether a read has been listed yet
};

} // namespace zr
