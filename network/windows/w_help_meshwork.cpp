#include "network/windows/w_help_meshwork.h"

#include "host/change_notices.h"
#include "host/connection_steps.h"
#include "host/db_action.h"
#include "host/host_components.h"
#include "host/host_context.h"
#include "host/window_manager.h"
#include "network/logic/d_help_mashwork.h"
#include "network/logic/d_help_mashwork_run.h"
#include "network/logic/network_settings.h"
#include "network/logic/ping_batch.h"
#include "network/logic/ping_files.h"
#include "network/logic/ping_grading.h"
#include "network/logic/ping_preflight.h"
#include "network/logic/ping_progress.h"
#include "network/logic/site_tree.h"
#include "network/windows/command_sites.h"
#include "network/windows/w_help_meshwork_history.h"
#include "network/windows/w_help_meshwork_maintenance.h"
#include "platform/core/clock.h"
#include "platform/core/program_starter.h"
#include "platform/core/settings_keys.h"
#include "platform/ui/dw_control.h"
#include "platform/ui/look.h"
#include "platform/ui/notice_title.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/services.h"
#include "platform/ui/three_panes.h"
#include "platform/ui/tree_control.h"
#include "platform/ui/units.h"
#include "resources/resources.h"

#include <QDir>
#include <QJsonArray>
#include <QMenu>
#include <QStyledItemDelegate>

#include <QFrame>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPalette>
#include <QStyle>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

using site_col = meshwork_column;
using run_col = meshwork_run_column;

// The site tree, the splitter and the result grid: the splitter reaches the bottom from where it stands and the
// grid follows it on a resize; a drag leaves the splitter where it was dropped and the grid reaches the right edge.
constexpr three_pane_rules meshwork_pane_rules{ .bar_from_its_own_top = true,
                                                .right_follows_bar_on_resize = true,
                                                .bar_to_top_on_drag = false,
                                                .right_to_workspace_edge = true };

// The run's sites whose address cannot go into the batch, each with the reason; empty when every address can.
QString refused_sites_text(const grid& g)
{
    QString text;
    for (long r = 1; r <= g.row_count(); ++r) {
        if (const QString why = address_refusal(g.text(r, run_col::id)); !why.isEmpty())
            text += u"\n%1（%2）：%3"_s.arg(g.text(r, run_col::id_name), g.text(r, run_col::id), why);
    }
    return text.isEmpty() ? text : u"以下站点的地址不能测试，标为“未测”："_s + text;
}

// The tint of a row whose site is unreachable through its parent: the status colours are text colours, so a pale
// background stays free for it.
const QColor behind_parent_tint(226, 226, 240);
// A site in maintenance: a pale amber of its own, over the behind-parent tint, as its grade is expected then.
const QColor maintenance_tint(255, 236, 200);

// What a row's tint means, said where the pointer rests on the row; empty for a row without a tint.
QString tint_meaning(const std::vector<bool>& marks, const std::vector<bool>& maintained, size_t row)
{
    if (row < maintained.size() && maintained[row])
        return u"维护中：本次测试时该站点正在维护"_s;
    if (row < marks.size() && marks[row])
        return u"经父站点不可达：其父站点在本次测试中也不通"_s;
    return {};
}

class behind_parent_delegate final : public QStyledItemDelegate
{
public:
    behind_parent_delegate(const std::vector<bool>& marks, const std::vector<bool>& maintained, QObject* parent)
      : QStyledItemDelegate(parent)
      , marks_(marks)
      , maintained_(maintained)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const size_t row = size_t(index.row());
        if (row < maintained_.size() && maintained_[row])
            option->backgroundBrush = look::shown(maintenance_tint);
        else if (row < marks_.size() && marks_[row])
            option->backgroundBrush = look::shown(behind_parent_tint);
    }

    // A tinted row says what its tint means, before the cell's own tooltip.
    bool helpEvent(QHelpEvent* event,
                   QAbstractItemView* view,
                   const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        const QString meaning = tint_meaning(marks_, maintained_, size_t(index.row()));
        if (event->type() != QEvent::ToolTip || meaning.isEmpty())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString own = index.data(Qt::ToolTipRole).toString();
        QToolTip::showText(event->globalPos(), own.isEmpty() ? meaning : meaning + u'\n' + own, view);
        return true;
    }

private:
    const std::vector<bool>& marks_;
    const std::vector<bool>& maintained_;
};

