#include "helpdesk/windows/w_help_version.h"

#include "helpdesk/logic/help_version_data.h"
#include "helpdesk/logic/help_version_rules.h"
#include "helpdesk/windows/help_version_view.h"
#include "host/connection_steps.h"
#include "host/db_action.h"
#include "host/host_components.h"
#include "platform/core/settings_keys.h"
#include "platform/ui/services.h"

using namespace Qt::StringLiterals;

namespace zr {

namespace {

QString connection_failed_text()
{
    return u"没能与网络数据库联接上！"_s;
}

QVariant host_variant(const host_text& v)
{
    return v ? QVariant(*v) : QVariant();
}

} // namespace

w_help_version::w_help_version(host_context& context)
  : host_window(u"w_help_version"_s, context)
{
    set_title(u"系统简介"_s);
    set_design_geometry(0, 0, 2542, 1488);
    set_frame_style({ .maximize = false, .resizable = false });
    set_icon(u"Window!"_s);
    dw_1 = add<dw_control>(u"dw_1"_s);
    dw_1->move(0, 0);
    dw_1->resize(2519, 1340);
    dw_2 = add<dw_control>(u"dw_2"_s);
    dw_2->set_visible(false);
}

void w_help_version::on_open()
{
    host_context& h = host();
    h.host().centerwindowx(*this);
    db_action action(h, system_database_section, connection_failed_text(), db_action::wait_window_use::none);
    if (!action.connected()) {
        close_window();
        return;
    }
    const bool editing = shows_editing_view(host_variant(h.dg_right_00));
    dw_1->set_dataobject(editing ? &d_help_version_sys() : &d_help_version());
    grid& versions = dw_1->data();
    versions.set_transaction(&action.sqlca());
    const long rows = versions.retrieve({ host_variant(h.typeid_) });
    const QString error = versions.last_error();
    finish_read(action);
    if (rows < 0)
        app_messages().show(failure_title(error), u"没能读出版本记录！"_s);
    order_newest_first(versions);
    view_ = new help_version_view(versions, editing, host_variant(h.typeid_));
    dw_1->set_presentation(view_);
}

void w_help_version::on_close()
{
    // A window that could not load its rows when it opened has nothing to store.
    if (!stores_on_close(host_variant(host().dg_right_00)) || !dw_1->data().dataobject())
        return;
    status stored = ok_status();
    {
        db_action action(host(), system_database_section, connection_failed_text());
        if (!action.connected())
            return;
        grid& versions = dw_1->data();
        versions.set_transaction(&action.sqlca());
        if (!versions.has_changes()) {
            finish_read(action);
            return;
        }
        // The disconnection commits what the store wrote, so its failure loses the edits too. A store that stops
        // half way must not leave the rows it did write: the action rolls them back.
        stored = versions.store();
        if (stored)
            stored = action.finish();
    }
    if (!stored)
        app_messages().show(failure_title(stored.error()), u"没能保存版本记录！"_s);
}

} // namespace zr
