#pragma once

namespace zr {

class m_vorden_tool;
struct command_record;

// "删除(&D)": removes the right-clicked entry's row and, for a query entry, its design rows; no question is asked.
void delete_command(m_vorden_tool& menu, const command_record& record);

} // namespace zr
