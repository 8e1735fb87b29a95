#pragma once

namespace zr {

class m_vorden_tool;
struct command_record;

// "创建任务菜单(&C)": asks for a task-menu folder's name in w_vorden_tool_create_m, adds it below the right-clicked
// folder and renumbers every task-menu folder of the catalogue in tree order.
void create_menu_command(m_vorden_tool& menu, const command_record& record);

} // namespace zr
