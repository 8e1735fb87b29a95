#include "catalogue/commands/move_menu_command.h"

#include "catalogue/catalogue_names.h"
#include "catalogue/command_steps.h"
#include "catalogue/commands/command_ending.h"
#include "catalogue/d_vorden_tree_parent.h"
#include "catalogue/m_vorden_tool.h"
#include "catalogue/w_vorden_tool.h"
#include "host/host_context.h"
#include "platform/dw_control.h"

namespace zr {

void move_menu_command(m_vorden_tool& menu, move_direction direction)
{
    w_vorden_tool* window = m_vorden_tool::window();
    if (!window || !is_folder(menu.lx))
        return;
    wait_start();
    if (!connect_step())
        return;
    const write_outcome o =
      move_task_menu(host().sqlca, window->dw_2->data(), d_vorden_tree_parent(), menu.pid, menu.id, direction);
    end_command(o, menu.id);
}

} // namespace zr
