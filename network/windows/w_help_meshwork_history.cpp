/*
 * Shows one site's stored test runs as a chart and a table, its status events in a second tab, and
 * its availability over a span above them. Choosing a site or a probe leads to show_site(), which
 * reads the database and hands the result to show_runs(); that sets id_, id_name_, runs_ and
 * probes_, from which draw() makes the chart and the table. The timer and notices of changed data
 * take the quiet path of refresh(), which redraws only what differs. The summary is read
 * separately by refresh_summary(), in a database action of its own. Code that fills or moves the
 * lists blocks their signals, because a change of index starts a new read.
 */
#include "network/windows/w_help_meshwork_history.h"

#include "host/db_action.h"
#include "host/host_components.h"
#include "host/window_manager.h"
#include "network/logic/availability_text.h"
#include "network/logic/d_help_mashwork.h"
#include "network/logic/history_statements.h"
#include "network/logic/network_settings.h"
#include "network/logic/problem_text.h"
#include "platform/core/settings_keys.h"
#include "platform/core/sql_dialect.h"
#include "platform/core/text_file.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/look.h"
#include "platform/ui/notice_title.h"
#include "platform/ui/save_names.h"
#include "platform/ui/services.h"
#include "platform/ui/table_tools.h"
#include "platform/ui/units.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeZone>

#include <map>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

QString trip_text(const std::optional<long long>& t)
{
    return t ? QString::number(*t) : u"丢失"_s;
}

// Whole milliseconds read as the round trips beside them do; a mean of differences can fall between them, so a
// tenth is kept rather than a jitter of a third of a millisecond shown as none.
QString jitter_text(const std::optional<double>& ms)
{
    if (!ms)
        return {};
    // Rounding comes first, then a trailing ".0" is cut: 0.333 gives "0.3", while 4.0 and 4.04
    // both give "4".
    const QString tenths = QString::number(*ms, 'f', 1);
    return tenths.endsWith(u".0"_s) ? tenths.chopped(2) : tenths;
}

constexpr int site_box_height = 100; // layout units
constexpr int summary_height = 250;  // three lines of the availability, whole

// The spans of the summary: the last day, week and month up to the server's now, then one chosen with the edits.
constexpr int span_days[] = { 1, 7, 30 };
// The index in ddlb_span that follows the three entries of span_days. The texts added in
// add_summary_controls() must keep that order, since the index alone decides which span is meant.
constexpr int chosen_span = 3;
const QString span_form = u"yyyy-MM-dd HH:mm"_s;

const QColor behind_parent_shade(200, 200, 230, 120);
// The same pale amber as the monitor's grid gives a site in maintenance.
const QColor maintenance_shade(255, 236, 200, 150);

const QString events_tab = u"状态变化"_s;
// The events a site's tab lists, newest first: as many as a long outage and its acknowledgements take.
constexpr int events_listed = 200;

QString all_probes()
{
    return u"全部探针"_s;
}

// How often an open window looks for runs that another process stored: well within the shortest interval the
// monitor runs at, and a read of one site's last runs only.
constexpr double look_again_seconds = 10;

// The buttons and the gap of 30 between them take 92 + 30 + 92 = 214 units, which fits in the 250
// of summary_height.
constexpr int button_width = 560; // beside the summary, the two buttons one above the other
constexpr int button_height = 92;

// Whether two readings of a site's runs show the same runs: a stored run is never changed, only joined by newer
// ones and, past the history's days, left behind.
bool same_runs(const std::vector<history_run>& a, const std::vector<history_run>& b)
{
    // With both ends given, std::equal also compares the lengths, so a list that only gained or
    // lost a run counts as different.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const history_run& x, const history_run& y) {
        return x.run_time == y.run_time && x.probe == y.probe && x.grade.status == y.grade.status;
    });
}

// A name for the file that the site's name cannot turn into a path elsewhere.
QString csv_name(const QString& id_name)
{
    // Separators and control characters each become an underscore, so "A/B" gives "A_B 可用率.csv".
    // The result is a proposal for the save dialog, where the user can still change it.
    QString name = id_name;
    for (QChar& c : name)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u'_';
    return name + u" 可用率.csv"_s;
}

} // namespace

