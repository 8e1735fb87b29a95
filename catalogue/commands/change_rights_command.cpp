/*
 * Asks for new rights for the menu's entry, writes them to the database and then updates the open
 * grid in place, without a rebuild. Choosing nothing, or the same rights, ends it before
 * connecting.
 */
#include "catalogue/commands/change_rights_command.h"

#include "catalogue/command_steps.h"
#include "catalogue/commands/command_ending.h"
#include "catalogue/m_vorden_tool.h"
#include "catalogue/w_vorden_tool.h"
#include "host/host_components.h"
#include "host/host_context.h"
#include "platform/dw_control.h"

using namespace Qt::StringLiterals;

namespace zr {

void change_rights_command(m_vorden_tool& menu)
{
    w_vorden_tool* window = m_vorden_tool::window();
    if (!window)
        return;
    const std::optional<QString> chosen = host().host().w_tool_right(menu.qx);
    if (!chosen || *chosen == menu.qx)
        return;
    wait_start();
    if (!connect_step())
        return;
    const write_outcome o = change_entry_rights(host().sqlca, menu.id, *chosen);
    // end_command() disconnects, closes the wait window and tells the user, so this branch must
    // not repeat those steps.
    if (o.end != write_end::done) {
        end_command(o, menu.id);
        return;
    }
    (void)disconnect_step();
    // Only a committed change reaches the grid, so the next click shows what the table holds.
    window->dw_1->data().set_item(menu.i, u"sql_qx_nr"_s, *chosen);
    wait_end();
}

} // namespace zr
