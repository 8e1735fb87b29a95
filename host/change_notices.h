#pragma once

#include "host/host_context.h"
#include "platform/core/data_change.h"

namespace zr {

// Tells every open window of the host what a committed change wrote (host_window::data_changed), so that windows
// showing the same data follow each other without knowing of each other.
void announce_change(host_context& h, const data_change& change);

} // namespace zr
