#pragma once

#include "host/scenario_verbs.h"

namespace zr {

// Adds the catalogue's and its journal's scenario verbs; vorden-scenario calls it for each feature it is built with.
void register_catalogue_verbs(scenario_verb_registry& verbs);

// What it adds, each beside the windows it drives.
void add_catalogue_verbs(scenario_verb_registry& verbs);
void add_journal_verbs(scenario_verb_registry& verbs);
void add_bin_verbs(scenario_verb_registry& verbs);
void add_drag_verbs(scenario_verb_registry& verbs);

} // namespace zr
