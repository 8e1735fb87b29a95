#pragma once

#include "platform/data_object.h"

namespace zr {

// The catalogue's folders with their task-menu codes: sql_id, parenid, sql_qx_nr, sql_no, sql_qx, sql_nono.
// Column 5 is a working column: the navigator overwrites it with each folder's path.
const data_object& d_main_tool();

} // namespace zr