w_help_meshwork_history::w_help_meshwork_history(host_context& context)
  : host_window(u"w_help_meshwork_history"_s, context)
{
    set_title(u"网络站点历史记录"_s);
    set_design_geometry(40, 60, 5200, 2600);
    set_icon(u"Window!"_s);
    set_background(look::button_face());
    setAutoFillBackground(true);

    ddlb_site = add<ddlb_control>(u"ddlb_site"_s, false);
    ddlb_site->move(18, 8);
    ddlb_site->resize(1400, 84);
    ddlb_site->box()->setFont(look::font(u"宋体"_s, 9));
    // The index is -1 while no site is chosen, and the bounds check passes over that. Entry i of
    // the list must stand for sites_[i], which holds because on_open() adds to both in the same
    // loop.
    connect(ddlb_site->box(), &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0 && size_t(i) < sites_.size())
            (void)show_site(sites_[size_t(i)].first, sites_[size_t(i)].second);
    });

    ddlb_probe = add<ddlb_control>(u"ddlb_probe"_s, false);
    ddlb_probe->move(1450, 8);
    ddlb_probe->resize(800, 84);
    ddlb_probe->box()->setFont(look::font(u"宋体"_s, 9));
    // Added before the signal is connected, since a combo box makes its first entry current by
    // itself. Entry 0 has to stay this one: current_probe() reads it as no particular probe.
    ddlb_probe->add_item(all_probes());
    // Until a site is shown there is nothing to read for a probe. Afterwards the same site is read
    // again, and show_site() gets the new choice from current_probe().
    connect(ddlb_probe->box(), &QComboBox::currentIndexChanged, this, [this](int) {
        if (!id_.isEmpty())
            (void)show_site(id_, id_name_);
    });

    splitter_ = new QSplitter(Qt::Horizontal, this);
    chart_view_ = new QChartView(new QChart(), splitter_);
    chart_view_->setObjectName(u"chart_history"_s);
    chart_view_->setRenderHint(QPainter::Antialiasing);
    chart_view_->setMinimumWidth(320);
    tabs_ = new QTabWidget(splitter_);
    tabs_->setObjectName(u"tab_lists"_s);
    tabs_->setFont(look::font(u"宋体"_s, 9));
    // The eleven columns must match the cells fill_table() builds, in number and order. The probe
    // has to stay last, because fill_table() takes the last column as part of a row's key.
    runs_table_ = new QTableWidget(0, 11, tabs_);
    runs_table_->setObjectName(u"dw_runs"_s);
    new table_tools(runs_table_);
    runs_table_->setHorizontalHeaderLabels({ u"测试时间"_s,
                                             u"通讯状态"_s,
                                             u"通讯质量"_s,
                                             u"通讯指标"_s,
                                             u"往返1"_s,
                                             u"往返2"_s,
                                             u"往返3"_s,
                                             u"往返4"_s,
                                             u"抖动"_s,
                                             u"经父站点不可达"_s,
                                             u"探针"_s });
    runs_table_->setFont(look::font(u"宋体"_s, 9));
    runs_table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    runs_table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    runs_table_->verticalHeader()->setVisible(false);
    runs_table_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    tabs_->addTab(runs_table_, u"测试记录"_s);
    events_table_ = new QTableWidget(0, 10, tabs_);
    events_table_->setObjectName(u"dw_events"_s);
    events_table_->setHorizontalHeaderLabels({ u"时间"_s,
                                               u"事件"_s,
                                               u"原状态"_s,
                                               u"新状态"_s,
                                               u"探针"_s,
                                               u"根源"_s,
                                               u"维护中"_s,
                                               u"中断时长"_s,
                                               u"人员"_s,
                                               u"说明"_s });
    events_table_->setFont(look::font(u"宋体"_s, 9));
    events_table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    events_table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    events_table_->verticalHeader()->setVisible(false);
    // This is the second tab; show_events() addresses it by index 1 when it changes the title.
    tabs_->addTab(events_table_, events_tab);
    splitter_->setStretchFactor(0, 3);
    splitter_->setStretchFactor(1, 2);
    add_summary_controls();
}

