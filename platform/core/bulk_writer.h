#pragma once

#include "platform/core/raw_cell.h"
#include "platform/core/result.h"

#include <QSqlDatabase>
#include <QStringList>

#include <memory>
#include <vector>

namespace zr {

// Writes the rows of one table the way its engine loads rows fastest, inside the connection's open transaction:
// PostgreSQL through COPY FROM STDIN on the driver's own libpq session, SQLite through one prepared insert reused
// for every row. A writer dropped before finish() leaves the session usable, its rows not loaded (a PostgreSQL
// transaction is then failed: the caller rolls back).
class bulk_writer
{
public:
    virtual ~bulk_writer() = default;
    // One row, a cell per column in the order the writer was opened with.
    virtual status add(const raw_cell* cells) = 0;
    // Sends what is still buffered; how the server took the rows.
    virtual status finish() = 0;
};

// The columns a writer fills; binary marks the ones that keep bytes (bytea, blob), which take a bytes cell as
// bytes. Other columns take every cell as its text.
struct bulk_columns
{
    QStringList names;
    std::vector<bool> binary;
};

// The statement a writer for table runs, as the seams and the messages see it.
QString bulk_statement(const QSqlDatabase& db, const QString& table, const bulk_columns& columns);

// A writer for table on db; null when the connection has no such way (another driver than QSQLITE or QPSQL, a build
// without libpq, a query of the driver still handing over its rows): the caller inserts through the driver then.
result<std::unique_ptr<bulk_writer>> open_bulk_writer(const QSqlDatabase& db,
                                                      const QString& table,
                                                      const bulk_columns& columns);

} // namespace zr
