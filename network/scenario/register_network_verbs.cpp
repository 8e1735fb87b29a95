/*
 * Fills one registry with the monitor's verbs, then the history window's.
 */
#include "network/scenario/register_network_verbs.h"

namespace zr {

void register_network_verbs(scenario_verb_registry& verbs)
{
    add_network_verbs(verbs);
    add_history_verbs(verbs);
}

} // namespace zr
