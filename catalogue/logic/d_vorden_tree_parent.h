#pragma once

#include "platform/core/data_object.h"

namespace zr {

// The task-menu folders below one parent (argument `idd`), ascending by code: neighbouring rows are neighbouring
// siblings in task-menu order.
const data_object& d_vorden_tree_parent();

} // namespace zr
