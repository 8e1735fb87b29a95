/*
 * Shows the version records and, for users with the right to edit, writes their changes back when
 * the window closes. The database is connected only while reading in on_open and again while
 * storing in on_close; in between, edits live in the grid of dw_1. The value dg_right_00 decides
 * both which view opens and whether closing stores.
 */
#include "helpdesk/w_help_version.h"

#include "helpdesk/help_version_rules.h"
#include "helpdesk/help_version_view.h"
#include "host/connection_steps.h"
#include "host/host_components.h"
#include "platform/services.h"

using namespace Qt::StringLiterals;

namespace zr {

namespace {

const char* const connection_failed_text = "没能与网络数据库联接上！";
const char* const retrieve_failed_text = "没能读出版本记录！";
const char* const store_failed_text = "没能保存版本记录！";

// An unset host text becomes a null QVariant, so the rules and the query can tell it from an empty
// string.
QVariant host_variant(const host_text& v)
{
    return v ? QVariant(*v) : QVariant();
}

} // namespace

w_help_version::w_help_version(host_context& context)
  : host_window(QStringLiteral("w_help_version"), context)
{
    set_title(u"系统简介"_s);
    set_design_geometry(0, 0, 2542, 1488);
    set_frame_style({ .maximize = false, .resizable = false });
    set_icon(u"Window!"_s);
    dw_1 = add<dw_control>(QStringLiteral("dw_1"));
    dw_1->move(0, 0);
    dw_1->resize(2519, 1340);
    dw_2 = add<dw_control>(QStringLiteral("dw_2"));
    dw_2->set_visible(false);
}

void w_help_version::on_open()
{
    host_context& h = host();
    h.host().centerwindowx(*this);
    if (!connect_sqlca(host(), QStringLiteral("TThisdata"), QString::fromUtf8(connection_failed_text), false)) {
        close_window();
        return;
    }
    const bool editing = shows_editing_view(host_variant(h.dg_right_00));
    // Set only once the connection stands. If connecting fails, dw_1 keeps no dataobject, and
    // on_close uses that to skip storing.
    dw_1->set_dataobject(editing ? &d_help_version_sys() : &d_help_version());
    grid& versions = dw_1->data();
    versions.set_transaction(&h.sqlca);
    const long rows = versions.retrieve({ host_variant(h.typeid_) });
    // Read before the disconnect, so the text still belongs to the retrieve when the message title
    // is chosen from it.
    const QString error = versions.last_error();
    (void)h.sqlca.disconnect();
    if (rows < 0)
        app_messages().show(failure_title(error), QString::fromUtf8(retrieve_failed_text));
    // Sorted before the view is built on the same grid, so the view starts from the final row
    // order.
    order_newest_first(versions);
    view_ = new help_version_view(versions, editing, host_variant(h.typeid_));
    dw_1->set_presentation(view_);
}

void w_help_version::on_close()
{
    host_context& h = host();
    // A window that could not load its rows when it opened has nothing to store.
    if (!stores_on_close(host_variant(h.dg_right_00)) || !dw_1->data().dataobject())
        return;
    h.host().w_wait().open();
    if (!connect_sqlca(host(), QStringLiteral("TThisdata"), QString::fromUtf8(connection_failed_text), true))
        return;
    grid& versions = dw_1->data();
    // The connection used for reading was closed in on_open, so the grid is attached again to the
    // newly connected transaction before it stores.
    versions.set_transaction(&h.sqlca);
    if (versions.has_changes()) {
        // A store that stops half way must not leave the rows it did write: disconnecting would commit them.
        if (const status stored = versions.store(); !stored) {
            (void)h.sqlca.rollback();
            (void)h.sqlca.disconnect();
            h.host().w_wait().close();
            app_messages().show(failure_title(stored.error()), QString::fromUtf8(store_failed_text));
            return;
        }
    }
    (void)h.sqlca.disconnect();
    h.host().w_wait().close();
}

} // namespace zr
