#pragma once

namespace zr {

class m_vorden_tool;
struct command_record;

// "剪切(&T)": records the right-clicked entry and its parent in the catalogue window; nothing else.
void cut_command(m_vorden_tool& menu);
// "粘贴(&P)": hangs the entry last cut below the right-clicked folder, unless that folder is where the record says it
// is, or lies inside it.
void paste_command(m_vorden_tool& menu, const command_record& record);

} // namespace zr
