/*
 * Drives the network monitor window, where a double-click on a site in the tree pings that site's
 * addresses and shows the grades in a grid. on_open reads the site list into the hidden dw_1 and
 * load_tree builds the tree from it. A double-click fills dw_tool, marks the run as started,
 * starts the timer and launches the runner through wf_ping. on_timer then polls the marker and the
 * process until the run is over, and wf_get_ping writes the grades into the rows. ping_row, wz,
 * now_begin and runner_pid_ carry the run's state between these calls.
 */
#include "network/w_help_meshwork.h"

#include "host/connection_steps.h"
#include "host/host_components.h"
#include "host/host_context.h"
#include "network/d_help_mashwork.h"
#include "network/d_help_mashwork_run.h"
#include "network/meshwork_layout.h"
#include "network/network_settings.h"
#include "network/ping_batch.h"
#include "network/ping_files.h"
#include "network/ping_grading.h"
#include "network/ping_progress.h"
#include "network/site_tree.h"
#include "platform/clock.h"
#include "platform/dw_control.h"
#include "platform/icmp_prober.h"
#include "platform/look.h"
#include "platform/program_starter.h"
#include "platform/services.h"
#include "platform/tree_control.h"
#include "resources/resources.h"

#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QPalette>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// The col_ numbers are columns of dw_1's site list, the run_ numbers columns of dw_tool's result
// rows; each set must match the column order of its data object.
constexpr int col_id = 2;
constexpr int col_id_name = 3;
constexpr int col_join_typ = 5;
constexpr int col_sx = 7;
constexpr int run_quality = 3;
constexpr int run_score = 4;
constexpr int run_status = 5;
constexpr int run_id = 7;

QString information()
{
    return QString::fromUtf8(information_title);
}

pane pane_of(const control& c)
{
    return { c.x(), c.y(), c.width(), c.height() };
}

void place(control& c, const pane& p)
{
    c.move(p.x, p.y);
    c.resize(p.width, p.height);
}

// Element r - 1 holds the address of row r. wf_get_ping writes the grades back by that same
// position.
std::vector<QString> addresses_of(const grid& g)
{
    std::vector<QString> addresses;
    for (long r = 1; r <= g.row_count(); ++r)
        addresses.push_back(g.text(r, run_id));
    return addresses;
}

} // namespace

w_help_meshwork::w_help_meshwork(host_context& context)
  : host_window(u"w_help_meshwork"_s, context)
{
    set_title(u"网络管理系统"_s);
    set_design_geometry(18, 220, 2322, 1404);
    set_opens_maximised(true);
    set_icon(u"Window!"_s);
    setWindowIcon(resources::picture(u"Window!"_s));
    set_background(look::button_face());
    setAutoFillBackground(true);

    dw_1 = add<dw_control>(u"dw_1"_s);
    dw_1->move(805, 468);
    dw_1->resize(494, 360);
    dw_1->set_tab_order(30);
    // Serves only as a store for the site list; load_tree turns its rows into the visible tree.
    dw_1->set_visible(false);
    create_dw_tool();
    st_splitx = host().host().create_uo_splitx(*this, u"st_splitx"_s);
    st_splitx->move(965, 0);
    st_splitx->resize(41, 248);
    st_splitx->widget()->setCursor(Qt::SizeHorCursor);
    // Has to come last: on_resize takes a set tv_1 as proof that the splitter and the grid exist
    // too.
    create_tv_1();
}

