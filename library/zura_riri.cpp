#include "library/zura_riri.h"

namespace zr {

void register_catalogue_windows(window_registry& registry);
void register_navigator_windows(window_registry& registry);
void register_network_windows(window_registry& registry);
void register_helpdesk_windows(window_registry& registry);

void register_library_windows(window_registry& registry)
{
#ifdef ZR_WITH_CATALOGUE
    register_catalogue_windows(registry);
#endif
#ifdef ZR_WITH_NAVIGATOR
    register_navigator_windows(registry);
#endif
#ifdef ZR_WITH_NETWORK
    register_network_windows(registry);
#endif
#ifdef ZR_WITH_HELPDESK
    register_helpdesk_windows(registry);
#endif
    (void)registry;
}

} // namespace zr
