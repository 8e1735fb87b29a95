#include "platform/core/transaction.h"

#include "platform/core/core_statements.h"
#include "platform/core/driver_reader.h"
#include "platform/core/pg_reader.h"
#include "platform/core/seams.h"
#include "platform/core/sqlite_reader.h"

#include <QSqlError>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace zr {

template<typename T>
result<T> transaction::told(result<T> outcome, long success_code)
{
    if (outcome) {
        sqlcode = success_code;
        sqlerrtext.clear();
    } else {
        sqlcode = -1;
        // A statement that gave up waiting for another program's lock says so, whichever reader or driver ran it.
        if (is_lock_wait(outcome.error()) && !outcome.error().startsWith(lock_wait_text(params.lock_timeout_ms, {})))
            outcome = result<T>::failure(lock_wait_text(params.lock_timeout_ms, outcome.error()));
        sqlerrtext = outcome.error();
    }
    return outcome;
}

template<typename T>
result<T> transaction::not_connected()
{
    return told(result<T>::failure(u"没有联接数据库"_s));
}

// An open connection is closed first. Whatever that reports is overwritten by the outcome of
// opening, so the returned code, 0 or -1, speaks of the new connection alone.
long transaction::connect()
{
    if (is_connected())
        (void)disconnect();
    (void)told(connection_.open(params));
    return sqlcode;
}

// After a failed commit the work is rolled back and a new transaction begun, so the connection can
// be used further. The error text is taken before that, since the following calls may replace the
// driver's last error.
status transaction::commit()
{
    if (!is_connected())
        return not_connected<done>();
    QSqlDatabase db = connection_.database();
    if (!db.commit()) {
        const QString text = driver_error_text(db.lastError());
        db.rollback();
        db.transaction();
        return told(fail(text));
    }
    if (!db.transaction())
        return told(fail(driver_error_text(db.lastError())));
    return told(ok_status());
}

// Success means that the next transaction has begun.
status transaction::rollback()
{
    if (!is_connected())
        return not_connected<done>();
    QSqlDatabase db = connection_.database();
    db.rollback();
    if (!db.transaction())
        return told(fail(driver_error_text(db.lastError())));
    return told(ok_status());
}

status transaction::lock_for_change(const QString& resource)
{
    if (!is_connected())
        return not_connected<done>();
    if (params.effective_driver() == u"QSQLITE") {
        // The connection's transaction was begun deferred and has read nothing yet: begin it again, taking the
        // write lock at once. A deferred transaction that read first could not upgrade while another one writes.
        QSqlQuery q(connection_.database());
        for (const QString& statement : core_sql::sqlite_write_lock())
            if (!q.exec(statement))
                return told(fail(driver_error_text(q.lastError())));
        return told(ok_status());
    }
    const auto locked = execute(application_lock_statement(params.sql_dialect), { resource });
    return locked ? ok_status() : fail(locked.error());
}

// Closing what is not open counts as success. Only a failure is recorded; after a successful close
// sqlcode and sqlerrtext still describe the last statement.
status transaction::disconnect()
{
    if (!is_connected())
        return ok_status();
    const status closed = connection_.close();
    return closed ? closed : told(closed);
}

QString transaction::report_table(const QString& table) const
{
    return zr::report_table(params.sql_dialect, params.report, table);
}

// Date-times are the server's local time without a zone: a value read from the server and written back must stay
// equal whatever the client's time zone. QPSQL would send a QDateTime as a UTC instant with a zone, which the server
// turns into its own zone's time (hours off); as text without a zone it is taken as written. SQLite keeps the text;
// ODBC binds a timestamp structure, which has no zone either.
QVariantList transaction::bound(const QVariantList& binds) const
{
    const QString driver = params.effective_driver();
    QVariantList values = binds;
    // Works on a copy, so the caller's values keep their types. Nulls are skipped, as turning one
    // into text would bind a string instead of a null.
    for (QVariant& v : values) {
        if (v.isNull() || v.metaType().id() != QMetaType::QDateTime)
            continue;
        if (driver == u"QSQLITE")
            v = v.toDateTime().toString(QString::fromLatin1(sqlite_datetime_format));
        else if (driver == u"QPSQL")
            v = zone_free_time_text(v.toDateTime());
    }
    return values;
}

