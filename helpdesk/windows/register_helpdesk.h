#pragma once

#include "host/host_commands.h"

namespace zr {

struct feature_registry;

// Adds the help desk's windows and `vorden sessions`.
void register_helpdesk(feature_registry& features);

// What it adds, each beside the code it drives.
host_command sessions_command();

} // namespace zr
