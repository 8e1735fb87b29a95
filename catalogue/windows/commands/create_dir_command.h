#pragma once

namespace zr {

class m_vorden_tool;
struct command_record;

// "创建决策夹(&F)": asks for a folder's name and rights in w_vorden_tool_create_dir and adds the folder below the
// right-clicked one.
void create_dir_command(m_vorden_tool& menu, const command_record& record);

} // namespace zr