// An injected failure takes the place of the statement, which is then not sent.
result<QSqlQuery> transaction::run(const QString& sql, const QVariantList& binds)
{
    if (!is_connected())
        return not_connected<QSqlQuery>();
    if (const auto injected = seams::next_statement(sql))
        return told(result<QSqlQuery>::failure(*injected));
    return told(run_prepared(sql, binds));
}

// Leaves sqlcode alone and does not ask the seams; both are up to the caller. That lets the
// readers fall back to it without asking the seams twice about one statement.
result<QSqlQuery> transaction::run_prepared(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q(connection_.database());
    // Must be set before the query runs. The rows can then be walked only once, with next(), and
    // the driver need not cache them.
    q.setForwardOnly(true);
    // Statements without values run directly: a server cannot prepare every statement (DDL on PostgreSQL).
    bool ran = false;
    if (binds.isEmpty()) {
        ran = q.exec(sql);
    } else {
        if (!q.prepare(sql))
            return result<QSqlQuery>::failure(driver_error_text(q.lastError()));
        // Values are matched to placeholders by position, so they are added in list order, after
        // prepare.
        for (const QVariant& v : bound(binds))
            q.addBindValue(v);
        ran = q.exec();
    }
    if (!ran)
        return result<QSqlQuery>::failure(driver_error_text(q.lastError()));
    return success(std::move(q));
}

result<long> transaction::read_cells(const QString& sql, const QVariantList& binds, int columns, const cell_reader& row)
{
    if (!is_connected())
        return not_connected<long>();
    if (const auto injected = seams::next_statement(sql))
        return told(result<long>::failure(*injected));
    const QString driver = params.effective_driver();
    // An empty optional means the direct reader did not take the query, which is different from a
    // failure: a failure is returned, an empty one goes on to the driver below.
    if (driver == u"QSQLITE")
        if (auto direct = read_sqlite(connection_.database(), sql, bound(binds), columns, row))
            return told(std::move(*direct));
    if (driver == u"QPSQL")
        if (auto direct = read_postgresql(connection_.database(), sql, binds, columns, row))
            return told(std::move(*direct));
    return read_driver_cells(sql, binds, columns, row);
}

result<long> transaction::read_typed_cells(const QString& sql,
                                           const typed_binds& binds,
                                           int columns,
                                           const cell_reader& row)
{
    // Hands over before the seams are asked, because read_cells asks them itself. The types are
    // dropped there and only the values go on.
    if (!is_connected() || params.effective_driver() != u"QPSQL")
        return read_cells(sql, binds.values, columns, row);
    if (const auto injected = seams::next_statement(sql))
        return told(result<long>::failure(*injected));
    const typed_binds sent{ bound(binds.values), binds.types };
    if (auto direct = read_postgresql(connection_.database(), sql, sent, columns, row))
        return told(std::move(*direct));
    // The original values are passed, not those in sent, because run_prepared applies bound
    // itself.
    return read_driver_cells(sql, binds.values, columns, row);
}

// Has three outcomes: nullopt when the rows were not read this way, a failure, or the number of
// rows. With nullopt sqlcode is not set here.
std::optional<result<long long>> transaction::read_cursor_cells(const QString& sql,
                                                                const typed_binds& binds,
                                                                long chunk,
                                                                int columns,
                                                                const cell_reader& row)
{
    if (!is_connected() || params.effective_driver() != u"QPSQL")
        return std::nullopt;
    if (const auto injected = seams::next_statement(sql))
        return told(result<long long>::failure(*injected));
    const typed_binds sent{ bound(binds.values), binds.types };
    auto direct = read_postgresql_cursor(connection_.database(), sql, sent, chunk, columns, row);
    if (!direct)
        return std::nullopt;
    return told(std::move(*direct));
}

