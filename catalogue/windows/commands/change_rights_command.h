#pragma once

namespace zr {

class m_vorden_tool;
struct command_record;

// "更改权限(&R)": stores the rights string edited in the host's rights window and patches the catalogue grid; names
// and parents do not change, so the tree stays as it is.
void change_rights_command(m_vorden_tool& menu, const command_record& record);

} // namespace zr
