#pragma once

#include "platform/core/raw_cell.h"
#include "platform/core/result.h"

#include <QSqlDatabase>

#include <optional>

struct sqlite3_stmt;

namespace zr {

// The cell at column of the statement's current row, as it stands in SQLite (its bytes until the next step).
void sqlite_cell(sqlite3_stmt* statement, int column, raw_cell* cell);

// Reads a query's rows straight from the SQLite handle of a connection made with Qt's own SQLite driver, without a
// driver's cells in between; binds are the values as they are bound. Empty when the connection is not SQLite's or
// the statement does not prepare: the driver's way then runs it and tells its error as it always has.
std::optional<result<long>> read_sqlite(const QSqlDatabase& db,
                                        const QString& sql,
                                        const QVariantList& binds,
                                        int columns,
                                        const cell_reader& row);

} // namespace zr