result<long> transaction::read_driver_cells(const QString& sql,
                                            const QVariantList& binds,
                                            int columns,
                                            const cell_reader& row)
{
    // Recorded twice: first that the statement ran, then how reading its rows ended, which is what
    // sqlcode keeps.
    auto q = told(run_prepared(sql, binds));
    if (!q)
        return result<long>::failure(q.error());
    return told(read_driver_rows(q.value(), columns, row));
}

result<long> transaction::stream_cells(const QString& sql, int columns, const cell_reader& row, int batch)
{
    if (params.effective_driver() != u"QPSQL")
        return read_cells(sql, {}, columns, row);
    const QString cursor = u"zr_stream_%1"_s.arg(++cursors_);
    if (auto declared = execute(core_sql::declare_cursor(cursor, sql)); !declared)
        return result<long>::failure(declared.error());
    const QString fetch = core_sql::fetch_forward(cursor, batch);
    long rows = 0;
    for (;;) {
        const auto fetched = read_cells(fetch, {}, columns, row);
        if (!fetched)
            return fetched;
        rows += fetched.value();
        if (fetched.value() < batch)
            break;
    }
    if (auto closed = execute(core_sql::close_cursor(cursor)); !closed)
        return result<long>::failure(closed.error());
    return told(success(rows));
}

result<std::unique_ptr<bulk_writer>> transaction::bulk_insert(const QString& table, const bulk_columns& columns)
{
    using writer = std::unique_ptr<bulk_writer>;
    if (!is_connected())
        return not_connected<writer>();
    const QString driver = params.effective_driver();
    // Other drivers get a successful result holding a null pointer, so the caller must test the
    // pointer as well as the result. sqlcode is not set on this path.
    if (driver != u"QSQLITE" && driver != u"QPSQL")
        return success(writer());
    const QSqlDatabase db = connection_.database();
    // The seams are shown the statement the bulk load stands for, so a load can be made to fail
    // like any single statement.
    if (const auto injected = seams::next_statement(bulk_statement(db, table, columns)))
        return told(result<writer>::failure(*injected));
    return told(open_bulk_writer(db, table, columns));
}

result<long long> transaction::execute(const QString& sql, const QVariantList& binds)
{
    auto q = run(sql, binds);
    if (!q)
        return result<long long>::failure(q.error());
    // Qt gives -1 when the driver cannot tell the number of rows.
    return success((long long)q.value().numRowsAffected());
}

result<std::vector<row_values>> transaction::select(const QString& sql, const QVariantList& binds)
{
    auto q = run(sql, binds);
    if (!q)
        return result<std::vector<row_values>>::failure(q.error());
    std::vector<row_values> rows;
    QSqlQuery& query = q.value();
    const int columns = query.record().count();
    while (query.next()) {
        row_values row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.push_back(query.value(c));
        rows.push_back(std::move(row));
    }
    // next() returns false both at the end and on an error, so the last error has to be checked
    // before the rows count as complete.
    if (query.lastError().isValid())
        return told(result<std::vector<row_values>>::failure(driver_error_text(query.lastError())));
    // No rows is still a success; only sqlcode tells it apart, with 100.
    const long found = rows.empty() ? 100 : 0;
    return told(success(std::move(rows)), found);
}

// Reads the whole result through select and keeps the first row, so a query that can match many
// rows should limit itself. sqlcode stays as select set it.
result<std::optional<row_values>> transaction::select_row(const QString& sql, const QVariantList& binds)
{
    auto rows = select(sql, binds);
    if (!rows)
        return result<std::optional<row_values>>::failure(rows.error());
    if (rows->empty())
        return success(std::optional<row_values>());
    return success(std::optional<row_values>(rows->front()));
}

} // namespace zr
