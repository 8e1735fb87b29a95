/*
 * Shows the sites that are down now and lets the user acknowledge one, put it under maintenance or
 * open its history. refresh() reads the problems, quietly for the timer and change notices and
 * with boxes otherwise, and passes a changed list to show_problems(), which replaces problems_ and
 * the grid together. Grid row n therefore stands for problems_[n - 1], and chosen() relies on this
 * to turn the selection into a problem. The pointer it returns lasts only until problems_ is
 * replaced, so what is needed after a refresh has to be copied first.
 */
#include "network/windows/w_help_meshwork_problems.h"

#include "host/change_notices.h"
#include "host/db_action.h"
#include "host/host_components.h"
#include "host/window_manager.h"
#include "network/logic/event_text.h"
#include "network/logic/problem_text.h"
#include "network/windows/w_help_meshwork_ack.h"
#include "network/windows/w_help_meshwork_history.h"
#include "network/windows/w_help_meshwork_maintenance.h"
#include "platform/core/data_object.h"
#include "platform/core/grid.h"
#include "platform/core/settings_keys.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/dw_control.h"
#include "platform/ui/look.h"
#include "platform/ui/notice_title.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/services.h"
#include "platform/ui/units.h"

#include <QJsonArray>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// The columns have to stand in the order in which problem_cells() gives its texts, because
// show_problems() writes them by position. The object is static because dw_1 is handed its
// address.
const data_object& d_help_meshwork_problems()
{
    static const data_object o{ u"d_help_meshwork_problems"_s,
                                { { u"id_name"_s, column_type::text, 100, u"站点"_s },
                                  { u"id"_s, column_type::text, 20, u"IP地址"_s },
                                  { u"root_cause"_s, column_type::text, 100, u"根源"_s },
                                  { u"since"_s, column_type::text, 19, u"不通起始（服务器时间）"_s },
                                  { u"down_for"_s, column_type::text, 20, u"已持续"_s },
                                  { u"probes"_s, column_type::text, 255, u"发现的探针"_s },
                                  { u"ack_by"_s, column_type::text, 20, u"确认人"_s },
                                  { u"ack_comment"_s, column_type::text, 255, u"确认说明"_s },
                                  { u"ack_until"_s, column_type::text, 19, u"确认到"_s },
                                  { u"in_maintenance"_s, column_type::text, 2, u"维护中"_s } },
                                {},
                                {},
                                {},
                                {},
                                {} };
    return o;
}

// As the history window looks for new runs: well within the shortest interval the monitor runs at.
constexpr double look_again_seconds = 10;

// In the window's design units, not pixels; on_resize() converts the window's size before it
// reckons with them.
constexpr int button_width = 440;
constexpr int button_height = 100;
constexpr int margin = 20;

// Compares the texts shown, not the raw seconds, so a duration that has grown without changing its
// text is no difference. With both ends given, std::equal also answers false for lists of unequal
// length, and a changed order counts as a change.
bool same_problems(const std::vector<current_problem>& a, const std::vector<current_problem>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const current_problem& x, const current_problem& y) {
        return problem_cells(x) == problem_cells(y);
    });
}

} // namespace