// The widest label below parent, each with the indentation of its depth, in pixels.
int widest_label_px(const QTreeView& view, const QModelIndex& parent, int depth)
{
    const QAbstractItemModel& m = *view.model();
    int widest = 0;
    for (int r = 0; r < m.rowCount(parent); ++r) {
        const QModelIndex i = m.index(r, 0, parent);
        widest = std::max({ widest,
                            view.indentation() * depth + view.sizeHintForIndex(i).width(),
                            widest_label_px(view, i, depth + 1) });
    }
    return widest;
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
    dw_1->set_visible(false);
    create_dw_tool();
    st_splitx = host().host().create_uo_splitx(*this, u"st_splitx"_s);
    st_splitx->move(965, 0);
    st_splitx->resize(41, 248);
    st_splitx->widget()->setCursor(Qt::SizeHorCursor);
    create_tv_1();
}

void w_help_meshwork::create_dw_tool()
{
    dw_tool = add<dw_control>(u"dw_tool"_s);
    dw_tool->move(992, 0);
    dw_tool->resize(494, 360);
    dw_tool->set_tab_order(20);
    dw_tool->set_dataobject(&d_help_mashwork_run());
    dw_tool->table_model().set_display_columns(meshwork_run_display_columns());
    dw_tool->table_model().set_text_color_rule(
      run_col::status, [](const QVariant& v) { return look::shown(status_color(v.toString())); });
    dw_tool->table()->setFont(look::font(u"宋体"_s, 9));
    dw_tool->table()->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    dw_tool->table()->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    dw_tool->table()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    dw_tool->table()->setItemDelegate(new behind_parent_delegate(behind_parent_, in_maintenance_, dw_tool->table()));
    const bool dark = look::current_scheme() == look::scheme::dark;
    dw_tool->table()->setToolTip(u"底色为%1紫的站点：其父站点在本次测试中也不通（经父站点不可达）；"
                                 "底色为%1橙的站点：本次测试时正在维护"_s.arg(dark ? u"深"_s : u"浅"_s));
    dw_tool->on_dclicked = [this](long r) { open_history(r); };
    dw_tool->table()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dw_tool->table(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex i = dw_tool->table()->indexAt(at);
        if (!i.isValid())
            return;
        QMenu menu(dw_tool->table());
        menu.addAction(u"历史记录(&H)"_s, this, [this, r = i.row() + 1] { open_history(r); });
        menu.addAction(dw_tool->tools().copy_action());
        menu.exec(dw_tool->table()->viewport()->mapToGlobal(at));
    });
}

void w_help_meshwork::create_tv_1()
{
    tv_1 = add<tree_control>(u"tv_1"_s);
    tv_1->resize(960, 1288);
    tv_1->set_tab_order(10);
    tv_1->view()->setFont(look::font(u"宋体"_s, 9));
    QPalette tree_face = tv_1->view()->palette();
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
    tv_1->on_rclicked = [this](long h) { tv_1_rclicked(h); };
    // A double-click pings the site; folding the item as well would hide the children being pinged.
    tv_1->view()->setExpandsOnDoubleClick(false);
}

void w_help_meshwork::on_open()
{
    dw_1->set_dataobject(&d_help_mashwork());
    db_action action(host(), system_database_section, u"没能与网络数据库联接上！"_s);
    if (!action.connected()) {
        close_window();
        return;
    }
    host_context& h = host();
    dw_1->data().set_transaction(&action.sqlca());
    // A site list that could not be read is said so, not shown as a network without sites.
    if (dw_1->data().retrieve({ organisation_network(), text_of(h.dg_right2) }) < 0)
        app_messages().show(notice_title(), dw_1->data().last_error());
    load_tree();
    // A directory that is not there only skips the marker; one whose run another monitor holds keeps its marker.
    if (h.dirname && run_lock().try_lock(*h.dirname) != run_lock::outcome::busy)
        (void)write_marker(*h.dirname, marker_name, "0");
    if (const long first = tv_1->first_item(); first != 0)
        tv_1->expand(first);
    fit_tree_to_labels();
    finish_read(action);
}

void w_help_meshwork::fit_tree_to_labels()
{
    // The address stands at the end of each label and is what the user looks for: the tree opens as wide as its
    // widest label at that label's depth, counting the ones still folded, but never past half the window.
    const QTreeView& view = *tv_1->view();
    const int labels_px = widest_label_px(view, QModelIndex(), view.rootIsDecorated() ? 1 : 0);
    if (labels_px == 0)
        return;
    const int needed_px = labels_px + 2 * view.frameWidth() + view.style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                          view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) * 2;
    const int width = std::min(units::from_px_x(needed_px) + 1, workspace_width() / 2);
    if (width <= tv_1->width())
        return;
    st_splitx->move(tv_1->x() + width, st_splitx->y());
    ue_splitmovex();
}

