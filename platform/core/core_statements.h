#pragma once

#include <QString>
#include <QStringList>

// The fixed statements of the runtime layer itself, as against those it makes from a data object (grid_statements.h)
// or from a table's columns (bulk_writer.h).
namespace zr::core_sql {

// SQLite: the connection's transaction, begun deferred, begun again so that it takes the write lock at once.
QStringList sqlite_write_lock();

// PostgreSQL's cursors, by which a big result is read a chunk at a time inside the open transaction: declared for
// a query, fetched rows at a time, closed.
QString declare_cursor(const QString& cursor, const QString& query);
QString fetch_forward(const QString& cursor, long long rows);
QString close_cursor(const QString& cursor);

} // namespace zr::core_sql
