#pragma once

#include "platform/core/sql_dialect.h"
#include "platform/core/sql_statement.h"

// The statements the navigator sends besides its data object's retrieval, for one dialect each.
namespace zr::navigator_sql {

// The organisation's name as `report_version` keeps it under the number "单位"; one column.
bound_sql system_name(dialect d);

} // namespace zr::navigator_sql
