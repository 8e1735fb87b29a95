#pragma once

#include "host/host_commands.h"
#include "host/scenario_verbs.h"
#include "host/window_registry.h"

namespace zr {

// What the features bring to the host: their windows, their scenario verbs and their commands of `vorden COMMAND`.
// Each feature adds all three in one function, register_<feature>(feature_registry&), which the library calls.
struct feature_registry
{
    window_registry windows;
    scenario_verb_registry verbs;
    host_command_registry commands;
};

} // namespace zr
