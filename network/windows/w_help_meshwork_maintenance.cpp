/*
 * Puts a site under maintenance for a time, and lists and ends such periods. The dialog gathers
 * its controls into one request, stores it and closes with the new period's key, which
 * ask_site_maintenance reduces to stored or not. The list window reads the periods into a grid
 * whose last column carries the key by which the selected one is ended. Both windows check a
 * database action for its connection before using it, and finish it before they show a box about
 * the outcome.
 */
#include "network/windows/w_help_meshwork_maintenance.h"

#include "host/db_action.h"
#include "host/host_components.h"
#include "host/host_context.h"
#include "host/window_manager.h"
#include "network/logic/maintenance.h"
#include "platform/core/data_object.h"
#include "platform/core/grid.h"
#include "platform/core/settings_keys.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/dw_control.h"
#include "platform/ui/look.h"
#include "platform/ui/notice_title.h"
#include "platform/ui/services.h"

#include <QComboBox>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// These texts are both the items of the list and what store() compares the choice with, so a
// wording is changed here and nowhere else.
const QString one_hour = u"1 小时"_s;
const QString four_hours = u"4 小时"_s;
const QString until_time = u"到指定时间"_s;

// The order of the columns is a contract: refresh() writes them and end_selected() reads them by
// number, counted from 1, with maint_id as 9. A column put in before it shifts those numbers. The
// object is static because dw_1 is handed its address.
const data_object& d_help_meshwork_maintenance()
{
    static const data_object o{ u"d_help_meshwork_maintenance"_s,
                                { { u"id_name"_s, column_type::text, 100, u"站点"_s },
                                  { u"id"_s, column_type::text, 20, u"IP地址"_s },
                                  { u"starts_at"_s, column_type::text, 19, u"开始"_s },
                                  { u"ends_at"_s, column_type::text, 19, u"结束"_s },
                                  { u"subtree"_s, column_type::text, 2, u"含下级"_s },
                                  { u"reason"_s, column_type::text, 255, u"原因"_s },
                                  { u"set_by"_s, column_type::text, 20, u"设置人"_s },
                                  { u"auto_end"_s, column_type::text, 2, u"恢复后自动结束"_s },
                                  { u"maint_id"_s, column_type::text, 20, u"编号"_s } },
                                {},
                                {},
                                {},
                                {},
                                {} };
    return o;
}

QString yes_no(bool v)
{
    return v ? u"是"_s : u"否"_s;
}

} // namespace

// Only the address is kept for the request; the name serves the label alone.
w_help_meshwork_maintenance::w_help_meshwork_maintenance(host_context& context,
                                                         const QString& id,
                                                         const QString& id_name)
  : host_window(u"w_help_meshwork_maintenance"_s, context)
  , id_(id)
{
    set_title(u"站点维护"_s);
    set_design_geometry(0, 0, 1800, 1060);
    set_background(look::button_face());
    setAutoFillBackground(true);
    st_site_ = add<st_control>(u"st_site"_s);
    st_site_->move(40, 30);
    st_site_->resize(1720, 80);
    st_site_->set_text(u"站点：%1 [%2]"_s.arg(id_name, id));
    auto* st_for = add<st_control>(u"st_for"_s);
    st_for->move(40, 150);
    st_for->resize(300, 80);
    st_for->set_text(u"维护时长："_s);
    ddlb_for_ = add<ddlb_control>(u"ddlb_for"_s, false);
    ddlb_for_->move(360, 140);
    ddlb_for_->resize(560, 400);
    for (const QString& item : { one_hour, four_hours, until_time })
        ddlb_for_->add_item(item);
    // store() reads this edit only when 到指定时间 is chosen; text left here has no effect on the two
    // fixed lengths.
    sle_until_ = add<sle_control>(u"sle_until"_s);
    sle_until_->move(960, 140);
    sle_until_->resize(800, 90);
    sle_until_->edit()->setPlaceholderText(u"yyyy-mm-dd hh:mm:ss（服务器时间）"_s);
    sle_until_->add_calendar(u"yyyy-MM-dd HH:mm:ss"_s);
    cbx_subtree_ = add<cbx_control>(u"cbx_subtree"_s, u"包括下级站点(&S)"_s);
    cbx_subtree_->move(40, 280);
    cbx_subtree_->resize(1200, 80);
    auto* st_reason = add<st_control>(u"st_reason"_s);
    st_reason->move(40, 410);
    st_reason->resize(300, 80);
    st_reason->set_text(u"维护原因："_s);
    sle_reason_ = add<sle_control>(u"sle_reason"_s);
    sle_reason_->move(360, 400);
    sle_reason_->resize(1400, 90);
    cbx_auto_end_ = add<cbx_control>(u"cbx_auto_end"_s, u"恢复后自动结束(&A)"_s);
    cbx_auto_end_->move(40, 540);
    cbx_auto_end_->resize(1200, 80);
    cb_ok_ = add<cb_control>(u"cb_ok"_s, u"确定(&O)"_s);
    cb_ok_->move(900, 860);
    cb_ok_->resize(400, 100);
    cb_ok_->on_clicked = [this] { store(); };
    cb_cancel_ = add<cb_control>(u"cb_cancel"_s, u"取消(&C)"_s);
    cb_cancel_->move(1360, 860);
    cb_cancel_->resize(400, 100);
    // Closing without a value is what makes ask_site_maintenance answer false.
    cb_cancel_->on_clicked = [this] { close_with_result(std::nullopt); };
}

