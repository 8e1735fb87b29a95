/*
 * Loads rows into one table, either by stepping a prepared SQLite insert for each row or by
 * building PostgreSQL COPY text and sending it in large pieces. open_bulk_writer() looks at the
 * connection, builds the statement with bulk_statement() and hands out the matching writer, or a
 * null one when neither way is open. The caller then calls add() for each row and finish() once.
 * With COPY the server's verdict on a row may come only with a later add() or with finish(), so a
 * good add() does not yet mean the row was taken.
 */
#include "platform/core/bulk_writer.h"

#include "platform/core/connection.h"

#ifdef ZR_HAVE_LIBPQ
#include "platform/core/libpq_session.h"
#endif

#include <QSqlDriver>

#include <sqlite3.h>

#include <charconv>
#include <string>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// What a number cell is as text: integers in decimal, reals in the shortest form that reads back the same double.
std::string_view number_text(const raw_cell& cell, char (&buffer)[32])
{
    // to_chars() ignores the locale, so the decimal point stays a point. It writes no terminating
    // zero, and the view returned lies in the caller's buffer. The longest double takes 24
    // characters, such as -2.2250738585072014e-308.
    const auto end = cell.type == raw_cell::kind::integer
                       ? std::to_chars(buffer, buffer + sizeof buffer, cell.integer).ptr
                       : std::to_chars(buffer, buffer + sizeof buffer, cell.real).ptr;
    return { buffer, size_t(end - buffer) };
}

// Owns the prepared statement and finalizes it; the handle stays the connection's.
class sqlite_writer : public bulk_writer
{
public:
    sqlite_writer(sqlite3* handle, sqlite3_stmt* statement, const bulk_columns& columns)
      : handle_(handle)
      , statement_(statement)
      , binary_(columns.binary)
    {
    }
    ~sqlite_writer() override { sqlite3_finalize(statement_); }

    status add(const raw_cell* cells) override
    {
        // Parameters count from 1, cells from 0. Each one is bound again for every row, because a
        // reset keeps the old bindings.
        for (int c = 0; c < int(binary_.size()); ++c)
            if (bind(c + 1, cells[c]) != SQLITE_OK)
                return failed();
        const int step = sqlite3_step(statement_);
        // A failed step leaves its error with the handle until the reset; the reset tells it again.
        const int reset = sqlite3_reset(statement_);
        // An insert gives no rows, so SQLITE_DONE is the one good outcome of the step.
        if (step != SQLITE_DONE || reset != SQLITE_OK)
            return failed();
        return ok_status();
    }
    // Nothing is buffered: each row went in during its add().
    status finish() override { return ok_status(); }

private:
    int bind(int at, const raw_cell& cell)
    {
        // The cells stay valid until add() returns, and the statement has stepped by then.
        switch (cell.type) {
            case raw_cell::kind::null:
                return sqlite3_bind_null(statement_, at);
            case raw_cell::kind::integer:
                return sqlite3_bind_int64(statement_, at, cell.integer);
            case raw_cell::kind::real:
                return sqlite3_bind_double(statement_, at, cell.real);
            case raw_cell::kind::bytes:
                // SQLite stores the type it is bound with, so bytes for a column not marked binary
                // must go on to the text case.
                if (binary_[size_t(at - 1)])
                    return sqlite3_bind_blob64(statement_, at, cell.data, sqlite3_uint64(cell.size), SQLITE_STATIC);
                [[fallthrough]];
            case raw_cell::kind::text:
                return sqlite3_bind_text64(
                  statement_, at, cell.data, sqlite3_uint64(cell.size), SQLITE_STATIC, SQLITE_UTF8);
        }
        return SQLITE_MISUSE;
    }
    // The handle holds the message of its latest call only, so this has to run before anything
    // else uses the handle.
    status failed() const { return fail(QString::fromUtf8(sqlite3_errmsg(handle_))); }

    sqlite3* handle_;
    sqlite3_stmt* statement_;
    std::vector<bool> binary_;
};

