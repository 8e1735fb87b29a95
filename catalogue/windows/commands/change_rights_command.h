#pragma once

namespace zr {

class m_vorden_tool;

// "更改权限(&R)": stores the rights string edited in the host's rights window and patches the catalogue grid; names
// and parents do not change, so the tree stays as it is.
void change_rights_command(m_vorden_tool& menu);

} // namespace zr
