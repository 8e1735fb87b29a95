#pragma once

#include "host/scenario_verbs.h"

namespace zr {

// Adds the help desk's scenario verbs; vorden-scenario calls it for each feature it is built with.
void register_helpdesk_verbs(scenario_verb_registry& verbs);

// What it adds, each beside the windows it drives.
void add_helpdesk_verbs(scenario_verb_registry& verbs);

} // namespace zr
