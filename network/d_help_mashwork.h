#pragma once

#include "platform/data_object.h"

namespace zr {

// The organisation's own network type: the only sites the monitor reads ("临澜市地方税务局").
extern const char* const organisation_network;

// The network sites of one network type whose remark matches the rights pattern, ascending by sx: meshwork_type,
// id, id_name, parent_name, join_typ, no, sx. Arguments idd (the network type) and qx (the pattern).
const data_object& d_help_mashwork();

} // namespace zr
