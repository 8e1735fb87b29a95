#pragma once

#include "catalogue/logic/catalogue_commands.h"

namespace zr {

class m_vorden_tool;

// The one place the command items of the catalogue menu hand over to: runs the command with the menu's context,
// inside the pop-up call, with its record for the log.
void run_command(m_vorden_tool& menu, catalogue_command command);

} // namespace zr
