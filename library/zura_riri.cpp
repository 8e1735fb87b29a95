#include "library/zura_riri.h"

namespace zr {

void register_catalogue_windows(window_registry& registry);
void register_navigator_windows(window_registry& registry);
void register_network_windows(window_registry& registry);
void register_helpdesk_windows(window_registry& registry);

void register_library_windows(window_registry& registry)
{
    register_catalogue_windows(registry);
    register_navigator_windows(registry);
    register_network_windows(registry);
    register_helpdesk_windows(registry);
}

} // namespace zr