// Creates the controls of the summary and connects them. The spans are added before the list's
// signal is connected, so that filling the list does not run refresh_summary() in the middle of
// the construction.
void w_help_meshwork_history::add_summary_controls()
{
    const QFont font = look::font(u"宋体"_s, 9);
    cbx_subtree = add<cbx_control>(u"cbx_subtree"_s, u"含下级站点"_s);
    ddlb_span = add<ddlb_control>(u"ddlb_span"_s, false);
    for (const QString& span : { u"近24小时"_s, u"近7天"_s, u"近30天"_s, u"自选时段"_s })
        ddlb_span->add_item(span);
    sle_from = add<sle_control>(u"sle_from"_s);
    sle_to = add<sle_control>(u"sle_to"_s);
    st_availability = add<st_control>(u"st_availability"_s);
    st_availability->label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    st_availability->label()->setTextInteractionFlags(Qt::TextSelectableByMouse);
    st_availability->label()->setFont(font);
    // The controls run from left to right with a gap of 30: the check box starts at 2280, the span
    // list at 2830 and the two edits at 3340 and 4130. The last one ends at 4890, inside the
    // design width of 5200.
    int x = 2280; // after the site's and the probe's lists
    for (control* c : std::initializer_list<control*>{ cbx_subtree, ddlb_span, sle_from, sle_to }) {
        const int width = c == cbx_subtree ? 520 : c == ddlb_span ? 480 : 760;
        c->move(x, 8);
        c->resize(width, 84);
        x += width + 30;
    }
    cbx_subtree->box()->setFont(font);
    ddlb_span->box()->setFont(font);
    for (sle_control* e : { sle_from, sle_to }) {
        e->edit()->setFont(font);
        e->edit()->setPlaceholderText(u"YYYY-MM-DD HH:MM"_s);
        e->add_calendar(span_form);
        e->edit()->setEnabled(false);
        // Typing counts only while the user's own span is chosen; for the other spans the edits
        // just display what summary_query() worked out. A text that does not parse as a time stops
        // at span_complaint(), before a connection is opened.
        connect(e->edit(), &QLineEdit::textChanged, this, [this] {
            if (ddlb_span->box()->currentIndex() == chosen_span)
                refresh_summary();
        });
    }
    connect(cbx_subtree->box(), &QCheckBox::toggled, this, [this] { refresh_summary(); });
    cb_refresh = add<cb_control>(u"cb_refresh"_s, u"刷新(&R)"_s);
    cb_refresh->on_clicked = [this] { (void)refresh(); };
    cb_save_csv = add<cb_control>(u"cb_save_csv"_s, u"保存为CSV(&S)…"_s);
    cb_save_csv->on_clicked = [this] { save_summary_csv(); };
    for (cb_control* b : { cb_refresh, cb_save_csv })
        b->widget()->setFont(font);
    // The edits keep the times of the span shown before, so a change to the chosen span starts
    // from those instead of from empty fields.
    connect(ddlb_span->box(), &QComboBox::currentIndexChanged, this, [this](int i) {
        for (sle_control* e : { sle_from, sle_to })
            e->edit()->setEnabled(i == chosen_span);
        refresh_summary();
    });
}

// Returns nothing when the span can be used. The fixed spans need no check, as summary_query()
// computes their ends itself; for the chosen one both times must parse and the start must lie
// before the end, so two equal times are refused too.
std::optional<QString> w_help_meshwork_history::span_complaint() const
{
    if (ddlb_span->box()->currentIndex() != chosen_span)
        return std::nullopt;
    const QDateTime from = wall_clock_value(sle_from->text()), to = wall_clock_value(sle_to->text());
    if (!from.isValid() || !to.isValid() || from >= to)
        return u"请输入时段：起始时间早于结束时间（YYYY-MM-DD HH:MM）"_s;
    return std::nullopt;
}

// Collects what read_availability() needs from the controls and, for a fixed span, replaces both
// ends by times counted back from the server's clock. Callers run span_complaint() first, because
// the edits' times are passed on here unchecked when the span is the chosen one.
availability_query w_help_meshwork_history::summary_query(transaction& db)
{
    availability_query q{ id_name_,
                          cbx_subtree->checked(),
                          wall_clock_value(sle_from->text()),
                          wall_clock_value(sle_to->text()),
                          current_probe() };
    q.site_pattern = text_of(host().dg_right2);
    if (ddlb_span->box()->currentIndex() == chosen_span)
        return q;
    // Two things can be absent: the read itself may fail, or it may bring no row. Either way this
    // machine's clock stands in, its date and time labelled as UTC without conversion, so that
    // 10:15 here stays 10:15 and is not shifted by the time zone.
    const auto now = select_row(db, history_sql::now(db.sql_dialect()));
    // The span runs up to the server's now, the run stored this very second with it.
    const QDateTime here = QDateTime::currentDateTime();
    q.to = (now && *now ? server_time_value((*now)->at(0)) : QDateTime(here.date(), here.time(), QTimeZone::utc()))
             .addSecs(1);
    // With the server at 10:15:30 and the week chosen, the span ends at 10:15:31 today and starts
    // at 10:15:31 seven days earlier. The clamp reads an index of -1, a list without a choice, as
    // the last day.
    q.from = q.to.addDays(-span_days[std::clamp(ddlb_span->box()->currentIndex(), 0, 2)]);
    // The edits show whole minutes, so if the user then changes to the chosen span, it ends at
    // 10:15 where the fixed one ended at 10:15:31.
    const QSignalBlocker quiet_from(sle_from->edit()), quiet_to(sle_to->edit()); // shown, ready to change
    sle_from->set_text(q.from.toString(span_form));
    sle_to->set_text(q.to.toString(span_form));
    return q;
}

// Complaints go into the summary's own text and not into a box, since this runs on each change in
// the edits while the chosen span is on. With no site shown the text is cleared; when no
// connection comes about, the earlier text stays. The parameter lets the quiet refresh do without
// the wait window.
void w_help_meshwork_history::refresh_summary(db_action::wait_window_use wait)
{
    if (id_name_.isEmpty()) {
        st_availability->set_text({});
        return;
    }
    if (const std::optional<QString> complaint = span_complaint()) {
        st_availability->set_text(*complaint);
        return;
    }
    db_action action(host(), system_database_section, u"没能与网络数据库联接上！"_s, wait);
    if (!action.connected())
        return;
    const availability_query q = summary_query(action.sqlca());
    // Just the total is displayed, so the lines for single sites that save_summary_csv() requests
    // are not asked for here.
    const zr::result<availability_report> r = read_availability(action.sqlca(), q, false);
    (void)action.finish();
    st_availability->set_text(r ? availability_summary(r->total) : u"没能算出可用率：\n"_s + r.error());
}