result<std::unique_ptr<bulk_writer>> open_sqlite(sqlite3* h, const QString& sql, const bulk_columns& columns)
{
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    // SQL without a statement in it prepares with SQLITE_OK but leaves the pointer null.
    // Finalizing null does nothing, so the error message is still there for the next line.
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK || !statement) {
        sqlite3_finalize(statement);
        return result<std::unique_ptr<bulk_writer>>::failure(QString::fromUtf8(sqlite3_errmsg(h)));
    }
    return success(std::unique_ptr<bulk_writer>(std::make_unique<sqlite_writer>(h, statement, columns)));
}

#ifdef ZR_HAVE_LIBPQ

// COPY's text format: tab between values, a line per row, \N for null, and a backslash before what would break
// them. Bytes for a bytea column go as the server's hex form, its own backslash escaped again.
class copy_writer : public bulk_writer
{
public:
    copy_writer(PGconn* connection, const bulk_columns& columns)
      : connection_(connection)
      , binary_(columns.binary)
    {
        // Room beyond the flush mark, so that the row crossing it rarely makes the buffer grow.
        buffer_.reserve(flush_at + (1 << 16));
    }
    ~copy_writer() override
    {
        // Until the copy is ended the session takes no other statement. The reason given makes the
        // server drop the rows.
        if (copying_)
            (void)end(abandoned);
    }

    status add(const raw_cell* cells) override
    {
        for (size_t c = 0; c < binary_.size(); ++c) {
            if (c > 0)
                buffer_ += '\t';
            append(cells[c], binary_[c]);
        }
        buffer_ += '\n';
        // Tested after a whole row, so the buffer can pass 1 MiB by the length of the last row.
        return buffer_.size() >= flush_at ? send() : ok_status();
    }

    status finish() override
    {
        // A failed send() has already ended the copy, so end() must not run again.
        if (auto sent = send(); !sent)
            return sent;
        return end(nullptr);
    }

private:
    static constexpr size_t flush_at = 1 << 20;
    static constexpr const char* abandoned = "the copy was abandoned";

    void append(const raw_cell& cell, bool binary)
    {
        char number[32];
        switch (cell.type) {
            case raw_cell::kind::null:
                // Sends the two characters \N. A text that reads \N has its backslash doubled and
                // is not taken for null.
                buffer_ += "\\N";
                return;
            case raw_cell::kind::integer:
            case raw_cell::kind::real:
                buffer_ += number_text(cell, number);
                return;
            case raw_cell::kind::bytes:
                if (binary) {
                    append_hex(cell);
                    return;
                }
                [[fallthrough]];
            case raw_cell::kind::text:
                append_escaped(cell.data, cell.size);
                return;
        }
    }

    // Copies stretches without special characters in one go. For a, tab, b it appends "a", then a
    // backslash and "t", and the last append brings "b".
    void append_escaped(const char* data, long long size)
    {
        const char* run = data;
        const char* const end = data + size;
        for (const char* p = data; p < end; ++p) {
            char escaped;
            switch (*p) {
                case '\\':
                    escaped = '\\';
                    break;
                case '\t':
                    escaped = 't';
                    break;
                case '\n':
                    escaped = 'n';
                    break;
                case '\r':
                    escaped = 'r';
                    break;
                default:
                    continue;
            }
            buffer_.append(run, size_t(p - run));
            buffer_ += '\\';
            buffer_ += escaped;
            run = p + 1;
        }
        buffer_.append(run, size_t(end - run));
    }

    void append_hex(const raw_cell& cell)
    {
        static constexpr char digits[] = "0123456789abcdef";
        // Puts two backslashes and an x into the buffer; COPY reads the pair as one, and bytea
        // sees \x.
        buffer_ += "\\\\x";
        for (long long i = 0; i < cell.size; ++i) {
            // char may be signed: without the cast a byte such as 0xA7 could give a negative
            // index. It is written as "a7".
            const auto b = static_cast<unsigned char>(cell.data[i]);
            buffer_ += digits[b >> 4];
            buffer_ += digits[b & 15];
        }
    }