void w_help_meshwork_maintenance::on_open()
{
    host().host().centerwindow(*this);
    // A length is chosen from the start, so a user who changes nothing gets one hour.
    ddlb_for_->set_text(one_hour);
    sle_reason_->edit()->setFocus();
}

// Closes the dialog only after the period is stored. Each earlier return leaves it open with its
// entries, so the user can correct them and press the button again.
void w_help_meshwork_maintenance::store()
{
    maintenance_request r;
    r.id = id_;
    r.subtree = cbx_subtree_->checked();
    r.reason = sle_reason_->text().trimmed();
    r.set_by = text_of(host().cadre_code);
    r.auto_end = cbx_auto_end_->checked();
    const QString chosen = ddlb_for_->text();
    // The end is given either as a moment in until or as a length in seconds; each branch fills
    // one and leaves the other as the request was made.
    if (chosen == until_time) {
        const QDateTime until = maintenance_time_value(sle_until_->text().trimmed());
        // Checked before the database action begins, so a mistyped time costs no connection.
        if (!until.isValid()) {
            app_messages().show(
              notice_title(), u"请按 yyyy-mm-dd hh:mm:ss 填写维护的结束时间（服务器时间），如 2026-12-19 18:00:00。"_s);
            return;
        }
        r.until = until;
    } else {
        // Any choice other than four hours counts as one: 4 * 3600 is 14400 seconds, otherwise
        // 3600.
        r.seconds = chosen == four_hours ? 4 * 3600 : 3600;
    }
    db_action action(host(), system_database_section, u"没能与数据库联接上，维护时段没有保存！"_s);
    if (!action.connected())
        return;
    const zr::result<long long> key = set_maintenance(action.sqlca(), r);
    (void)action.finish();
    if (!key) {
        app_messages().show(notice_title(), u"维护时段没有保存！\n"_s + key.error());
        return;
    }
    // The key travels as text, the form of a window's result; the caller here looks only at
    // whether there is one.
    close_with_result(QString::number(*key));
}

w_help_meshwork_maintenance_list::w_help_meshwork_maintenance_list(host_context& context)
  : host_window(u"w_help_meshwork_maintenance_list"_s, context)
{
    set_title(u"维护时段"_s);
    set_design_geometry(0, 0, 3260, 1500);
    set_frame_style({ .maximize = false, .resizable = false });
    set_icon(u"Window!"_s);
    set_background(look::button_face());
    setAutoFillBackground(true);
    dw_1_ = add<dw_control>(u"dw_1"_s);
    dw_1_->move(20, 20);
    dw_1_->resize(3160, 1160);
    dw_1_->set_dataobject(&d_help_meshwork_maintenance());
    dw_1_->table()->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The control counts rows from 1 and the Qt table from 0: a click on row 3 selects index 2.
    dw_1_->on_clicked = [this](long row) { dw_1_->table()->selectRow(int(row - 1)); };
    cb_end_ = add<cb_control>(u"cb_end"_s, u"结束维护(&E)"_s);
    cb_end_->move(1900, 1220);
    cb_end_->resize(400, 100);
    cb_end_->on_clicked = [this] { end_selected(); };
    cb_refresh_ = add<cb_control>(u"cb_refresh"_s, u"刷新(&R)"_s);
    cb_refresh_->move(2340, 1220);
    cb_refresh_->resize(400, 100);
    cb_refresh_->on_clicked = [this] { (void)refresh(); };
    cb_close_ = add<cb_control>(u"cb_close"_s, u"关闭(&C)"_s);
    cb_close_->move(2780, 1220);
    cb_close_->resize(400, 100);
    cb_close_->on_clicked = [this] { close_window(); };
}