// Makes the same checks as refresh_summary() but reports them in boxes, because the user pressed a
// button and waits for an answer. The figures are read anew instead of taken from the summary, so
// a fixed span runs up to the moment of saving.
void w_help_meshwork_history::save_summary_csv()
{
    if (id_name_.isEmpty()) {
        app_messages().show(notice_title(), u"请先选择站点，再保存它的可用率。"_s);
        return;
    }
    if (const std::optional<QString> complaint = span_complaint()) {
        app_messages().show(notice_title(), *complaint);
        return;
    }
    // The path is asked for before the connection is opened, so no connection is held while the
    // dialog waits. Cancelling it ends the save without a message.
    const std::optional<QString> path =
      app_save_names().save_name(this, u"保存可用率"_s, csv_name(id_name_), u"CSV 文件 (*.csv)"_s);
    if (!path)
        return;
    db_action action(host(), system_database_section, u"没能与网络数据库联接上，可用率没有保存！"_s);
    if (!action.connected())
        return;
    const availability_query q = summary_query(action.sqlca());
    // As `vorden availability --csv` gives it: a subtree's figures with a line for each of its sites.
    const zr::result<availability_report> r = read_availability(action.sqlca(), q, q.subtree);
    (void)action.finish();
    if (!r) {
        app_messages().show(notice_title(), u"没能算出可用率，没有保存：\n"_s + r.error());
        return;
    }
    if (const status written = write_regular_file(*path, availability_csv(q, *r)); !written) {
        app_messages().show(notice_title(), u"可用率没有保存：\n"_s + written.error());
        return;
    }
    app_messages().status(u"已把可用率保存到 %1"_s.arg(*path));
}

// Fills the site list and leaves the window without a chosen site; draw() then shows an empty
// chart that asks for one. Without a connection the window closes again. The timer is started
// last, so the early returns leave it off.
void w_help_meshwork_history::on_open()
{
    host().host().centerwindowx(*this);
    db_action action(host(), system_database_section, u"没能与网络数据库联接上！"_s);
    if (!action.connected()) {
        close_window();
        return;
    }
    const auto rows =
      select(action.sqlca(), history_sql::sites_of_pattern(action.sqlca().sql_dialect(), text_of(host().dg_right2)));
    if (!rows) {
        (void)action.finish();
        app_messages().show(notice_title(), rows.error());
        return;
    }
    {
        // Filling the list makes its first entry current: that chooses no site yet.
        const QSignalBlocker quiet(ddlb_site->box());
        for (const row_values& v : *rows) {
            using c = history_sql::site_column;
            const QString id = value_at(v, c::id).toString(), id_name = value_at(v, c::id_name).toString();
            sites_.emplace_back(id, id_name);
            ddlb_site->add_item(u"%1  [%2]"_s.arg(id_name, id));
        }
        // With no entry current, a click on the first site is a change of index as well and so
        // reaches the handler.
        ddlb_site->box()->setCurrentIndex(-1);
    }
    (void)action.finish();
    draw();
    timer(look_again_seconds);
}

void w_help_meshwork_history::on_timer()
{
    (void)refresh(true);
}

void w_help_meshwork_history::data_changed(const data_change& change)
{
    // The event table counts too: an acknowledgement adds an event without adding a run, and the
    // events tab should follow it. The look is the quiet one, since the user of this window did
    // not ask for it.
    if (change.table == u"help_meshwork_history" || change.table == u"help_meshwork_event")
        (void)refresh(true);
}

