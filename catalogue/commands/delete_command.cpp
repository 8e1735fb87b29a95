#include "catalogue/commands/delete_command.h"

#include "catalogue/catalogue_action.h"
#include "catalogue/catalogue_names.h"
#include "catalogue/commands/command_ending.h"
#include "catalogue/m_vorden_tool.h"
#include "catalogue/w_vorden_tool.h"

namespace zr {

void delete_command(m_vorden_tool& menu)
{
    w_vorden_tool& window = menu.window();
    catalogue_action action(window.host());
    if (!action.connected())
        return;
    // The grid still holds the row as loaded before the deletion.
    const QString parent = window.parent_of(menu.i);
    const write_outcome o = delete_entry(action.sqlca(), menu.id, is_folder(menu.lx));
    end_command(action, window, o, parent);
}

} // namespace zr
