#pragma once

#include "platform/core/data_object.h"

namespace zr {

// The catalogue's folders with their task-menu codes: sql_id, parenid, sql_qx_nr, sql_no, sql_qx, sql_nono.
const data_object& d_main_tool();
// The table d_main_tool reads, and the `sql_qx` of the rows it reads (folders whose code begins with "L").
QString main_tool_table();
QString main_tool_folder_kind();

// Columns of d_main_tool, as the grid numbers them.
struct main_tool_column
{
    static constexpr int sql_id = 1;
    static constexpr int parenid = 2;
    static constexpr int sql_qx_nr = 3;
    static constexpr int sql_no = 4;
    static constexpr int sql_qx = 5;
    static constexpr int sql_nono = 6;
    // A working column: every row is a folder, so the navigator overwrites sql_qx with the folder's path.
    static constexpr int path = sql_qx;
};

} // namespace zr