void w_help_meshwork::create_dw_tool()
{
    dw_tool = add<dw_control>(u"dw_tool"_s);
    dw_tool->move(992, 0);
    dw_tool->resize(494, 360);
    dw_tool->set_tab_order(20);
    dw_tool->set_dataobject(&d_help_mashwork_run());
    dw_tool->table_model().set_display_columns(d_help_mashwork_run_display());
    dw_tool->table_model().set_text_color_rule(run_status,
                                               [](const QVariant& v) { return status_color(v.toString()); });
    dw_tool->table()->setFont(look::font(u"宋体"_s, 9));
    dw_tool->table()->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    dw_tool->table()->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    dw_tool->table()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void w_help_meshwork::create_tv_1()
{
    tv_1 = add<tree_control>(u"tv_1"_s);
    tv_1->resize(960, 1288);
    tv_1->set_tab_order(10);
    tv_1->view()->setFont(look::font(u"宋体"_s, 9));
    QPalette tree_face = tv_1->view()->palette();
    // Item views paint their background with the Base role, so this is the one that gives the tree
    // the window's colour.
    tree_face.setColor(QPalette::Base, look::button_face());
    tv_1->view()->setPalette(tree_face);
    tv_1->view()->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    tv_1->set_pictures({ u"NotFound!"_s,
                         u"SetDefaultClass!"_s,
                         u"Regenerate!"_s,
                         u"UnionReturn!"_s,
                         u"Join!"_s,
                         u"SpaceHorizontal!"_s,
                         u"Continue!"_s,
                         u"Custom086!"_s });
    tv_1->on_dclicked = [this](long h) { tv_1_doubleclicked(h); };
}

void w_help_meshwork::on_open()
{
    host_context& h = host();
    h.host().w_wait().open();
    dw_1->set_dataobject(&d_help_mashwork());
    if (!connect_sqlca(host(), u"TThisdata"_s, u"没能与网络数据库联接上！"_s, true)) {
        close_window();
        return;
    }
    dw_1->data().set_transaction(&h.sqlca);
    // A site list that could not be read is said so, not shown as a network without sites.
    if (dw_1->data().retrieve({ QString::fromUtf8(organisation_network), text_of(h.dg_right2) }) < 0)
        app_messages().show(information(), dw_1->data().last_error());
    (void)h.sqlca.disconnect();
    // Needs no connection any more, since it works on the rows already held by dw_1.
    load_tree();
    // Clears a marker left by an earlier run, which would make every double-click return early.
    if (h.dirname)
        (void)write_marker(*h.dirname, marker_name, "0"); // a directory that is not there only skips the marker
    if (const long first = tv_1->first_item(); first != 0)
        tv_1->expand(first);
    h.host().w_wait().close();
}

// Builds the tree in one pass over the rows, so a parent has to stand above its children: its
// handle must be in handle_of_row before they are inserted. Slot 0 keeps handle 0 for rows without
// a parent. With parents 0, 1, 1 the first row goes in at the top and the other two beneath it.
void w_help_meshwork::load_tree()
{
    grid& g = dw_1->data();
    tv_1->set_redraw(false);
    if (const long first = tv_1->first_item(); first != 0)
        tv_1->delete_item(first);
    std::vector<QString> sx;
    for (long r = 1; r <= g.row_count(); ++r)
        sx.push_back(g.text(r, col_sx));
    const std::vector<long> parents = site_parents(sx);
    std::vector<long> handle_of_row(parents.size() + 1, 0);
    for (long r = 1; r <= g.row_count(); ++r) {
        const long parent_row = parents[size_t(r - 1)];
        const QString label = site_label(g.text(r, col_id_name), g.text(r, col_id), r == 1);
        handle_of_row[size_t(r)] =
          tv_1->insert_item_last(handle_of_row[size_t(parent_row)], label, site_picture(g.text(r, col_join_typ)));
    }
    tv_1->set_redraw(true);
}

// Starts a run for the clicked site. Does nothing without a valid handle or a data directory, or
// while the marker shows a run in progress.
void w_help_meshwork::tv_1_doubleclicked(long handle)
{
    host_context& h = host();
    if (handle < 1 || !h.dirname)
        return;
    if (read_marker(h.dirname).value_or(0) >= 1)
        return; // a run is in progress
    const zr::result<network_settings> settings = read_network_settings(text_of(h.inifile));
    // Only our own ping needs the ICMP right. Settings that cannot be read skip this check as
    // well.
    if (settings && settings->ping_program.isEmpty()) {
        if (const status can = app_icmp_prober().available(); !can) {
            app_messages().show(information(),
                                u"本机不允许发送网络测试报文（ICMP），本次测试没有进行。\n"_s +
                                  icmp_refusal_text(can.error()));
            return;
        }
    }
    h.host().w_wait().open();
    h.host().w_wait().show_text();
    // load_tree labels row 1 with its own flag, so the first item needs the same distinction when
    // the name is taken back out of the label.
    const QString site_name = site_name_from_label(tv_1->label(handle), handle == tv_1->first_item());
    if (!retrieve_run_rows(site_name))
        return;
    // The progress total is twice this number: the timer advances the text during the run, and
    // grading counts on from ping_row.
    ping_row = dw_tool->data().row_count();
    // The marker must be set before the timer runs: on_timer would read a 0 as the end of the run
    // and grade at once.
    if (const status started = mark_run_started(*h.dirname); !started) {
        abandon_run(u"没能写出网络测试的标记文件，本次测试没有进行！"_s);
        return;
    }
    now_begin = app_clock().now();
    wz = 0;
    // Started before wf_ping, so that abandon_run can stop it again when the batch or the runner
    // fails.
    timer(0.1);
    wf_ping();
}

// Loads the site's addresses into dw_tool and sets each row to untested, so rows that get no
// result do not show an old one. A site without rows counts as success; false means that the run
// must not go on.
bool w_help_meshwork::retrieve_run_rows(const QString& site_name)
{
    host_context& h = host();
    if (!connect_sqlca(host(), u"Tthisdata"_s, u"没能与数据库联接上！"_s, true))
        return false;
    grid& g = dw_tool->data();
    g.set_transaction(&h.sqlca);
    const long n = g.retrieve({ QString::fromUtf8(organisation_network), site_name, text_of(h.dg_right2) });
    if (n < 0) {
        const QString error = g.last_error();
        (void)h.sqlca.disconnect();
        h.host().w_wait().close();
        app_messages().show(information(), error);
        return false;
    }
    h.host().w_wait().set_text(progress_text(2 * n, 1));
    for (long r = 1; r <= n; ++r)
        g.set_item(r, run_status, QString::fromUtf8(status_untested));
    (void)h.sqlca.disconnect();
    return true;
}

// Returns 1 once the runner is started and 0 after abandon_run has cleaned up. The caller must
// have checked that dirname is set.
int w_help_meshwork::wf_ping()
{
    host_context& h = host();
    const zr::result<QString> batch = write_ping_batch(*h.dirname, addresses_of(dw_tool->data()));
    if (!batch) {
        abandon_run(u"没能写出网络测试的批处理文件，本次测试没有进行！"_s);
        return 0;
    }
    const zr::result<qint64> pid = app_program_starter().start(
      batch_runner_program(), batch_runner_arguments(h.inifile, *batch), QDir(*h.dirname).absolutePath());
    if (!pid) {
        abandon_run(u"没能启动网络测试的批处理，本次测试没有进行！"_s);
        return 0;
    }
    // A positive number here lets on_timer notice a runner that ended without resetting the
    // marker.
    runner_pid_ = *pid;
    return 1;
}

// Takes back what tv_1_doubleclicked set up. The timer stops first, so that no tick acts on the
// abandoned run, and the marker returns to 0, so that the next double-click is not refused.
void w_help_meshwork::abandon_run(const QString& text)
{
    timer(0);
    if (host().dirname)
        (void)write_marker(*host().dirname, marker_name, "0");
    host().host().w_wait().close();
    app_messages().show(information(), text);
}

void w_help_meshwork::on_timer()
{
    host_context& h = host();
    // Without a value from progress_step the text stays as it is.
    if (const auto step = progress_step(now_begin, app_clock().now(), wz, ping_row)) {
        wz = *step;
        h.host().w_wait().set_text(progress_text(2 * ping_row, wz));
    }
    // Whether the runner is gone is asked before the marker is read: a runner that rewrote the marker and then
    // ended must not look like one that ended without rewriting it.
    const bool runner_gone = runner_pid_ > 0 && !app_program_starter().is_running(runner_pid_);
    const std::optional<int> marker = read_marker(h.dirname);
    if (!marker) {
        h.host().w_wait().close();
        timer(0);
        return;
    }
    // Waits on only while both hold. Marker 99 with a live runner means another tick; marker 99
    // with the runner gone ends the run, and whatever results exist are still graded.
    if (*marker != 0 && !runner_gone) {
        h.host().w_wait().focus();
        return;
    }
    // Stopped before grading, so that a further tick cannot collect the same results twice.
    timer(0);
    runner_pid_ = 0;
    wf_get_ping();
    // The runner is gone and will not reset the marker, so it is done here; otherwise the next run
    // would be refused.
    if (*marker != 0) {
        (void)write_marker(*h.dirname, marker_name, "0");
        app_messages().show(information(), u"网络测试的批处理没有正常结束，未测的站点没有得到结果！"_s);
    }
}

// Grades the result lines against the addresses in the grid and closes the wait window. Returns 1
// without a data directory, otherwise 0.
int w_help_meshwork::wf_get_ping()
{
    host_context& h = host();
    if (!h.dirname) {
        h.host().w_wait().close();
        return 1;
    }
    grid& g = dw_tool->data();
    const long total = 2 * ping_row;
    // The callback continues the count from the first half: with 5 rows the total is 10, and i = 2
    // shows step 7.
    const std::vector<ping_grade> grades =
      grade_ping_lines(read_result_lines(*h.dirname), addresses_of(g), [&](long i) {
          h.host().w_wait().set_text(progress_text(total, ping_row + i));
      });
    for (long r = 1; r <= long(grades.size()); ++r) {
        const ping_grade& grade = grades[size_t(r - 1)];
        g.set_item(r, run_status, grade.status);
        g.set_item(r, run_quality, grade.quality);
        g.set_item(r, run_score, grade.score);
    }
    h.host().w_wait().close();
    return 0;
}

void w_help_meshwork::on_resize()
{
    if (!tv_1)
        return; // still being built
    const meshwork_panes p = meshwork_resized(
      { pane_of(*tv_1), pane_of(*st_splitx), pane_of(*dw_tool) }, workspace_width(), workspace_height());
    place(*tv_1, p.tv_1);
    place(*st_splitx, p.st_splitx);
    place(*dw_tool, p.dw_tool);
}

// Expects the splitter to be at its new place already, so only the tree and the grid are moved to
// meet it.
void w_help_meshwork::ue_splitmovex()
{
    set_redraw(false);
    const meshwork_panes p =
      meshwork_split_moved({ pane_of(*tv_1), pane_of(*st_splitx), pane_of(*dw_tool) }, workspace_width());
    place(*tv_1, p.tv_1);
    place(*dw_tool, p.dw_tool);
    set_redraw(true);
}

// Undefined stands for an unknown name, null for a now_begin that has not been set because no run
// has started yet.
QJsonValue w_help_meshwork::instance_var(const QString& name) const
{
    if (name == u"ping_row")
        return double(ping_row);
    if (name == u"wz")
        return double(wz);
    if (name == u"now_begin")
        return now_begin.isValid() ? QJsonValue(now_begin.toString(u"yyyy-MM-dd HH:mm:ss"_s)) : QJsonValue();
    return QJsonValue::Undefined;
}

} // namespace zr