void w_help_meshwork::load_tree()
{
    grid& g = dw_1->data();
    tv_1->set_redraw(false);
    if (const long first = tv_1->first_item(); first != 0)
        tv_1->delete_item(first);
    std::vector<QString> sx;
    for (long r = 1; r <= g.row_count(); ++r)
        sx.push_back(g.text(r, site_col::sx));
    const std::vector<long> parents = site_parents(sx);
    std::vector<long> handle_of_row(parents.size() + 1, 0);
    for (long r = 1; r <= g.row_count(); ++r) {
        const long parent_row = parents[size_t(r - 1)];
        const QString label = site_label(g.text(r, site_col::id_name), g.text(r, site_col::id), r == 1);
        handle_of_row[size_t(r)] =
          tv_1->insert_item_last(handle_of_row[size_t(parent_row)], label, site_picture(g.text(r, site_col::join_typ)));
    }
    tv_1->set_redraw(true);
}

void w_help_meshwork::tv_1_doubleclicked(long handle)
{
    host_context& h = host();
    if (handle < 1 || !h.dirname)
        return;
    if (!may_start_run())
        return;
    h.host().w_wait().open();
    h.host().w_wait().show_text();
    const QString site_name = site_name_from_label(tv_1->label(handle), handle == tv_1->first_item());
    if (!retrieve_run_rows(site_name)) {
        lock_.release();
        return;
    }
    ping_row = dw_tool->data().row_count();
    behind_parent_.clear();
    in_maintenance_.clear();
    round_trips_.clear();
    refused_sites_ = refused_sites_text(dw_tool->data());
    if (const status started = mark_run_started(*h.dirname); !started) {
        abandon_run(u"没能写出网络测试的标记文件，本次测试没有进行！"_s);
        return;
    }
    now_begin = app_clock().now();
    wz = 0;
    timer(0.1);
    wf_ping();
}

void w_help_meshwork::tv_1_rclicked(long handle)
{
    if (handle < 1)
        return;
    // The site of the item: its name as a run reads it, its address from the sites read on opening.
    const QString name = site_name_from_label(tv_1->label(handle), handle == tv_1->first_item());
    const grid& g = dw_1->data();
    QString id;
    for (long r = 1; r <= g.row_count() && id.isEmpty(); ++r)
        if (g.text(r, site_col::id_name) == name)
            id = g.text(r, site_col::id);
    popup_menu menu;
    menu.top_name = u"m_site"_s;
    menu.items = { { u"m_maintenance"_s,
                     u"维护(&M)…"_s,
                     !id.isEmpty(),
                     [this, id, name] { (void)ask_site_maintenance(host(), id, name); } },
                   { u"m_maintenance_list"_s,
                     u"维护时段(&L)…"_s,
                     true,
                     [this] {
                         if (host().windows)
                             (void)host().windows->open(u"w_help_meshwork_maintenance_list"_s);
                     } },
                   { u"m_problems"_s, u"当前故障(&P)…"_s, true, [this] {
                        if (host().windows)
                            (void)host().windows->open(u"w_help_meshwork_problems"_s);
                    } } };
    const QPoint at = pointer();
    menu.popup(*this, at.x(), at.y());
}

bool w_help_meshwork::may_start_run()
{
    host_context& h = host();
    switch (lock_.try_lock(*h.dirname)) {
        case run_lock::outcome::busy:
            return false; // a run of another window or process is in progress
        case run_lock::outcome::failed:
            app_messages().show(notice_title(), u"没能锁定网络测试的数据目录，本次测试没有进行！\n"_s + lock_.error());
            return false;
        case run_lock::outcome::held:
            break;
    }
    QString refusal;
    if (const zr::result<int> marker = read_marker_file(*h.dirname); !marker) {
        (void)write_marker(*h.dirname, marker_name, "0"); // the directory's run is ours now: back to idle
        refusal = u"网络测试的标记文件不是普通文件，本次测试没有进行！\n"_s + marker.error();
    } else if (*marker >= 1) {
        lock_.release();
        return false; // a run is in progress, or one was left stuck
    } else if (const zr::result<network_settings> settings = read_network_settings(text_of(h.inifile)); settings) {
        if (const std::optional<ping_refusal> refused = ping_preflight(*settings)) {
            refusal = refused->why == ping_refusal::reason::settings_unusable
                        ? u"网络测试的设置不能用，本次测试没有进行！\n"_s
                        : u"本机不允许发送网络测试报文（ICMP），本次测试没有进行。\n"_s;
            refusal += refused->detail;
        }
    }
    if (refusal.isEmpty())
        return true;
    lock_.release();
    app_messages().show(notice_title(), refusal);
    return false;
}

