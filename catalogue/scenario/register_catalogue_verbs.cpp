/*
 * Joins the four groups of catalogue scenario verbs into one registration call.
 */
#include "catalogue/scenario/register_catalogue_verbs.h"

namespace zr {

void register_catalogue_verbs(scenario_verb_registry& verbs)
{
    add_catalogue_verbs(verbs);
    add_journal_verbs(verbs);
    add_bin_verbs(verbs);
    add_drag_verbs(verbs);
}

} // namespace zr
