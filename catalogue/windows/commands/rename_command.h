#pragma once

namespace zr {

class m_vorden_tool;
struct command_record;

// "重命名(&M)": gives the right-clicked entry the name the user types, keeping a query entry's kind suffix; its
// children and design rows follow.
void rename_command(m_vorden_tool& menu, const command_record& record);

} // namespace zr