// Returns true when the window shows the stored state, which includes having no site to show, and
// false when it could not be read. A look the user asked for goes through show_site(), with its
// wait window and boxes, and redraws whether or not anything changed.
bool w_help_meshwork_history::refresh(bool quiet)
{
    if (id_.isEmpty())
        return true;
    if (!quiet)
        return show_site(id_, id_name_);
    // A look of the timer's: no wait window and no box, for nobody asked; the next look tries again.
    const zr::result<network_settings> settings = read_network_settings(text_of(host().inifile));
    // Settings that cannot be read do not stop the look; the default number of runs is used
    // instead.
    const int runs = settings ? settings->history_runs : network_settings{}.history_runs;
    host_context& h = host();
    // Another handler's action is under way (a box or the wait window let the timer in): its connection is
    // left alone, and the next look reads.
    if (h.sqlca.is_connected())
        return false;
    h.host().f_main_getdatabase(h.inifile, system_database_section);
    if (h.sqlca.connect() != 0)
        return false;
    const zr::result<QStringList> probes = read_history_probes(h.sqlca, id_, id_name_);
    std::optional<QString> probe = current_probe();
    // A probe that no longer occurs among the site's stored runs falls back to all probes. A
    // failed read of the probes is carried into this result, so the one check of stored below
    // covers both reads, and probes may be dereferenced after it.
    const zr::result<std::vector<history_run>> stored =
      probes ? read_history(h.sqlca, id_, id_name_, runs, probe && probes->contains(*probe) ? probe : std::nullopt)
             : zr::result<std::vector<history_run>>::failure(probes.error());
    const zr::result<std::vector<site_event>> events = read_site_events(h.sqlca, id_);
    (void)h.sqlca.disconnect(); // a read: nothing to commit
    if (!stored)
        return false;
    std::vector<long long> event_ids;
    if (events)
        for (const site_event& e : *events)
            event_ids.push_back(e.event_id);
    // Events are compared by id and in order, separately from the runs, so a new acknowledgement
    // shows up even when no run was added. If reading them failed, the tab stays as it is and the
    // runs are still handled.
    if (events && event_ids != event_ids_)
        show_events(events);
    // Leaving here when nothing changed keeps the chart and the table untouched between runs. The
    // summary is not read again either; it follows once a run comes in.
    if (*probes == probes_ && same_runs(*stored, runs_))
        return true;
    show_runs(id_, id_name_, *probes, probe && probes->contains(*probe) ? probe : std::nullopt, *stored);
    refresh_summary(db_action::wait_window_use::none);
    return true;
}

// Entry 0 is all probes, so entry i stands for probes_[i - 1]: index 2 gives probes_.at(1). An
// index of -1 also means no particular probe. This holds as long as probes_ and the list are
// changed together, as show_runs() does.
std::optional<QString> w_help_meshwork_history::current_probe() const
{
    const int i = ddlb_probe->box()->currentIndex();
    if (i < 1 || i > probes_.size())
        return std::nullopt;
    return probes_.at(i - 1);
}

// Reads the runs and events in one action and touches the display only after the runs were read; a
// failure is told in a box, and the runs and events on display stay those of the site before.
// False means that nothing new was shown.
bool w_help_meshwork_history::show_site(const QString& id, const QString& id_name)
{
    const zr::result<network_settings> settings = read_network_settings(text_of(host().inifile));
    const int runs = settings ? settings->history_runs : network_settings{}.history_runs;
    db_action action(host(), system_database_section, u"没能与网络数据库联接上！"_s);
    if (!action.connected())
        return false;
    const zr::result<QStringList> probes = read_history_probes(action.sqlca(), id, id_name);
    std::optional<QString> probe = current_probe();
    // The probe chosen for the previous site may have no runs for this one, in which case all
    // probes are shown instead of an empty history.
    if (probes && probe && !probes->contains(*probe))
        probe.reset();
    const zr::result<std::vector<history_run>> stored =
      probes ? read_history(action.sqlca(), id, id_name, runs, probe)
             : zr::result<std::vector<history_run>>::failure(probes.error());
    const zr::result<std::vector<site_event>> events = read_site_events(action.sqlca(), id);
    (void)action.finish();
    if (!stored) {
        app_messages().show(notice_title(), u"没能读出站点的历史记录！\n"_s + stored.error());
        return false;
    }
    show_runs(id, id_name, *probes, probe, *stored);
    show_events(events);
    // This opens a database action of its own, so it has to come after the one above is finished.
    refresh_summary();
    return true;
}

zr::result<std::vector<site_event>> w_help_meshwork_history::read_site_events(transaction& db, const QString& id)
{
    event_query q;
    q.site = id;
    q.limit = events_listed;
    return read_events(db, q);
}

// Empties the tab first, so after a failed read no events of another site are left standing; the
// tab's title then says so and its tooltip gives the reason. With event_ids_ emptied as well, the
// next quiet look that finds events differs from it and fills the tab.
void w_help_meshwork_history::show_events(const zr::result<std::vector<site_event>>& events)
{
    event_ids_.clear();
    events_table_->setRowCount(0);
    tabs_->setTabText(1, events ? events_tab : events_tab + u"（没能读出）"_s);
    events_table_->setToolTip(events ? QString() : events.error());
    if (!events)
        return;
    events_table_->setRowCount(int(events->size()));
    for (size_t i = 0; i < events->size(); ++i) {
        const site_event& e = events->at(i);
        event_ids_.push_back(e.event_id);
        const QStringList cells = event_cells(e);
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // The old and the new status, each coloured by its own text.
            if (c == 2 || c == 3)
                item->setForeground(look::shown(status_color(cells[c])));
            events_table_->setItem(int(i), c, item);
        }
    }
    events_table_->resizeColumnsToContents();
}

