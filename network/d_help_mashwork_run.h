#pragma once

#include "platform/data_object.h"

namespace zr {

// The result grid of a ping run: the named site (unless it is the top of the network) and its direct children,
// ascending by sx. Columns id_name, join_typ, compute_0003 (quality), compute_0004 (score), compute_0005 (status),
// parent_name, id, no, sx; the three computed ones come back empty. Arguments id (the network type), id_name (the
// site's name) and qx (the rights pattern).
const data_object& d_help_mashwork_run();

// The columns in the order the grid shows them, as column numbers.
std::vector<int> d_help_mashwork_run_display();

} // namespace zr
