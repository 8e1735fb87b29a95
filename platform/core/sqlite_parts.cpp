/*
 * Runs one query over several ranges of a SQLite file at once and adds up the rows. Each range
 * gets a thread, which opens its own connection, binds the range's two ends, and hands row after
 * row to the shared callback. The threads write their results into separate slots, which are read
 * after the threads have been joined.
 */
#include "platform/core/sqlite_parts.h"
#include "platform/core/sqlite_reader.h"

#include <sqlite3.h>

#include <memory>
#include <thread>

namespace zr {

namespace {

struct part_outcome
{
    long rows = 0;
    QString error; // null: none
};

part_outcome read_part(const QByteArray& path,
                       const QByteArray& sql,
                       std::pair<long long, long long> range,
                       int columns,
                       int busy_ms,
                       int part,
                       const part_cell_reader& row)
{
    part_outcome out;
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(path.constData(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    // Owned before the result of opening is looked at: SQLite usually gives a handle even when
    // opening fails, and it holds the message and must be closed.
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, &sqlite3_close);
    const auto failed = [&db](part_outcome o) {
        o.error = QString::fromUtf8(db ? sqlite3_errmsg(db.get()) : "out of memory");
        return o;
    };
    if (opened != SQLITE_OK)
        return failed(out);
    sqlite3_busy_timeout(db.get(), busy_ms);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return failed(out);
    }
    // Declared after db, so it is finalized first; sqlite3_close refuses a connection that still
    // has a statement.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(statement, &sqlite3_finalize);
    sqlite3_bind_int64(statement, 1, range.first);
    sqlite3_bind_int64(statement, 2, range.second);
    const int available = std::min(columns, sqlite3_column_count(statement));
    std::vector<raw_cell> cells(size_t(std::max(columns, 0)));
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int c = 0; c < available; ++c)
            sqlite_cell(statement, c, &cells[size_t(c)]);
        row(part, cells.data());
        ++out.rows;
    }
    if (step != SQLITE_DONE)
        return failed(out);
    return out;
}

} // namespace

result<long> read_sqlite_parts(const QString& path,
                               const QString& sql,
                               const std::vector<std::pair<long long, long long>>& ranges,
                               int columns,
                               int busy_ms,
                               const part_cell_reader& row)
{
    const QByteArray file = path.toUtf8(), text = sql.toUtf8();
    // Sized before the threads start, so that no slot moves while a thread writes to it.
    std::vector<part_outcome> outcomes(ranges.size());
    {
        // The end of this block joins the threads; outcomes must not be read before that.
        std::vector<std::jthread> threads;
        threads.reserve(ranges.size());
        for (size_t i = 0; i < ranges.size(); ++i)
            threads.emplace_back(
              [&, i] { outcomes[i] = read_part(file, text, ranges[i], columns, busy_ms, int(i), row); });
    }
    long rows = 0;
    for (const part_outcome& o : outcomes) {
        // The first error in the order of the ranges, not in time; rows of other parts may already
        // have reached the callback.
        if (!o.error.isNull())
            return result<long>::failure(o.error);
        rows += o.rows;
    }
    return success(rows);
}

} // namespace zr