void w_help_meshwork_maintenance_list::on_open()
{
    host().host().centerwindowx(*this);
    (void)refresh();
}

// The grid is emptied only once the new periods are in hand, so after a failed connection or read
// the old list stays on show.
bool w_help_meshwork_maintenance_list::refresh()
{
    db_action action(host(), system_database_section, u"没能与数据库联接上！"_s);
    if (!action.connected())
        return false;
    const auto periods = current_maintenance(action.sqlca());
    (void)action.finish();
    if (!periods) {
        app_messages().show(notice_title(), u"没能读出维护时段！\n"_s + periods.error());
        return false;
    }
    grid& out = dw_1_->data();
    {
        // The scope covers the emptying and all the inserts, and its block closes before the
        // columns are fitted to their contents.
        const grid::reset_scope listing(out);
        out.reset();
        for (const maintenance_period& p : *periods) {
            const long row = out.insert_row();
            out.set_item(row, 1, p.id_name);
            out.set_item(row, 2, p.id);
            out.set_item(row, 3, maintenance_time_text(p.starts_at));
            out.set_item(row, 4, maintenance_time_text(p.ends_at));
            out.set_item(row, 5, yes_no(p.subtree));
            out.set_item(row, 6, p.reason);
            out.set_item(row, 7, p.set_by);
            out.set_item(row, 8, yes_no(p.auto_end));
            // Written as text and turned back into a number by end_selected(), which has no other
            // record of the period's key.
            out.set_item(row, 9, QString::number(p.maint_id));
        }
    }
    dw_1_->table()->resizeColumnsToContents();
    return true;
}

void w_help_meshwork_maintenance_list::end_selected()
{
    const grid& g = dw_1_->data();
    const QModelIndex current = dw_1_->table()->currentIndex();
    // Rows count from 1 here, so 0 can stand for no current row; the test below catches it
    // together with a row beyond the grid's end.
    const long row = current.isValid() ? long(current.row()) + 1 : 0;
    if (row < 1 || row > g.row_count()) {
        app_messages().show(notice_title(), u"请先选择要结束的维护时段。"_s);
        return;
    }
    // Asked before the database action begins, so no connection waits on the user's answer.
    if (!app_messages().confirm(notice_title(),
                                u"结束站点 %1 [%2] 从 %3 到 %4 的维护吗？"_s.arg(
                                  g.text(row, 1), g.text(row, 2), g.text(row, 3), g.text(row, 4))))
        return;
    db_action action(host(), system_database_section, u"没能与数据库联接上，维护没有结束！"_s);
    if (!action.connected())
        return;
    const zr::result<bool> ended = end_maintenance_period(action.sqlca(), g.text(row, 9).toLongLong());
    (void)action.finish();
    // There are three outcomes: an error, a false for a period that was already over, and a true
    // that needs no box. The list is read again after each of them, so a period ended elsewhere
    // also leaves the screen.
    if (!ended)
        app_messages().show(notice_title(), u"维护没有结束！\n"_s + ended.error());
    else if (!*ended)
        app_messages().show(notice_title(), u"这个维护时段已经结束了。"_s);
    (void)refresh();
}

bool ask_site_maintenance(host_context& h, const QString& id, const QString& id_name)
{
    // Without a window manager no dialog can be shown; the caller gets the same false as for a
    // cancelled one.
    if (!h.windows)
        return false;
    return h.windows->open_response(std::make_unique<w_help_meshwork_maintenance>(h, id, id_name), id).has_value();
}

} // namespace zr
