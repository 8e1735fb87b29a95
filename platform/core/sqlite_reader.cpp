/*
 * Runs a query on a connection's own SQLite handle and passes each row to a callback as raw cells.
 * read_sqlite prepares the statement, binds the values and steps through the rows, while
 * sqlite_cell turns one column into a cell. Up to the first step an obstacle gives an empty
 * optional, so that the caller can still run the query another way; after it, an error is a
 * failure.
 */
#include "platform/core/sqlite_reader.h"

#include "platform/core/connection.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace zr {

namespace {

bool bind_sqlite(sqlite3_stmt* statement, int at, const QVariant& v)
{
    // Tested before the type, because a null QVariant can still carry one: a null int would
    // otherwise be bound as 0.
    if (v.isNull())
        return sqlite3_bind_null(statement, at) == SQLITE_OK;
    switch (v.metaType().id()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
            return sqlite3_bind_int64(statement, at, v.toLongLong()) == SQLITE_OK;
        case QMetaType::Double:
            return sqlite3_bind_double(statement, at, v.toDouble()) == SQLITE_OK;
        default: {
            const QByteArray text = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since text is gone before the
            // statement is stepped.
            return sqlite3_bind_text(statement, at, text.constData(), int(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
        }
    }
}

} // namespace

void sqlite_cell(sqlite3_stmt* statement, int column, raw_cell* cell)
{
    // Cells are used again for each row, so a pointer left from the row before must not stay in a
    // number or a null.
    cell->data = nullptr;
    cell->size = 0;
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            cell->type = raw_cell::kind::integer;
            cell->integer = sqlite3_column_int64(statement, column);
            return;
        case SQLITE_FLOAT:
            cell->type = raw_cell::kind::real;
            cell->real = sqlite3_column_double(statement, column);
            return;
        case SQLITE_NULL:
            cell->type = raw_cell::kind::null;
            return;
        case SQLITE_BLOB:
            cell->type = raw_cell::kind::bytes;
            cell->data = static_cast<const char*>(sqlite3_column_blob(statement, column));
            cell->size = sqlite3_column_bytes(statement, column);
            return;
        default:
            cell->type = raw_cell::kind::text;
            cell->data = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            // Asked for after sqlite3_column_text, which may convert the value to UTF-8; the size
            // is then that of the converted bytes.
            cell->size = sqlite3_column_bytes(statement, column);
            return;
    }
}

std::optional<result<long>> read_sqlite(const QSqlDatabase& db,
                                        const QString& sql,
                                        const QVariantList& binds,
                                        int columns,
                                        const cell_reader& row)
{
    sqlite3* h = sqlite_handle(db);
    if (!h)
        return std::nullopt;
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    // SQL that is empty or just a comment prepares without an error but gives no statement.
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK || !statement) {
        sqlite3_finalize(statement);
        return std::nullopt;
    }
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(statement, &sqlite3_finalize);
    if (sqlite3_bind_parameter_count(statement) != int(binds.size()))
        return std::nullopt;
    // SQLite counts parameters from 1, the list from 0: binds.at(0) goes to parameter 1.
    for (qsizetype i = 0; i < binds.size(); ++i)
        if (!bind_sqlite(statement, int(i) + 1, binds.at(i)))
            return std::nullopt;
    const int available = std::min(columns, sqlite3_column_count(statement));
    std::vector<raw_cell> cells(size_t(std::max(columns, 0)));
    long rows = 0;
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int c = 0; c < available; ++c)
            sqlite_cell(statement, c, &cells[size_t(c)]);
        row(cells.data());
        ++rows;
    }
    // A failure and not an empty optional: rows may have gone to the callback already, and a
    // second run would deliver them twice.
    if (step != SQLITE_DONE)
        return result<long>::failure(QString::fromUtf8(sqlite3_errmsg(h)));
    return success(rows);
}

} // namespace zr
