#pragma once

namespace zr {

struct feature_registry;

// Adds the navigator window.
void register_navigator(feature_registry& features);

} // namespace zr