    status send()
    {
        if (buffer_.empty())
            return ok_status();
        // Anything but 1 means the data was not queued. end() with a reason returns a failure in
        // every case, so this never passes as sent.
        if (PQputCopyData(connection_, buffer_.data(), int(buffer_.size())) != 1)
            return end(abandoned); // the server's own error, when it has refused the rows, is among the results
        buffer_.clear();
        return ok_status();
    }

    // Ends the copy (abandons it with the reason given) and reads the server's verdict: the first error it sent, or
    // else libpq's.
    status end(const char* abandon_reason)
    {
        // Cleared first, so that the destructor does not end the copy a second time.
        copying_ = false;
        const bool ended = PQputCopyEnd(connection_, abandon_reason) == 1;
        QString error = ended ? QString() : libpq_failure_text(connection_, nullptr);
        bool server_error = false;
        // libpq takes the next command only after PQgetResult() has returned null, so reading goes
        // on after an error. The first server error replaces libpq's own text; later ones are
        // dropped.
        while (PGresult* res = PQgetResult(connection_)) {
            const ExecStatusType s = PQresultStatus(res);
            if (s != PGRES_COMMAND_OK && !server_error) {
                error = libpq_failure_text(connection_, res);
                server_error = true;
            }
            PQclear(res);
            if (s == PGRES_COPY_IN) // still copying: libpq could not end it, and will not.
                break;
        }
        if (error.isEmpty() && abandon_reason)
            error = QString::fromUtf8(abandon_reason);
        return error.isEmpty() ? ok_status() : fail(error);
    }

    PGconn* connection_;
    std::vector<bool> binary_;
    std::string buffer_;
    bool copying_ = true;
};

result<std::unique_ptr<bulk_writer>> open_copy(PGconn* connection, const QString& sql, const bulk_columns& columns)
{
    const QByteArray text = sql.toUtf8();
    PGresult* res = PQexec(connection, text.constData());
    // PQexec() can return null, for instance when memory runs out; that counts as a fatal error.
    const ExecStatusType s = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (s != PGRES_COPY_IN) {
        // Taken before PQclear(), which frees the message held in the result.
        const QString error = libpq_failure_text(connection, res);
        PQclear(res);
        // A statement that was not COPY's may have left results behind.
        while (PGresult* more = PQgetResult(connection))
            PQclear(more);
        return result<std::unique_ptr<bulk_writer>>::failure(error);
    }
    PQclear(res);
    return success(std::unique_ptr<bulk_writer>(std::make_unique<copy_writer>(connection, columns)));
}

// An open transaction passes, as it is not active between statements; a running command does not.
PGconn* idle_libpq_session(const QSqlDatabase& db)
{
    PGconn* connection = libpq_handle(db);
    // A forward-only query of the driver may still be handing over its rows on this session.
    if (!connection || PQstatus(connection) != CONNECTION_OK || PQtransactionStatus(connection) == PQTRANS_ACTIVE)
        return nullptr;
    return connection;
}

#endif

} // namespace

QString bulk_statement(const QSqlDatabase& db, const QString& table, const bulk_columns& columns)
{
    // Names and table go in as given, so any quoting is up to the caller. For table t with a and b
    // this gives "insert into t (a, b) values (?, ?)" or "copy t (a, b) from stdin".
    const QString names = columns.names.join(u", "_s);
    if (sqlite_handle(db))
        return u"insert into %1 (%2) values (%3)"_s.arg(
          table, names, QStringList(columns.names.size(), u"?"_s).join(u", "_s));
    return u"copy %1 (%2) from stdin"_s.arg(table, names);
}

result<std::unique_ptr<bulk_writer>> open_bulk_writer(const QSqlDatabase& db,
                                                      const QString& table,
                                                      const bulk_columns& columns)
{
    if (sqlite3* h = sqlite_handle(db))
        return open_sqlite(h, bulk_statement(db, table, columns), columns);
#ifdef ZR_HAVE_LIBPQ
    if (PGconn* connection = idle_libpq_session(db))
        return open_copy(connection, bulk_statement(db, table, columns), columns);
#endif
    // A success holding null, not a failure: callers have to test the pointer as well as the
    // result.
    return success(std::unique_ptr<bulk_writer>());
}

} // namespace zr
