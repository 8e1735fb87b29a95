#pragma once

#include "host/db_action.h"
#include "host/host_window.h"
#include "network/logic/availability.h"
#include "network/logic/history_chart.h"
#include "network/logic/meshwork_history.h"
#include "network/logic/site_events.h"

#include <QString>
#include <QStringList>

#include <optional>

#include <vector>

class QChart;
class QChartView;
class QSplitter;
class QTabWidget;
class QTableWidget;

namespace zr {

class cb_control;
class cbx_control;
class ddlb_control;
class sle_control;
class st_control;

// The history of one site: its last runs as a chart (the median round trip as a line, minimum to maximum as a band,
// runs with lost echoes marked, runs without any echo marked on a lane of their own below 0 ms, runs unreachable
// through the parent shaded) and beside it the table of the runs, of one probe or of all; above them the site's
// availability, or its subtree's, over the last day, week or month or a span chosen. The site's events (its changes
// of state, in the network's view and each probe's, and its acknowledgements) are listed on a tab beside the runs.
// Opened from the monitor's result grid for that row's site, or from the menu with a site to choose.
class w_help_meshwork_history final : public host_window
{
    Q_OBJECT

public:
    explicit w_help_meshwork_history(host_context& context);

    void on_open() override;
    void on_resize() override;
    void on_timer() override;
    void data_changed(const data_change& change) override;
    QJsonValue instance_var(const QString& name) const override;
    QJsonObject state_to_keep() const override;
    void restore_kept_state(const QJsonObject& state) override;

    // Shows the runs of the site with this address and name; false when they could not be read (said in a box).
    // The probe chosen stays chosen while the site has runs of it; otherwise all the probes' runs are shown.
    bool show_site(const QString& id, const QString& id_name);

    // The probe whose runs the chart and the table show; nothing while they show the runs of all probes.
    std::optional<QString> current_probe() const;

    // Reads the site's runs again and shows those stored since, the user's row and place in the table kept; false
    // when they could not be read. quiet: a failure is not said in a box (the timer's look, not the user's asking).
    bool refresh(bool quiet = false);

    // Saves the availability summary's figures as CSV, in a file the user chooses.
    void save_summary_csv();

private:
    void draw();
    void add_series(QChart& chart);
    void add_axes(QChart& chart);
    void fill_table();
    void add_summary_controls();
    void refresh_summary(db_action::wait_window_use wait = db_action::wait_window_use::open);
    // Why the span typed in is not one; nothing when it is, or when a span up to now is chosen.
    std::optional<QString> span_complaint() const;
    // The summary's figures asked for as the controls say, the span up to the server's now shown in the edits.
    availability_query summary_query(transaction& db);
    // Shows these runs of the site, read with the probes that ran it and the probe chosen.
    void show_runs(const QString& id,
                   const QString& id_name,
                   const QStringList& probes,
                   const std::optional<QString>& probe,
                   std::vector<history_run> runs);
    // The site's events, newest first, on their tab; a read that failed says so on the tab and lists none.
    void show_events(const zr::result<std::vector<site_event>>& events);
    static zr::result<std::vector<site_event>> read_site_events(transaction& db, const QString& id);

    ddlb_control* ddlb_site = nullptr;
    ddlb_control* ddlb_probe = nullptr; // "全部探针", then the probes that ran the site
    QSplitter* splitter_ = nullptr;
    QChartView* chart_view_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTableWidget* runs_table_ = nullptr;
    QTableWidget* events_table_ = nullptr;
    std::vector<long long> event_ids_; // of the events listed, newest first
    cbx_control* cbx_subtree = nullptr;
    ddlb_control* ddlb_span = nullptr;
    sle_control* sle_from = nullptr;
    sle_control* sle_to = nullptr;
    st_control* st_availability = nullptr;
    cb_control* cb_refresh = nullptr;
    cb_control* cb_save_csv = nullptr;
    std::vector<std::pair<QString, QString>> sites_; // the choosable sites: address and name, in list order
    QString id_;
    QString id_name_;
    QStringList probes_; // the site's probes, in ddlb_probe's order after "全部探针"
    std::vector<history_run> runs_;
    history_chart plan_; // what the chart shows of runs_
};

// Opens the history window (or brings it forward) on the site with this address and name.
void open_site_history(host_context& h, const QString& id, const QString& id_name);

} // namespace zr
