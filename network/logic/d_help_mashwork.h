#pragma once

#include "platform/core/data_object.h"

#include <QString>

namespace zr {

// The organisation's own network type: the only sites the monitor reads ("临澜市地方税务局").
QString organisation_network();

// The network sites of one network type whose remark matches the rights pattern, ascending by sx: meshwork_type,
// id, id_name, parent_name, join_typ, no, sx. Arguments idd (the network type) and qx (the pattern).
const data_object& d_help_mashwork();

// Columns of d_help_mashwork, as the grid numbers them.
struct meshwork_column
{
    static constexpr int meshwork_type = 1;
    static constexpr int id = 2;
    static constexpr int id_name = 3;
    static constexpr int parent_name = 4;
    static constexpr int join_typ = 5;
    static constexpr int no = 6;
    static constexpr int sx = 7;
};

} // namespace zr
