#include "helpdesk/windows/w_help_type.h"

#include "helpdesk/logic/help_type_data.h"
#include "helpdesk/logic/help_type_logic.h"
#include "helpdesk/logic/helpdesk_statements.h"
#include "helpdesk/windows/help_type_list.h"
#include "host/connection_steps.h"
#include "host/db_action.h"
#include "host/host_components.h"
#include "host/host_context.h"
#include "platform/core/settings_keys.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/dw_control.h"
#include "platform/ui/look.h"
#include "platform/ui/notice_title.h"
#include "platform/ui/services.h"
#include "platform/ui/units.h"
#include "resources/resources.h"

#include <QAbstractItemView>
#include <QFrame>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

QString connection_failure_text()
{
    return u"没能与网络数据库联接上！"_s;
}

void show_failure(const QString& error)
{
    app_messages().show(notice_title(), error);
}

} // namespace

w_help_type::w_help_type(host_context& context)
  : host_window(u"w_help_type"_s, context)
{
    set_title(u"vorden需求问答"_s);
    set_design_geometry(0, 0, 3072, 1616);
    set_frame_style({ .maximize = false, .resizable = false });
    set_icon(u"Window!"_s);
    setWindowIcon(resources::picture(u"Window!"_s));
    const QFont song = look::font(u"宋体"_s, 9);

    cb_1 = add<cb_control>(u"cb_1"_s, u"提交(&T)"_s);
    cb_1->move(0, 0);
    cb_1->resize(274, 92);
    cb_1->set_tab_order(30);
    cb_1->button()->setFont(song);
    cb_1->on_clicked = [this] { cb_1_clicked(); };

    ddlb_1 = add<ddlb_control>(u"ddlb_1"_s, true);
    ddlb_1->move(293, 0);
    ddlb_1->resize(1961, 92); // the box itself; its list drops down to 572
    ddlb_1->set_tab_order(10);
    ddlb_1->box()->setFont(song);
    // The height is given in design units, while Qt's view expects pixels.
    ddlb_1->box()->view()->setMaximumHeight(units::to_px_y(572));
    ddlb_1->box()->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    cb_2 = add<cb_control>(u"cb_2"_s, u"刷新(&R)"_s);
    cb_2->move(2277, 0);
    cb_2->resize(279, 92);
    cb_2->set_tab_order(40);
    cb_2->button()->setFont(song);
    cb_2->on_clicked = [this] { wf_init(); }; // a failed refresh keeps what is shown

    mle_1 = add<mle_control>(u"mle_1"_s);
    mle_1->move(0, 96);
    mle_1->resize(489, 156);
    mle_1->set_tab_order(20);
    mle_1->set_font(song);
    mle_1->set_colors(mle_1->edit()->palette().color(QPalette::Text), look::button_face());
    mle_1->edit()->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    dw_1 = add<dw_control>(u"dw_1"_s);
    dw_1->move(0, 256);
    dw_1->resize(3017, 656);
    dw_1->set_tab_order(60);
    dw_1->set_dataobject(&d_help_type_type());
    // The list works on dw_1's own grid, so it is created after the control and then set as its
    // presentation.
    list_ = new help_type_list(dw_1->data());
    dw_1->set_presentation(list_);

    dw_2 = add<dw_control>(u"dw_2"_s);
    dw_2->set_visible(false);
}

void w_help_type::on_open()
{
    host().host().centerwindowx(*this);
    // 0 means that there was no connection. A failed read returns 1 and leaves the window open.
    if (wf_init() == 0)
        close_window();
}

int w_help_type::wf_init()
{
    db_action action(host(), system_database_section, connection_failure_text());
    if (!action.connected())
        return 0;
    dw_2->set_dataobject(&d_help_type_code());
    dw_2->data().set_transaction(&action.sqlca());
    const long questions = dw_2->data().retrieve();
    long listed = -1;
    if (questions >= 0) {
        dw_1->set_dataobject(&d_help_type_type());
        dw_1->data().set_transaction(&action.sqlca());
        listed = dw_1->data().retrieve();
    }
    if (questions < 0 || listed < 0) {
        // Connected but not read: the window stays, and the drop-down keeps its texts.
        const QString error = questions < 0 ? dw_2->data().last_error() : dw_1->data().last_error();
        finish_read(action);
        show_failure(error);
        return 1;
    }
    fill_questions();
    finish_read(action);
    return 1;
}

