/*
 * Registers the features chosen at build time. Each ZR_WITH_ macro guards both a feature's header
 * and its call, so a feature left out needs neither its declarations nor its code here.
 */
#include "library/zura_riri.h"

#ifdef ZR_WITH_CATALOGUE
#include "catalogue/windows/register_catalogue.h"
#endif
#ifdef ZR_WITH_NAVIGATOR
#include "navigator/windows/register_navigator.h"
#endif
#ifdef ZR_WITH_NETWORK
#include "network/windows/register_network.h"
#endif
#ifdef ZR_WITH_HELPDESK
#include "helpdesk/windows/register_helpdesk.h"
#endif

namespace zr {

void register_library(feature_registry& features)
{
#ifdef ZR_WITH_CATALOGUE
    register_catalogue(features);
#endif
#ifdef ZR_WITH_NAVIGATOR
    register_navigator(features);
#endif
#ifdef ZR_WITH_NETWORK
    register_network(features);
#endif
#ifdef ZR_WITH_HELPDESK
    register_helpdesk(features);
#endif
    (void)features;
}

} // namespace zr
