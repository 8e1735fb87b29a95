#pragma once

#include <QString>

namespace zr {

class m_vorden_tool;

// The one place the command items of the catalogue menu hand over to: runs the command of item_name ("m_m",
// "m_r", "m_d", "m_t", "m_p", "m_f", "m_c", "m_u", "m_o") with the menu's context, inside the pop-up call.
void run_command(m_vorden_tool& menu, const QString& item_name);

} // namespace zr
