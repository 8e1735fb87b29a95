#include "host/window_registry.h"

namespace zr {

// Adds this feature's windows to the registry the host opens windows from.
void register_helpdesk_windows(window_registry& registry)
{
    (void)registry;
}

} // namespace zr