w_help_meshwork_problems::w_help_meshwork_problems(host_context& context)
  : host_window(u"w_help_meshwork_problems"_s, context)
{
    set_title(u"当前故障"_s);
    set_design_geometry(20, 40, 4800, 1800);
    set_icon(u"Window!"_s);
    set_background(look::button_face());
    setAutoFillBackground(true);
    dw_1_ = add<dw_control>(u"dw_1"_s);
    dw_1_->set_dataobject(&d_help_meshwork_problems());
    dw_1_->table()->setSelectionBehavior(QAbstractItemView::SelectRows);
    dw_1_->table()->setSelectionMode(QAbstractItemView::SingleSelection);
    dw_1_->table()->setFont(look::font(u"宋体"_s, 9));
    dw_1_->on_clicked = [this](long row) { dw_1_->table()->selectRow(int(row - 1)); };
    // The row is selected first because history_of_chosen() works from the selection, not from a
    // row number.
    dw_1_->on_dclicked = [this](long row) {
        dw_1_->table()->selectRow(int(row - 1));
        history_of_chosen();
    };
    dw_1_->table()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dw_1_->table(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // Below the last row there is no valid index, and so no menu.
        if (const QModelIndex i = dw_1_->table()->indexAt(at); i.isValid())
            row_menu(i.row() + 1);
    });
    st_count_ = add<st_control>(u"st_count"_s);
    // The order here is the order on screen: on_resize() lays the buttons out from left to right
    // as they stand in buttons_.
    const std::vector<std::tuple<QString, QString, std::function<void()>>> buttons = {
        { u"cb_ack"_s, u"确认(&A)…"_s, [this] { acknowledge_chosen(); } },
        { u"cb_unack"_s, u"取消确认(&U)"_s, [this] { unacknowledge_chosen(); } },
        { u"cb_maintenance"_s, u"维护(&M)…"_s, [this] { maintain_chosen(); } },
        { u"cb_history"_s, u"历史(&H)…"_s, [this] { history_of_chosen(); } },
        { u"cb_refresh"_s, u"刷新(&R)"_s, [this] { (void)refresh(); } },
        { u"cb_close"_s, u"关闭(&C)"_s, [this] { close_window(); } },
    };
    for (const auto& [name, text, clicked] : buttons) {
        cb_control* b = add<cb_control>(name, text);
        b->on_clicked = clicked;
        buttons_.push_back(b);
    }
}

void w_help_meshwork_problems::on_open()
{
    host().host().centerwindowx(*this);
    (void)refresh();
    // Started whether or not the first read succeeded, so a list that could not be read at opening
    // fills in at a later look.
    timer(look_again_seconds);
}

void w_help_meshwork_problems::on_resize()
{
    const int across = units::from_px_x(width()), down = units::from_px_y(height());
    // With a height of 1800 units the buttons start at 1680 and the grid, 1640 high from 20, ends
    // at 1660, one margin above them. In a very low window the button row stops at the top margin.
    const int bottom = std::max(margin, down - margin - button_height);
    dw_1_->move(margin, margin);
    dw_1_->resize(std::max(0, across - 2 * margin), std::max(0, bottom - 2 * margin));
    // The buttons keep to the right in a row; in a narrow window they narrow rather than lie on each other.
    const int count = int(buttons_.size());
    // Six buttons in 4800 units could each have 776 and are held to 440; in 1800 units each gets
    // 276. The division needs buttons_ to be filled, which the constructor does.
    const int width = std::clamp((across - margin - count * margin) / count, 0, button_width);
    int x = across - count * (width + margin);
    st_count_->move(margin, bottom + 10);
    // The count takes what is left of the buttons: in 4800 units they start at 2040 and it gets
    // 2000. When nothing is left its width is 0, not negative.
    st_count_->resize(std::max(0, x - 2 * margin), button_height - 20);
    for (cb_control* b : buttons_) {
        b->move(x, bottom);
        b->resize(width, button_height);
        x += width + margin;
    }
}

void w_help_meshwork_problems::on_timer()
{
    (void)refresh(true);
}

void w_help_meshwork_problems::data_changed(const data_change& change)
{
    // The list depends on both the runs and the events, acknowledgements among them. The read is
    // quiet because nobody at this window asked for it.
    if (change.table == u"help_meshwork_history" || change.table == u"help_meshwork_event")
        (void)refresh(true);
}

