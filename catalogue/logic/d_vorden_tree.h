#pragma once

#include "platform/core/data_object.h"

namespace zr {

// Every task-menu folder of the catalogue, for renumbering their codes.
const data_object& d_vorden_tree();

} // namespace zr
