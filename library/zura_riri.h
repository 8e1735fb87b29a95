#pragma once

#include "host/feature_registry.h"

namespace zr {

// The library's one entry point: adds every built feature's windows, scenario verbs and commands to the host's
// registries, each feature through its own register function.
void register_library(feature_registry& features);

} // namespace zr