// Takes over the given runs as the window's state and then redraws. The state is set first because
// draw() works from the members, and probes_ is replaced before the list's index, since
// current_probe() looks the index up in it. A given probe has to be one of the given probes.
void w_help_meshwork_history::show_runs(const QString& id,
                                        const QString& id_name,
                                        const QStringList& probes,
                                        const std::optional<QString>& probe,
                                        std::vector<history_run> runs)
{
    id_ = id;
    id_name_ = id_name;
    runs_ = std::move(runs);
    {
        const QSignalBlocker quiet_probes(ddlb_probe->box()); // the list follows the probe shown
        probes_ = probes;
        // Positions in this list start at 1, so deleting the last one until a single item is left
        // keeps the entry for all probes.
        while (ddlb_probe->total_items() > 1)
            (void)ddlb_probe->delete_item(ddlb_probe->total_items());
        for (const QString& p : probes_)
            ddlb_probe->add_item(p);
        ddlb_probe->box()->setCurrentIndex(probe ? int(probes_.indexOf(*probe)) + 1 : 0);
    }
    const QSignalBlocker quiet(ddlb_site->box()); // the list follows the site shown, it does not choose one
    // Address and name must both match. A site that is not in the list leaves the list's choice as
    // it was.
    for (size_t i = 0; i < sites_.size(); ++i)
        if (sites_[i].first == id && sites_[i].second == id_name)
            ddlb_site->box()->setCurrentIndex(int(i));
    set_title(u"网络站点历史记录 - %1（%2）"_s.arg(id_name, id) + probe_in_title(probe));
    draw();
}

void w_help_meshwork_history::draw()
{
    QChart* chart = chart_view_->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes())
        chart->removeAxis(axis);
    // The plan carries the positions, ranges, ticks and title of the chart, and add_series() and
    // add_axes() only turn it into Qt objects. It has to be made again before them whenever the
    // site, the runs or the probe change.
    plan_ = plan_history_chart(id_name_, runs_, current_probe());
    // Setting a theme overwrites fonts and colours given before it, so it comes ahead of the fonts
    // and the series.
    if (look::current_scheme() == look::scheme::dark)
        chart->setTheme(QChart::ChartThemeDark);
    chart->setTitle(id_.isEmpty() ? u"请选择站点"_s : plan_.title);
    chart->setTitleFont(look::font(u"宋体"_s, 10));
    chart->legend()->setFont(look::font(u"宋体"_s, 9));
    add_series(*chart);
    add_axes(*chart);
    fill_table();
}

