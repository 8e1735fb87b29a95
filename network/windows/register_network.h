#pragma once

#include "host/database_upgrades.h"
#include "host/host_commands.h"

namespace zr {

struct feature_registry;

// Adds the network monitor and a site's history, `vorden ping`, `vorden monitor`, `vorden availability` and
// `vorden maintenance`, and init-db's making of the availability rollup.
void register_network(feature_registry& features);

// What it adds, each beside the code it drives.
host_command ping_command();
host_command monitor_command();
host_command availability_command();
host_command maintenance_command();
host_command events_command();
host_command ack_command();
host_command problems_command();
database_upgrade history_rollup_upgrade();

} // namespace zr