bool w_help_meshwork::retrieve_run_rows(const QString& site_name)
{
    // The run's wait window was opened before and stays open for the run: the reading has none of its own.
    db_action action(host(), system_database_section_ping, u"没能与数据库联接上！"_s, db_action::wait_window_use::none);
    if (!action.connected())
        return false; // the wait window was closed before the box
    wait_window& wait = host().host().w_wait();
    grid& g = dw_tool->data();
    const zr::result<long> n = retrieve_run_sites(g, action.sqlca(), site_name, text_of(host().dg_right2));
    if (!n) {
        finish_read(action);
        wait.close();
        app_messages().show(notice_title(), n.error());
        return false;
    }
    wait.set_text(progress_text(2 * *n, 1));
    for (long r = 1; r <= *n; ++r)
        g.set_item(r, run_col::status, untested_grade().status);
    finish_read(action);
    return true;
}

int w_help_meshwork::wf_ping()
{
    host_context& h = host();
    const zr::result<QString> batch = write_ping_batch(*h.dirname, run_addresses(dw_tool->data()));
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
    runner_pid_ = *pid;
    return 1;
}

void w_help_meshwork::abandon_run(const QString& text)
{
    timer(0);
    if (host().dirname)
        (void)write_marker(*host().dirname, marker_name, "0"); // the box below already says the run did not happen
    host().host().w_wait().close();
    lock_.release();
    app_messages().show(notice_title(), text);
}

void w_help_meshwork::end_run()
{
    lock_.release();
    if (!refused_sites_.isEmpty())
        app_messages().show(notice_title(), std::exchange(refused_sites_, QString()));
}

void w_help_meshwork::store_run_history()
{
    grid& g = dw_tool->data();
    if (g.row_count() == 0)
        return;
    std::vector<ping_grade> grades;
    for (long r = 1; r <= g.row_count(); ++r)
        grades.push_back({ g.text(r, run_col::status), g.text(r, run_col::quality), g.text(r, run_col::score) });
    std::vector<history_row> rows = history_rows_of(g, grades, round_trips_);
    const zr::result<network_settings> settings = read_network_settings(text_of(host().inifile));
    const retention kept = history_retention(settings);
    for (history_row& row : rows)
        row.probe = history_probe(settings);
    if (!kept.problem.isEmpty() && !std::exchange(retention_noticed_, true))
        app_messages().show(notice_title(),
                            u"网络测试记录保留天数的设置不能用，这次没有删除旧的测试记录。\n"_s + kept.problem);
    db_action action(host(),
                     system_database_section,
                     u"没能与数据库联接上，本次网络测试的记录没有保存！"_s,
                     db_action::wait_window_use::none);
    if (!action.connected())
        return;
    const status stored =
      store_history(action.sqlca(), rows, kept.days, &in_maintenance_, settings ? settings->events : event_rules{});
    dw_tool->table()->viewport()->update();
    if (!stored) {
        (void)action.finish();
        app_messages().show(notice_title(), u"没能保存本次网络测试的记录！\n"_s + stored.error());
        return;
    }
    (void)action.finish();
    announce_change(host(), data_change{ .table = u"help_meshwork_history"_s, .rows = {}, .other_rows = true });
}

void w_help_meshwork::open_history(long r)
{
    grid& g = dw_tool->data();
    if (r < 1 || r > g.row_count())
        return;
    open_site_history(host(), g.text(r, run_col::id), g.text(r, run_col::id_name));
}

void w_help_meshwork::on_timer()
{
    host_context& h = host();
    if (const auto step = progress_step(now_begin, app_clock().now(), wz, ping_row)) {
        wz = *step;
        h.host().w_wait().set_text(progress_text(2 * ping_row, wz));
    }
    // Whether the runner is gone is asked before the marker is read: a runner that rewrote the marker and then
    // ended must not look like one that ended without rewriting it.
    const bool runner_gone = runner_pid_ > 0 && !app_program_starter().is_running(runner_pid_);
    if (!h.dirname) {
        h.host().w_wait().close();
        timer(0);
        lock_.release();
        return;
    }
    const zr::result<int> marker = read_marker_file(*h.dirname);
    if (!marker) {
        // Something not ours took the marker's name: the run ends here, without grading what it cannot trust.
        runner_pid_ = 0;
        abandon_run(u"网络测试的标记文件不是普通文件，本次测试没有结果！\n"_s + marker.error());
        return;
    }
    if (*marker != 0 && !runner_gone) {
        h.host().w_wait().focus();
        return;
    }
    timer(0);
    runner_pid_ = 0;
    wf_get_ping();
    store_run_history();
    if (*marker != 0) {
        // Back to idle for the next run; should that fail too, the box still tells the user this run went wrong.
        (void)write_marker(*h.dirname, marker_name, "0");
        app_messages().show(notice_title(), u"网络测试的批处理没有正常结束，未测的站点没有得到结果！"_s);
    }
    end_run();
}