// True means that the problems were read, even if the list was unchanged and not redrawn; false
// leaves the old list in place.
bool w_help_meshwork_problems::refresh(bool quiet)
{
    // Only a starting value: both branches assign the real result, and both return on a failure
    // before it is dereferenced below.
    zr::result<std::vector<current_problem>> read = zr::result<std::vector<current_problem>>::failure({});
    if (quiet) {
        // A look of the timer's: no wait window and no box, for nobody asked; the next look tries again.
        host_context& h = host();
        // Another handler's action is under way (a box or the wait window let the timer in): its connection is
        // left alone, and the next look reads.
        if (h.sqlca.is_connected())
            return false;
        h.host().f_main_getdatabase(h.inifile, system_database_section);
        if (h.sqlca.connect() != 0)
            return false;
        // The outcome is tested only after the disconnect, so a failed read gives the connection
        // back too; left open, it would make the is_connected() test above turn later looks away.
        read = current_problems(h.sqlca);
        (void)h.sqlca.disconnect(); // a read: nothing to commit
        if (!read)
            return false;
    } else {
        db_action action(host(), system_database_section, u"没能与数据库联接上！"_s);
        if (!action.connected())
            return false;
        read = current_problems(action.sqlca());
        (void)action.finish();
        // Shown after the action is finished, since a box lets the timer in and its look would
        // find the connection in use.
        if (!read) {
            app_messages().show(notice_title(), u"没能读出当前故障！\n"_s + read.error());
            return false;
        }
    }
    // The time down grows with every look; the list is redrawn only when a minute's text changes it.
    if (!listed_ || !same_problems(*read, problems_))
        show_problems(std::move(*read));
    return true;
}

// Replaces the list and puts the user's selection back by the site's address, as its row may have
// moved; a site no longer listed is not selected again.
void w_help_meshwork_problems::show_problems(std::vector<current_problem> problems)
{
    const current_problem* was = chosen(false);
    // Copied now, because was points into problems_, which the next statement replaces.
    const QString chosen_id = was ? was->id : QString();
    problems_ = std::move(problems);
    // Makes the first list count as new even when it is empty. Otherwise it would equal the empty
    // problems_ and the text for no sites down would not appear.
    listed_ = true;
    grid& out = dw_1_->data();
    {
        const grid::reset_scope listing(out);
        out.reset();
        for (const current_problem& p : problems_) {
            const long row = out.insert_row();
            const QStringList cells = problem_cells(p);
            // The cells count from 0 and the grid's columns from 1, so cells.at(0) goes to column
            // 1.
            for (int c = 0; c < cells.size(); ++c)
                out.set_item(row, c + 1, cells.at(c));
        }
    }
    dw_1_->table()->resizeColumnsToContents();
    for (size_t i = 0; i < problems_.size(); ++i)
        if (!chosen_id.isEmpty() && problems_[i].id == chosen_id)
            dw_1_->table()->selectRow(int(i));
    st_count_->set_text(problems_.empty() ? u"没有不通的站点"_s : u"%1 个站点不通"_s.arg(problems_.size()));
}

// Returns a pointer into problems_, or null without a usable selection; say decides whether the
// user is told to choose a site first.
const current_problem* w_help_meshwork_problems::chosen(bool say) const
{
    // A Qt view has no selection model until it has a model, hence the test before asking for the
    // rows.
    const QModelIndexList rows =
      dw_1_->table()->selectionModel() ? dw_1_->table()->selectionModel()->selectedRows() : QModelIndexList();
    if (!rows.isEmpty() && size_t(rows.front().row()) < problems_.size())
        return &problems_[size_t(rows.front().row())];
    if (say)
        app_messages().show(notice_title(), u"请先选择一个不通的站点。"_s);
    return nullptr;
}

