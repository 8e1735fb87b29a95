/*
 * Passes the general registration call on to the help desk's own verbs.
 */
#include "helpdesk/scenario/register_helpdesk_verbs.h"

namespace zr {

void register_helpdesk_verbs(scenario_verb_registry& verbs)
{
    add_helpdesk_verbs(verbs);
}

} // namespace zr
