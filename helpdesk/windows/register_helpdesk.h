#pragma once

#include "host/host_commands.h"
#include "host/scenario_verbs.h"

namespace zr {

struct feature_registry;

// Adds the help desk's windows, the scenario verbs of the board and the version window, and `vorden sessions`.
void register_helpdesk(feature_registry& features);

// What it adds, each beside the code it drives.
host_command sessions_command();

} // namespace zr