void w_help_type::fill_questions()
{
    // Deleting item 1 moves the rest up, so repeating it ii_row times removes them all. With three
    // items, deleting 1, then 2, would already skip one.
    for (long i = 0; i < ii_row; ++i)
        ddlb_1->delete_item(1);
    ii_row = 0;
    const grid& codes = dw_2->data();
    for (long i = 1; i <= codes.row_count(); ++i) {
        ddlb_1->insert_item(codes.text(i, help_type_code_column::help_id), int(i));
        // Kept equal to the number of items inserted, since the next fill deletes exactly that
        // many.
        ii_row = i;
    }
}

void w_help_type::cb_1_clicked()
{
    const QString question = ddlb_1->text();
    const QString content = mle_1->text();
    if (!help_type_can_submit(question, content))
        return;
    status stored = ok_status();
    {
        db_action action(host(), system_database_section, connection_failure_text());
        if (!action.connected())
            return;
        stored = store_entry(action.sqlca(), question, content);
        if (stored)
            stored = action.commit();
        if (stored)
            (void)action.finish(); // committed: the disconnection has nothing left to lose
        // Otherwise the action rolls back: nothing of a failed entry stays behind.
    }
    if (!stored)
        show_failure(stored.error());
}

status w_help_type::store_entry(transaction& sqlca, const QString& question, const QString& content)
{
    using col = help_type_input_column;
    grid& input = dw_2->data();
    dw_2->set_dataobject(&d_help_type_input());
    input.set_transaction(&sqlca);
    const long existing = input.retrieve({ help_type_cut_question(question) });
    if (existing < 0)
        return fail(input.last_error());
    const long r = input.insert_row(0);
    const bound_sql time = helpdesk_sql::server_time(sqlca.sql_dialect());
    const auto now = sqlca.select_row(time.sql, time.values);
    if (!now)
        return fail(now.error());
    const QDateTime server_time = now->has_value() ? help_type_time_value((*now)->value(0)) : QDateTime();
    if (!server_time.isValid())
        return fail(u"没能读到服务器时间！"_s);
    std::optional<QDateTime> first_put_time;
    if (existing > 0)
        first_put_time = help_type_time_value(input.item(1, col::help_put_time));
    const host_text& cadre_code = host().cadre_code;
    const help_type_entry e = help_type_new_entry(question, content, text_of(cadre_code), first_put_time, server_time);
    input.set_item(r, col::help_id, e.help_id);
    input.set_item(r, col::help_put_time, e.help_put_time);
    input.set_item(r, col::help_put_cadre, cadre_code ? QVariant(e.help_put_cadre) : QVariant());
    input.set_item(r, col::help_answer_time, e.help_answer_time);
    input.set_item(r, col::help_answer, e.help_answer);
    return input.store();
}

void w_help_type::on_resize()
{
    // dw_1 is created after the other four controls used here, so once it is set they all exist.
    if (!dw_1)
        return; // still being built
    help_type_layout l;
    l.cb_1_x = cb_1->x();
    l.ddlb_1_x = ddlb_1->x();
    l.cb_2_x = cb_2->x();
    l.cb_2_width = cb_2->width();
    l.mle_1_x = mle_1->x();
    l.dw_1_x = dw_1->x();
    l.dw_1_y = dw_1->y();
    // Works from the current positions, and the results are written back to the controls, so the
    // next resize starts from them.
    l = help_type_resized(l, workspace_width(), workspace_height());
    dw_1->resize(l.dw_1_width, l.dw_1_height);
    mle_1->set_width(l.mle_1_width);
    cb_2->set_x(l.cb_2_x);
    ddlb_1->set_x(l.ddlb_1_x);
    cb_1->set_x(l.cb_1_x);
}

QJsonValue w_help_type::instance_var(const QString& name) const
{
    if (name == u"ii_row")
        return QJsonValue(qint64(ii_row));
    return library_window::instance_var(name);
}

} // namespace zr
