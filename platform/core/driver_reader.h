#pragma once

#include "platform/core/raw_cell.h"
#include "platform/core/result.h"

#include <QSqlQuery>

namespace zr {

// Hands over the rows of a query that ran through a driver, each cell made from the driver's value, which goes with
// it (raw_cell::driver_value) and decides the cell exactly as the driver gave it. The number of rows.
result<long> read_driver_rows(QSqlQuery& query, int columns, const cell_reader& row);

} // namespace zr