int w_help_meshwork::wf_get_ping()
{
    host_context& h = host();
    if (!h.dirname) {
        h.host().w_wait().close();
        return 1;
    }
    grid& g = dw_tool->data();
    const long total = 2 * ping_row;
    const zr::result<std::vector<QString>> lines = read_result_file(*h.dirname);
    if (!lines)
        app_messages().show(notice_title(), u"网络测试的结果文件不是普通文件，站点没有得到结果！\n"_s + lines.error());
    const std::vector<ping_grade> grades =
      grade_ping_lines(lines ? *lines : std::vector<QString>{}, run_addresses(g), [&](long i) {
          h.host().w_wait().set_text(progress_text(total, ping_row + i));
      });
    for (long r = 1; r <= long(grades.size()); ++r) {
        const ping_grade& grade = grades[size_t(r - 1)];
        g.set_item(r, run_col::status, grade.status);
        g.set_item(r, run_col::quality, grade.quality);
        g.set_item(r, run_col::score, grade.score);
    }
    round_trips_ = ping_round_trips(lines ? *lines : std::vector<QString>{}, run_addresses(g));
    behind_parent_.clear();
    for (const history_row& row : history_rows_of(g, grades, round_trips_))
        behind_parent_.push_back(row.behind_parent);
    dw_tool->table()->viewport()->update();
    h.host().w_wait().close();
    return 0;
}

void w_help_meshwork::on_resize()
{
    if (!tv_1)
        return; // still being built
    const three_panes p =
      panes_resized(panes_of(*tv_1, *st_splitx, *dw_tool), workspace_width(), workspace_height(), meshwork_pane_rules);
    place_panes(*tv_1, *st_splitx, *dw_tool, p);
}

void w_help_meshwork::ue_splitmovex()
{
    set_redraw(false);
    const three_panes p =
      panes_split_moved(panes_of(*tv_1, *st_splitx, *dw_tool), workspace_width(), meshwork_pane_rules);
    place_panes(*tv_1, *st_splitx, *dw_tool, p);
    set_redraw(true);
}

QJsonValue w_help_meshwork::instance_var(const QString& name) const
{
    if (name == u"ping_row")
        return double(ping_row);
    if (name == u"behind_parent") {
        QJsonArray rows;
        for (size_t i = 0; i < behind_parent_.size(); ++i)
            if (behind_parent_[i])
                rows.append(double(i + 1));
        return rows;
    }
    if (name == u"in_maintenance") {
        QJsonArray rows;
        for (size_t i = 0; i < in_maintenance_.size(); ++i)
            if (in_maintenance_[i])
                rows.append(double(i + 1));
        return rows;
    }
    if (name == u"row_tips") {
        // What each tinted row of the grid says of its tint.
        QJsonArray tips;
        for (size_t i = 0; i < std::max(behind_parent_.size(), in_maintenance_.size()); ++i)
            if (const QString tip = tint_meaning(behind_parent_, in_maintenance_, i); !tip.isEmpty())
                tips.append(QJsonArray{ double(i + 1), tip });
        return tips;
    }
    if (name == u"labels_cut") {
        // The labels on show that end beyond the tree's visible width, as the tree lays them out.
        const QTreeView& view = *tv_1->view();
        QJsonArray cut;
        const std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int r = 0; r < view.model()->rowCount(parent); ++r) {
                const QModelIndex i = view.model()->index(r, 0, parent);
                if (view.visualRect(i).x() + view.sizeHintForIndex(i).width() > view.viewport()->width())
                    cut.append(i.data().toString());
                if (view.isExpanded(i))
                    walk(i);
            }
        };
        walk(QModelIndex());
        return cut;
    }
    if (name == u"wz")
        return double(wz);
    if (name == u"now_begin")
        return now_begin.isValid() ? QJsonValue(now_begin.toString(u"yyyy-MM-dd HH:mm:ss"_s)) : QJsonValue();
    return QJsonValue::Undefined;
}

} // namespace zr
