/*
 * Builds the dialog from one problem record and writes the user's answer to the database. The
 * constructor lays out the controls and fills them from the problem, so an earlier acknowledgement
 * comes up ready to edit. The OK button runs store(), which checks both edits, calls acknowledge()
 * inside a db_action and closes with the id kept in id_. ask_acknowledgement() opens the dialog as
 * a response window and turns its optional result into true or false.
 */
#include "network/windows/w_help_meshwork_ack.h"

#include "host/db_action.h"
#include "host/host_components.h"
#include "host/window_manager.h"
#include "network/logic/event_text.h"
#include "network/logic/maintenance.h"
#include "platform/core/settings_keys.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/look.h"
#include "platform/ui/notice_title.h"
#include "platform/ui/services.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace zr {

w_help_meshwork_ack::w_help_meshwork_ack(host_context& context, const current_problem& problem)
  : host_window(u"w_help_meshwork_ack"_s, context)
  , id_(problem.id)
{
    set_title(u"确认故障"_s);
    set_design_geometry(0, 0, 2100, 800);
    set_background(look::button_face());
    setAutoFillBackground(true);
    auto* st_site = add<st_control>(u"st_site"_s);
    st_site->move(40, 30);
    st_site->resize(2020, 80);
    st_site->label()->setTextFormat(Qt::PlainText); // a site's name is shown as typed, never as markup
    st_site->set_text(
      u"站点：%1 [%2]，已不通 %3"_s.arg(problem.id_name, problem.id, outage_length_text(problem.seconds_down)));
    auto* st_comment = add<st_control>(u"st_comment"_s);
    st_comment->move(40, 170);
    st_comment->resize(300, 80);
    st_comment->set_text(u"说明："_s);
    sle_comment_ = add<sle_control>(u"sle_comment"_s);
    sle_comment_->move(360, 160);
    sle_comment_->resize(1700, 90);
    sle_comment_->set_text(problem.ack_comment);
    auto* st_until = add<st_control>(u"st_until"_s);
    st_until->move(40, 320);
    st_until->resize(300, 80);
    st_until->set_text(u"确认到："_s);
    sle_until_ = add<sle_control>(u"sle_until"_s);
    sle_until_->move(360, 310);
    sle_until_->resize(1700, 90);
    // Wide enough for its hint written out whole.
    sle_until_->edit()->setPlaceholderText(u"留空：直到恢复；或 yyyy-mm-dd hh:mm:ss（服务器时间）"_s);
    // Without an earlier end time the edit stays empty, and store() then passes no end to
    // acknowledge().
    if (problem.ack_until)
        sle_until_->set_text(maintenance_time_text(*problem.ack_until));
    auto* cb_ok = add<cb_control>(u"cb_ok"_s, u"确定(&O)"_s);
    cb_ok->move(1200, 600);
    cb_ok->resize(400, 100);
    cb_ok->on_clicked = [this] { store(); };
    auto* cb_cancel = add<cb_control>(u"cb_cancel"_s, u"取消(&C)"_s);
    cb_cancel->move(1660, 600);
    cb_cancel->resize(400, 100);
    cb_cancel->on_clicked = [this] { close_with_result(std::nullopt); };
}

void w_help_meshwork_ack::on_open()
{
    host().host().centerwindow(*this);
    sle_comment_->edit()->setFocus();
}

void w_help_meshwork_ack::store()
{
    // Both edits are checked before a connection is opened, so a typing mistake costs no database
    // access. A comment of blanks alone trims to nothing and is refused.
    const QString comment = sle_comment_->text().trimmed();
    if (comment.isEmpty()) {
        app_messages().show(notice_title(), u"请写上确认的说明，如“线路抢修中，已报电信”。"_s);
        return;
    }
    std::optional<QDateTime> until;
    if (const QString typed = sle_until_->text().trimmed(); !typed.isEmpty()) {
        until = maintenance_time_value(typed);
        // A text that does not parse is refused here; passed on as no time at all, a mistyped end
        // would turn into an open-ended acknowledgement.
        if (!until->isValid()) {
            app_messages().show(notice_title(),
                                u"请按 yyyy-mm-dd hh:mm:ss 填写确认到的时间（服务器时间），或留空直到恢复。"_s);
            return;
        }
    }
    db_action action(host(), system_database_section, u"没能与数据库联接上，确认没有保存！"_s);
    if (!action.connected())
        return;
    // The outcome is kept and the action finished before any box comes up, so the action is not
    // held open while the user reads.
    const status done = acknowledge(action.sqlca(), id_, comment.toUtf8(), until, text_of(host().cadre_code));
    (void)action.finish();
    if (!done) {
        app_messages().show(notice_title(), u"确认没有保存！\n"_s + done.error());
        return;
    }
    close_with_result(id_);
}

bool ask_acknowledgement(host_context& h, const current_problem& problem)
{
    // Without a window manager no dialog can open, which counts as not acknowledged, just as a
    // cancelled dialog does.
    if (!h.windows)
        return false;
    return h.windows->open_response(std::make_unique<w_help_meshwork_ack>(h, problem), problem.id).has_value();
}

} // namespace zr
