#pragma once

#include "platform/core/data_object.h"

namespace zr {

// The whole catalogue, read-only: every row of `sql_type` with two working columns for the rebuild. The description
// (sql_no) is left out, null in every row: it is most of a row's bytes, and the details box and find read it from the
// table (catalogue_sql::entry_description, descriptions) when they need it.
const data_object& d_vorden_tool();
// The one row of d_vorden_tool named by its argument, with the same columns: what a retrieval of the whole catalogue
// holds of it.
const data_object& d_vorden_tool_entry();

// Column numbers of d_vorden_tool; the handlers address the grid by number.
namespace vorden_tool_col {
inline constexpr int sql_id = 1;
inline constexpr int parenid = 2;
inline constexpr int sql_qx_nr = 3;
inline constexpr int sql_user = 4;
inline constexpr int sql_branch = 5;
inline constexpr int sql_date = 6;
inline constexpr int order_key = 7;   // compute_0007
inline constexpr int item_handle = 8; // compute_0008
inline constexpr int sql_nono = 9;
inline constexpr int sql_no = 10;
inline constexpr int sql_qx = 11;
} // namespace vorden_tool_col

} // namespace zr
