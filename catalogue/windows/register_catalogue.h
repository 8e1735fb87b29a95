#pragma once

#include "host/host_commands.h"

namespace zr {

struct feature_registry;

// Adds the catalogue window and its trash, and `vorden log`.
void register_catalogue(feature_registry& features);

// What it adds, each beside the code it drives.
host_command log_command();

} // namespace zr
