#pragma once

#include "platform/core/result.h"
#include "platform/core/raw_cell.h"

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

} // namespace zr
