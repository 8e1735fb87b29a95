#include "catalogue/windows/commands/change_rights_command.h"

#include "catalogue/logic/commands/catalogue_changes.h"
#include "catalogue/logic/commands/catalogue_checks.h"
#include "catalogue/windows/catalogue_action.h"
#include "catalogue/windows/commands/command_ending.h"
#include "catalogue/windows/commands/undo_command.h"
#include "catalogue/windows/m_vorden_tool.h"
#include "catalogue/windows/w_vorden_tool.h"
#include "host/change_notices.h"
#include "host/host_components.h"

using namespace Qt::StringLiterals;

namespace zr {

void change_rights_command(m_vorden_tool& menu, const command_record& record)
{
    w_vorden_tool& window = menu.window();
    host_context& h = window.host();
    const std::optional<QString> chosen = h.host().w_tool_right(menu.qx);
    if (!chosen || *chosen == menu.qx)
        return;
    catalogue_action action(h);
    if (!action.connected())
        return;
    write_outcome o = check_catalogue(action.sqlca(), { entry_exists(menu.id) });
    if (o.end == write_end::done)
        o = change_entry_rights(action.sqlca(), menu.id, *chosen, record);
    const data_change change = rights_change(menu.id, *chosen);
    if (o.end != write_end::done) {
        end_command(action, window, o, { .change = change, .reveal = menu.id });
        return;
    }
    // The change was committed, its log row with it: the window's own.
    window.note_own_change();
    // Disconnecting has nothing of it left to commit.
    (void)action.finish();
    // Only a committed change reaches the grid, so the next click shows what the table holds.
    window.set_rights(menu.i, *chosen);
    announce_change(h, change);
    report_done(o, u"已修改 %1 的权限"_s.arg(menu.id));
    remember_done(window, o, change_of(catalogue_command::rights, menu.id, menu.qx, *chosen));
}

} // namespace zr
