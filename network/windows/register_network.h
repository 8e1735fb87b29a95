#pragma once

#include "host/host_commands.h"

namespace zr {

struct feature_registry;

// Adds the network monitor and a site's history, and `vorden ping`, `vorden monitor`, `vorden availability` and
// `vorden maintenance`.
void register_network(feature_registry& features);

// What it adds, each beside the code it drives.
host_command ping_command();
host_command monitor_command();
host_command availability_command();
host_command maintenance_command();

} // namespace zr
