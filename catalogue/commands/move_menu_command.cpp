/*
 * Moves a folder in the given direction, turning other entries away before a catalogue_action
 * exists, and passes the write's outcome to end_command.
 */
#include "catalogue/commands/move_menu_command.h"

#include "catalogue/catalogue_action.h"
#include "catalogue/catalogue_names.h"
#include "catalogue/commands/command_ending.h"
#include "catalogue/d_vorden_tree_parent.h"
#include "catalogue/m_vorden_tool.h"
#include "catalogue/w_vorden_tool.h"

namespace zr {

void move_menu_command(m_vorden_tool& menu, move_direction direction)
{
    if (!is_folder(menu.lx))
        return;
    w_vorden_tool& window = menu.window();
    catalogue_action action(window.host());
    if (!action.connected())
        return;
    const write_outcome o =
      move_task_menu(action.sqlca(), window.worker_grid(), d_vorden_tree_parent(), menu.pid, menu.id, direction);
    // A move leaves the name unchanged, so menu.id still identifies the entry afterwards.
    end_command(action, window, o, menu.id);
}

} // namespace zr
