#pragma once

#include "platform/core/raw_cell.h"
#include "platform/core/result.h"
#include "platform/core/typed_binds.h"

#include <QSqlDatabase>

#include <optional>

namespace zr {

// Reads a query's rows over the connection's own libpq handle, in one round trip, handing each row's cells over
// raw. Empty when that is not the way for this query (a build without libpq, not an open QPSQL connection, bound
// values, a query of the driver still handing over its rows on the connection, result types the driver would turn
// into other values than text and numbers): the caller reads through the driver then, as before. A failure carries
// the server's text in the words of the driver.
std::optional<result<long>> read_postgresql(const QSqlDatabase& db,
                                            const QString& sql,
                                            const QVariantList& binds,
                                            int columns,
                                            const cell_reader& row);

// The same for a query with bound values whose types the caller names: each goes to the server as text of its
// type, in the same round trip, and the "?" placeholders become the server's numbered ones. Empty as above, or when
// the values and their types do not match the placeholders.
std::optional<result<long>> read_postgresql(const QSqlDatabase& db,
                                            const QString& sql,
                                            const typed_binds& binds,
                                            int columns,
                                            const cell_reader& row);

// Every row of a query with typed values, read through a cursor of the open transaction chunk rows a round trip:
// one statement and one snapshot however many chunks, and the server reads the next chunk while the rows of one are
// handed over. Empty as above, or outside a transaction; the number of rows.
std::optional<result<long long>> read_postgresql_cursor(const QSqlDatabase& db,
                                                        const QString& sql,
                                                        const typed_binds& binds,
                                                        long chunk,
                                                        int columns,
                                                        const cell_reader& row);

} // namespace zr
