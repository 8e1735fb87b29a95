#pragma once

#include "catalogue/logic/commands/command_rules.h"

namespace zr {

class m_vorden_tool;
struct command_record;

// "任务菜单上提(&U)" and "任务菜单下降(&O)": exchange the right-clicked task-menu folder's code with the code of the
// sibling task-menu folder just before or just after it.
void move_menu_command(m_vorden_tool& menu, move_direction direction, const command_record& record);

} // namespace zr