// Turns the plan's runs into series: a median line and a band for each unbroken stretch, points
// for runs with losses and for outages, and shaded areas for runs behind an unreachable parent and
// for maintenance. Only the first of several like series gets a name, so that the legend has one
// entry for each kind.
void w_help_meshwork_history::add_series(QChart& chart)
{
    // Every site's chart speaks the same colours, whichever series it happens to have. The line and the band break
    // where a run got no echo, so that they never seem to pass through an outage.
    std::vector<std::pair<QLineSeries*, QAreaSeries*>> stretches;
    auto stretch = [&] {
        auto* median = new QLineSeries();
        median->setObjectName(u"median"_s);
        median->setName(stretches.empty() ? u"往返时间中位数"_s : QString());
        median->setPen(QPen(look::shown(QColor(40, 80, 200)), 2));
        median->setPointsVisible(true); // a run between outages, or a site's only run, has no line to stand on
        auto* band = new QAreaSeries(new QLineSeries(), new QLineSeries());
        band->setObjectName(u"band"_s);
        band->setName(stretches.empty() ? u"最小至最大"_s : QString());
        band->setColor(look::shown(QColor(120, 170, 230, 90)));
        band->setBorderColor(look::shown(QColor(120, 170, 230, 140)));
        stretches.emplace_back(median, band);
    };
    stretch();
    auto* lost = new QScatterSeries();
    lost->setName(u"有丢包"_s);
    lost->setColor(look::shown(QColor(255, 140, 0)));
    lost->setBorderColor(look::shown(QColor(255, 140, 0)));
    lost->setMarkerSize(9);
    auto* down = new QScatterSeries();
    down->setName(u"不通"_s);
    down->setColor(look::shown(QColor(255, 0, 0)));
    down->setBorderColor(look::shown(QColor(255, 0, 0)));
    down->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    down->setMarkerSize(9);
    std::vector<QAreaSeries*> shades;
    for (const chart_run& run : plan_.runs) {
        // A run with a median must also have its lowest and highest time, as both are dereferenced
        // here. The same goes for a reachable run with losses further down, whose point is placed
        // at its median.
        if (run.median) {
            auto [median, band] = stretches.back();
            median->append(run.x, *run.median);
            band->lowerSeries()->append(run.x, *run.low);
            band->upperSeries()->append(run.x, *run.high);
        } else if (run.unreachable && stretches.back().first->count() > 0) {
            // A new stretch starts only if the last one has points. For the runs good, good, down,
            // down, good, the first outage opens a second stretch, the next finds it still empty
            // and opens none, and the last run goes into it.
            stretch();
        }
        if (run.unreachable)
            down->append(run.x, plan_.lane);
        else if (run.lost > 0)
            lost->append(run.x, *run.median);
        // The shade covers the run's own piece of the time axis from the bottom of the chart to
        // the top. It is set aside in shades and added further down, to get its place in the
        // drawing order.
        if (run.behind_parent) {
            auto* from = new QLineSeries();
            auto* to = new QLineSeries();
            from->append({ QPointF(run.from, plan_.ms_min), QPointF(run.to, plan_.ms_min) });
            to->append({ QPointF(run.from, plan_.ms_max), QPointF(run.to, plan_.ms_max) });
            auto* shade = new QAreaSeries(to, from);
            shade->setName(shades.empty() ? u"经父站点不可达"_s : QString());
            shade->setColor(look::shown(behind_parent_shade));
            shade->setBorderColor(look::shown(behind_parent_shade));
            shades.push_back(shade);
        }
    }
    for (const chart_span& span : plan_.maintenance) {
        auto* from = new QLineSeries();
        auto* to = new QLineSeries();
        from->append({ QPointF(span.from, plan_.ms_min), QPointF(span.to, plan_.ms_min) });
        to->append({ QPointF(span.from, plan_.ms_max), QPointF(span.to, plan_.ms_max) });
        auto* shade = new QAreaSeries(to, from);
        shade->setObjectName(u"maintenance"_s);
        shade->setName(&span == &plan_.maintenance.front() ? u"维护中"_s : QString());
        shade->setColor(look::shown(maintenance_shade));
        shade->setBorderColor(look::shown(maintenance_shade));
        chart.addSeries(shade);
    }
    // Series added later are drawn over earlier ones: maintenance lies at the bottom, then these
    // shades, the bands, the median lines and, on top, the points for losses and outages.
    for (QAreaSeries* shade : shades)
        chart.addSeries(shade);
    for (auto [median, band] : stretches)
        chart.addSeries(band);
    for (auto [median, band] : stretches)
        chart.addSeries(median);
    chart.addSeries(lost);
    chart.addSeries(down);
    // The legend makes its markers as series are added, so this waits for the last one. It hides
    // those of the unnamed repeats.
    for (QLegendMarker* m : chart.legend()->markers())
        if (m->label().isEmpty())
            m->setVisible(false);
}

void w_help_meshwork_history::add_axes(QChart& chart)
{
    // Category axes: the ticks and their labels are the plan's, not ones the chart would space out by itself.
    auto axis_of = [](const QString& title, double from, double to, const std::vector<chart_tick>& ticks) {
        auto* axis = new QCategoryAxis();
        axis->setTitleText(title);
        axis->setTitleFont(look::font(u"宋体"_s, 9));
        axis->setLabelsFont(look::font(u"宋体"_s, 9));
        // By default a category's label sits in the middle between two bounds; here it has to
        // stand at the tick's own value. Labels must be unique and values must rise from tick to
        // tick, because the axis does not add a category that breaks either rule.
        axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        axis->setRange(from, to);
        axis->setStartValue(from);
        for (const chart_tick& t : ticks)
            axis->append(t.label, t.value);
        return axis;
    };
    QCategoryAxis* time_axis = axis_of(plan_.time_title, plan_.time_min, plan_.time_max, plan_.time_ticks);
    QCategoryAxis* ms_axis = axis_of(plan_.ms_title, plan_.ms_min, plan_.ms_max, plan_.ms_ticks);
    chart.addAxis(time_axis, Qt::AlignBottom);
    chart.addAxis(ms_axis, Qt::AlignLeft);
    // The axes can be attached only after they were added to the chart, and only to series that
    // exist by now, which is why draw() calls add_series() first.
    for (QAbstractSeries* s : chart.series()) {
        s->attachAxis(time_axis);
        s->attachAxis(ms_axis);
    }
}

