/*
 * Builds statement text and runs nothing; cursor names and queries go in unquoted, so they must
 * already be valid SQL.
 */
#include "platform/core/core_statements.h"

using namespace Qt::StringLiterals;

namespace zr::core_sql {

QStringList sqlite_write_lock()
{
    // The order matters: SQLite refuses BEGIN inside an open transaction, and the rollback drops
    // earlier uncommitted writes.
    return { u"ROLLBACK"_s, u"BEGIN IMMEDIATE"_s };
}

QString declare_cursor(const QString& cursor, const QString& query)
{
    return u"DECLARE %1 NO SCROLL CURSOR FOR %2"_s.arg(cursor, query);
}

QString fetch_forward(const QString& cursor, long long rows)
{
    return u"FETCH FORWARD %1 FROM %2"_s.arg(rows).arg(cursor);
}

QString close_cursor(const QString& cursor)
{
    return u"CLOSE "_s + cursor;
}

} // namespace zr::core_sql
