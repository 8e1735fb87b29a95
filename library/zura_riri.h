#pragma once

#include "host/window_registry.h"

namespace zr {

// The library's one entry point: makes every window and dialog of the library known to the host by class name.
void register_library_windows(window_registry& registry);

} // namespace zr