void w_help_meshwork_history::fill_table()
{
    // A row is known by its run's time and probe, which stay while newer runs come in above it: the cells chosen,
    // the current one and the row at the top are found again by them. A user at the top sees the new runs.
    const int probe_column = runs_table_->columnCount() - 1;
    // The unit separator keeps the time and the probe apart within the key. A row with a missing
    // cell gives an empty key, which row_of() below never finds.
    auto key_of = [&](int row) {
        const QTableWidgetItem* time = runs_table_->item(row, 0);
        const QTableWidgetItem* probe = runs_table_->item(row, probe_column);
        return time && probe ? time->text() + u'\x1f' + probe->text() : QString();
    };
    // Kept as keys and columns, because refilling and sorting change which run a row number stands
    // for.
    std::vector<std::pair<QString, int>> chosen;
    for (const QModelIndex& i : runs_table_->selectionModel()->selectedIndexes())
        chosen.emplace_back(key_of(i.row()), i.column());
    const QModelIndex current = runs_table_->currentIndex();
    const QString current_key = current.isValid() ? key_of(current.row()) : QString();
    const int top = runs_table_->rowAt(0);
    // For row 0, and for an empty table, where rowAt() gives -1, the key stays empty, and the code
    // at the end then scrolls to the top.
    const QString top_key = top > 0 ? key_of(top) : QString();

    runs_table_->clearSelection();
    runs_table_->setRowCount(int(runs_.size()));
    for (size_t i = 0; i < runs_.size(); ++i) {
        // The runs are stored oldest first: with 50 of them, row 0 takes runs_[49] and row 49
        // takes runs_[0].
        const history_run& run = runs_[runs_.size() - 1 - i]; // newest first
        QStringList cells = {
            run.run_time.toString(u"yyyy-MM-dd HH:mm:ss"_s), run.grade.status, run.grade.quality, run.grade.score
        };
        // Four cells are added whatever the number of echoes, since the jitter and the columns
        // after it would otherwise move left. A run with two round trips gets two blank cells.
        for (size_t k = 0; k < 4; ++k)
            cells << (k < run.round_trips.size() ? trip_text(run.round_trips[k]) : QString());
        cells << jitter_text(run.jitter);
        cells << (run.behind_parent ? u"是"_s : QString());
        cells << run.probe;
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == 1)
                item->setForeground(look::shown(status_color(run.grade.status)));
            runs_table_->setItem(int(i), c, item);
        }
    }
    runs_table_->resizeColumnsToContents();
    table_tools::of(runs_table_)->sort_again();

    // Built after the sorting, which may move rows, so the numbers are the final ones. If two rows
    // share a key, emplace() keeps the upper one.
    std::map<QString, int> rows;
    for (int r = 0; r < runs_table_->rowCount(); ++r)
        rows.emplace(key_of(r), r);
    auto row_of = [&](const QString& key) {
        const auto found = rows.find(key);
        return key.isEmpty() || found == rows.end() ? -1 : found->second;
    };
    QItemSelectionModel* selection = runs_table_->selectionModel();
    // The current cell is set without touching the selection, and the chosen cells are then added
    // one by one. A cell whose run has dropped out of the list is passed over.
    if (const int r = row_of(current_key); r >= 0)
        selection->setCurrentIndex(runs_table_->model()->index(r, current.column()), QItemSelectionModel::NoUpdate);
    for (const auto& [key, column] : chosen)
        if (const int r = row_of(key); r >= 0)
            selection->select(runs_table_->model()->index(r, column), QItemSelectionModel::Select);
    if (const int r = row_of(top_key); r >= 0)
        runs_table_->scrollToItem(runs_table_->item(r, 0), QAbstractItemView::PositionAtTop);
    else
        runs_table_->scrollToTop();
}

void w_help_meshwork_history::on_resize()
{
    // A resize that comes before the constructor has made the splitter finds nothing to lay out.
    if (!splitter_)
        return;
    // Widths are reckoned in layout units here, and the splitter is placed in pixels. At 5200
    // units the text gets 5200 - 36 - 560 - 30 = 4574 and ends at 4592, and the buttons start at
    // 4622. The lower bound of 0 keeps a very narrow window from producing negative sizes.
    const int across = units::from_px_x(width());
    st_availability->move(18, site_box_height);
    st_availability->resize(std::max(0, across - 36 - button_width - 30), summary_height);
    cb_refresh->move(std::max(0, across - 18 - button_width), site_box_height);
    cb_save_csv->move(std::max(0, across - 18 - button_width), site_box_height + button_height + 30);
    for (cb_control* b : { cb_refresh, cb_save_csv })
        b->resize(button_width, button_height);
    const int top = units::to_px_y(site_box_height + summary_height);
    // Has to be asked before setGeometry() gives the splitter a real width. Once it is visible
    // with a width, the sizes are no longer forced, so a handle moved by the user is not put back
    // to the 3 to 2 split.
    const bool first = splitter_->width() <= 1 || !splitter_->isVisible();
    splitter_->setGeometry(0, top, width(), std::max(0, height() - top));
    if (first)
        splitter_->setSizes({ width() * 3 / 5, width() * 2 / 5 }); // the chart takes the larger part at first
}

void open_site_history(host_context& h, const QString& id, const QString& id_name)
{
    if (!h.windows)
        return;
    // The cast yields null both when no window came back and when it is of another type, and then
    // no site is shown. A failed read is told by show_site() itself, so its result is dropped.
    if (auto* w = dynamic_cast<w_help_meshwork_history*>(h.windows->open(u"w_help_meshwork_history"_s)))
        (void)w->show_site(id, id_name);
}

} // namespace zr
