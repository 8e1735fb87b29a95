#pragma once

#include "host/host_commands.h"
#include "host/scenario_verbs.h"

namespace zr {

struct feature_registry;

// Adds the catalogue window and its trash, the scenario verbs of the catalogue and its journal, and `vorden log`.
void register_catalogue(feature_registry& features);

// What it adds, each beside the code it drives.
host_command log_command();

} // namespace zr
