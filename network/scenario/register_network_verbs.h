#pragma once

#include "host/scenario_verbs.h"

namespace zr {

// Adds the network monitor's scenario verbs; vorden-scenario calls it for each feature it is built with.
void register_network_verbs(scenario_verb_registry& verbs);

// What it adds, each beside the windows it drives.
void add_network_verbs(scenario_verb_registry& verbs);
// The history window's: files it saves, runs another process stores.
void add_history_verbs(scenario_verb_registry& verbs);

} // namespace zr
