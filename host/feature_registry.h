#pragma once

#include "host/database_upgrades.h"
#include "host/host_commands.h"
#include "host/scenario_verbs.h"
#include "host/window_registry.h"

namespace zr {

// What the features bring to the host: their windows, their scenario verbs, their commands of `vorden COMMAND` and
// their work for `vorden init-db`. Each feature adds them in one function, register_<feature>(feature_registry&),
// which the library calls.
struct feature_registry
{
    window_registry windows;
    scenario_verb_registry verbs;
    host_command_registry commands;
    database_upgrade_registry upgrades;
};

} // namespace zr