void w_help_meshwork_problems::row_menu(long row)
{
    if (row < 1 || size_t(row) > problems_.size())
        return;
    // Makes the row under the pointer the chosen one, since the menu's actions ask chosen() for
    // their site.
    dw_1_->table()->selectRow(int(row - 1));
    const current_problem& p = problems_[size_t(row - 1)];
    // Either field alone is enough, so an acknowledgement with a comment but no name can be
    // cancelled too.
    const bool acknowledged = !p.ack_by.isEmpty() || !p.ack_comment.isEmpty();
    popup_menu menu;
    menu.top_name = u"m_problem"_s;
    // The actions capture the window, not p or the row, so each looks up the selection when it is
    // picked, even if the list was replaced while the menu was open.
    menu.items = { { u"m_ack"_s, u"确认(&A)…"_s, true, [this] { acknowledge_chosen(); } },
                   { u"m_unack"_s, u"取消确认(&U)"_s, acknowledged, [this] { unacknowledge_chosen(); } },
                   { u"m_maintenance"_s, u"维护(&M)…"_s, true, [this] { maintain_chosen(); } },
                   { u"m_history"_s, u"历史(&H)…"_s, true, [this] { history_of_chosen(); } } };
    const QPoint at = pointer();
    menu.popup(*this, at.x(), at.y());
}

void w_help_meshwork_problems::acknowledge_chosen()
{
    const current_problem* p = chosen();
    if (!p)
        return;
    // Copied because refresh() may replace problems_ and leave p dangling before the status line
    // is written.
    const QString name = p->id_name;
    if (ask_acknowledgement(host(), *p)) {
        (void)refresh();
        // Sent only after the acknowledgement was given, under the table name that data_changed()
        // listens for.
        announce_change(host(), data_change{ .table = u"help_meshwork_event"_s, .rows = {}, .other_rows = true });
        app_messages().status(u"已确认 %1 的故障"_s.arg(name));
    }
}

void w_help_meshwork_problems::unacknowledge_chosen()
{
    const current_problem* p = chosen();
    if (!p)
        return;
    // Both are copied before the database action, whose wait window can let the timer in to
    // replace problems_, and the name is used again after the refresh.
    const QString id = p->id, name = p->id_name;
    db_action action(host(), system_database_section, u"没能与数据库联接上，确认没有取消！"_s);
    if (!action.connected())
        return;
    const status done = remove_acknowledgement(action.sqlca(), id, text_of(host().cadre_code));
    (void)action.finish();
    // A failure ends here, so neither the notice to others nor the status line reports a removal
    // that did not happen.
    if (!done) {
        app_messages().show(notice_title(), u"确认没有取消！\n"_s + done.error());
        return;
    }
    (void)refresh();
    announce_change(host(), data_change{ .table = u"help_meshwork_event"_s, .rows = {}, .other_rows = true });
    app_messages().status(u"已取消对 %1 的确认"_s.arg(name));
}

void w_help_meshwork_problems::maintain_chosen()
{
    const current_problem* p = chosen();
    if (!p)
        return;
    // A cancelled dialog changes nothing, so the list is read again only when a period was stored;
    // the column 维护中 may then differ.
    if (ask_site_maintenance(host(), p->id, p->id_name))
        (void)refresh();
}

void w_help_meshwork_problems::history_of_chosen()
{
    if (const current_problem* p = chosen())
        open_site_history(host(), p->id, p->id_name);
}

QJsonValue w_help_meshwork_problems::instance_var(const QString& name) const
{
    if (name == u"chosen") {
        // Asked without a message, so that a script reading the variable raises no box.
        const current_problem* p = chosen(false);
        return p ? QJsonValue(p->id) : QJsonValue();
    }
    if (name == u"count")
        return st_count_->text();
    if (name == u"down_for") {
        // Each listed site with how long it is down, for a server whose clock a script cannot fix.
        QJsonArray sites;
        // Taken from problems_, not from the grid, so the seconds are those of the last list
        // shown, not of every look.
        for (const current_problem& p : problems_)
            sites.append(QJsonArray{ p.id_name, outage_length_text(p.seconds_down) });
        return sites;
    }
    return QJsonValue::Undefined;
}

} // namespace zr
