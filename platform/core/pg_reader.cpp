#include "platform/core/pg_reader.h"

#ifdef ZR_HAVE_LIBPQ

#include "platform/core/connection.h"
#include "platform/core/core_statements.h"
#include "platform/core/libpq_session.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlError>

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <vector>

namespace zr {

namespace {

// The built-in types' numbers are fixed by the server; its header that names them is not part of libpq.
enum : Oid {
    name_oid = 19,
    int8_oid = 20,
    int2_oid = 21,
    int4_oid = 23,
    text_oid = 25,
    oid_oid = 26,
    float4_oid = 700,
    float8_oid = 701,
    unknown_oid = 705,
    bpchar_oid = 1042,
    varchar_oid = 1043,
    numeric_oid = 1700,
};

// What QPSQL makes of a column's values, for the types whose values it takes as the server writes them: integers
// as integers, floating and numeric values as doubles (its default precision policy), the rest as text. The oid
// type is among QPSQL's texts: it gives an oid column as a string.
std::optional<raw_cell::kind> cell_kind(Oid type)
{
    switch (type) {
        case int2_oid:
        case int4_oid:
        case int8_oid:
            return raw_cell::kind::integer;
        case float4_oid:
        case float8_oid:
        case numeric_oid:
            return raw_cell::kind::real;
        case text_oid:
        case varchar_oid:
        case bpchar_oid:
        case name_oid:
        case oid_oid:
        case unknown_oid:
            return raw_cell::kind::text;
        default:
            return std::nullopt;
    }
}

using owned_result = std::unique_ptr<PGresult, decltype(&PQclear)>;

void integer_cell(const char* value, int size, raw_cell* cell)
{
    long long n = 0;
    std::from_chars(value, value + size, n);
    cell->type = raw_cell::kind::integer;
    cell->integer = n;
}

// Read as QPSQL reads it: the server's special values by name, and a value a double cannot hold (a numeric beyond
// its range) as no value at all.
void real_cell(const char* value, int size, raw_cell* cell)
{
    bool ok = false;
    double d = QByteArray::fromRawData(value, size).toDouble(&ok);
    if (!ok) {
        if (qstricmp(value, "NaN") == 0)
            d = std::numeric_limits<double>::quiet_NaN();
        else if (qstricmp(value, "Infinity") == 0)
            d = std::numeric_limits<double>::infinity();
        else if (qstricmp(value, "-Infinity") == 0)
            d = -std::numeric_limits<double>::infinity();
        else {
            cell->type = raw_cell::kind::null;
            return;
        }
    }
    cell->type = raw_cell::kind::real;
    cell->real = d;
}

void fill_cell(const PGresult* res, int row, int column, raw_cell::kind kind, raw_cell* cell)
{
    *cell = raw_cell();
    if (PQgetisnull(res, row, column))
        return;
    const char* value = PQgetvalue(res, row, column);
    const int size = PQgetlength(res, row, column);
    switch (kind) {
        case raw_cell::kind::integer:
            integer_cell(value, size, cell);
            return;
        case raw_cell::kind::real:
            real_cell(value, size, cell);
            return;
        default:
            cell->type = raw_cell::kind::text;
            cell->data = value;
            cell->size = size;
            return;
    }
}

// Hands the rows of a result over; empty when its types are not ours to read.
std::optional<long> hand_over(const PGresult* res, int columns, const cell_reader& row)
{
    const int available = std::clamp(PQnfields(res), 0, std::max(columns, 0));
    std::vector<raw_cell::kind> kinds;
    kinds.reserve(size_t(available));
    for (int c = 0; c < available; ++c) {
        const auto kind = cell_kind(PQftype(res, c));
        if (!kind)
            return std::nullopt;
        kinds.push_back(*kind);
    }
    std::vector<raw_cell> cells(size_t(std::max(columns, 0)));
    const int rows = PQntuples(res);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < available; ++c)
            fill_cell(res, r, c, kinds[size_t(c)], &cells[size_t(c)]);
        row(cells.data());
    }
    return rows;
}

bool succeeded(const PGresult* res)
{
    const ExecStatusType status = PQresultStatus(res);
    return status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
}

owned_result run_statement(PGconn* connection,
                           const QByteArray& text,
                           const std::vector<Oid>& types,
                           const std::vector<const char*>& values)
{
    return owned_result(PQexecParams(connection,
                                     text.constData(),
                                     int(values.size()),
                                     types.empty() ? nullptr : types.data(),
                                     values.empty() ? nullptr : values.data(),
                                     nullptr,
                                     nullptr,
                                     0),
                        &PQclear);
}

// The rows of one statement, sent with its values (none, or as many as it has placeholders) in one round trip;
// empty when the result's types are not ours to read.
std::optional<result<long>> read_result(PGconn* connection,
                                        const QByteArray& text,
                                        const std::vector<Oid>& types,
                                        const std::vector<const char*>& values,
                                        int columns,
                                        const cell_reader& row)
{
    const owned_result res = run_statement(connection, text, types, values);
    if (!res || !succeeded(res.get()))
        return result<long>::failure(libpq_failure_text(connection, res.get()));
    const auto rows = hand_over(res.get(), columns, row);
    if (!rows)
        return std::nullopt;
    return success(*rows);
}

// The session's libpq connection when a statement can go over it now.
PGconn* free_connection(const QSqlDatabase& db)
{
    PGconn* connection = libpq_handle(db);
    // A forward-only query of the driver may still be handing over its rows on this session: the driver's own way
    // puts it aside before it sends anything else.
    if (!connection || PQstatus(connection) != CONNECTION_OK || PQtransactionStatus(connection) == PQTRANS_ACTIVE)
        return nullptr;
    return connection;
}

// The statement with "$1", "$2", ... for its "?" placeholders, those in quoted texts and names left alone; empty
// when it has not `count` of them.
std::optional<QByteArray> numbered_placeholders(const QString& sql, qsizetype count)
{
    const QByteArray in = sql.toUtf8();
    QByteArray out;
    out.reserve(in.size() + 2 * count);
    qsizetype n = 0;
    char quote = 0;
    for (const char ch : in) {
        if (quote) {
            if (ch == quote)
                quote = 0;
        } else if (ch == '\'' || ch == '"') {
            quote = ch;
        } else if (ch == '?') {
            out += '$' + QByteArray::number(++n);
            continue;
        }
        out += ch;
    }
    if (n != count)
        return std::nullopt;
    return out;
}

Oid oid_of(bind_type type)
{
    switch (type) {
        case bind_type::integer:
            return int8_oid;
        case bind_type::text:
            break;
    }
    return text_oid;
}

// A value as the server reads it for its type; null for none.
QByteArray text_of(const QVariant& value, bind_type type)
{
    if (value.isNull())
        return {};
    if (type == bind_type::integer)
        return QByteArray::number(value.toLongLong());
    return value.toString().toUtf8();
}

// Typed values as libpq sends them: texts of their types, null pointers for nulls.
struct sent_values
{
    std::vector<Oid> types;
    std::vector<QByteArray> texts;
    std::vector<const char*> values;

    explicit sent_values(const typed_binds& binds)
    {
        for (qsizetype i = 0; i < binds.values.size(); ++i) {
            types.push_back(oid_of(binds.types[size_t(i)]));
            texts.push_back(text_of(binds.values.at(i), binds.types[size_t(i)]));
        }
        for (qsizetype i = 0; i < binds.values.size(); ++i)
            values.push_back(binds.values.at(i).isNull() ? nullptr : texts[size_t(i)].constData());
    }
};

// The statement with its placeholders numbered, when the values and their types match them.
std::optional<QByteArray> typed_statement(const QString& sql, const typed_binds& binds)
{
    if (binds.values.size() != qsizetype(binds.types.size()))
        return std::nullopt;
    return numbered_placeholders(sql, binds.values.size());
}

// One cursor of the session at a time reads this way; it lives until its transaction ends at the latest.
constexpr const char* cursor_name = "zr_rows";

// The next FETCH, sent without waiting for its rows.
bool ask_for_chunk(PGconn* connection, long chunk)
{
    const QByteArray fetch = core_sql::fetch_forward(QString::fromLatin1(cursor_name), chunk).toUtf8();
    return PQsendQuery(connection, fetch.constData()) == 1;
}

// The result of the FETCH sent last, once the connection is free again.
owned_result chunk_result(PGconn* connection)
{
    owned_result res(PQgetResult(connection), &PQclear);
    while (PGresult* more = PQgetResult(connection))
        PQclear(more);
    return res;
}

} // namespace

// Qt names the handle's type after libpq's struct or after its typedef, depending on the version.
PGconn* libpq_handle(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.data());
}

QString libpq_failure_text(PGconn* connection, const PGresult* res)
{
    QString message = QString::fromUtf8(PQerrorMessage(connection));
    QString code;
    const char* what = "Unable to send query";
    if (res) {
        code = QString::fromLatin1(PQresultErrorField(res, PG_DIAG_SQLSTATE));
        message += QLatin1Char('(') + code + QLatin1Char(')');
        what = "Unable to create query";
    }
    const QString driver = QStringLiteral("QPSQL: ") + QCoreApplication::translate("QPSQLResult", what);
    return driver_error_text(QSqlError(driver, message, QSqlError::StatementError, code));
}

std::optional<result<long>> read_postgresql(const QSqlDatabase& db,
                                            const QString& sql,
                                            const QVariantList& binds,
                                            int columns,
                                            const cell_reader& row)
{
    if (!binds.isEmpty())
        return std::nullopt;
    PGconn* connection = free_connection(db);
    if (!connection)
        return std::nullopt;
    return read_result(connection, sql.toUtf8(), {}, {}, columns, row);
}

std::optional<result<long>> read_postgresql(const QSqlDatabase& db,
                                            const QString& sql,
                                            const typed_binds& binds,
                                            int columns,
                                            const cell_reader& row)
{
    const auto text = typed_statement(sql, binds);
    PGconn* connection = free_connection(db);
    if (!text || !connection)
        return std::nullopt;
    const sent_values sent(binds);
    return read_result(connection, *text, sent.types, sent.values, columns, row);
}

std::optional<result<long long>> read_postgresql_cursor(const QSqlDatabase& db,
                                                        const QString& sql,
                                                        const typed_binds& binds,
                                                        long chunk,
                                                        int columns,
                                                        const cell_reader& row)
{
    const auto text = typed_statement(sql, binds);
    PGconn* connection = free_connection(db);
    if (!text || !connection || chunk < 1 || PQtransactionStatus(connection) != PQTRANS_INTRANS)
        return std::nullopt;
    const sent_values sent(binds);
    const QString cursor = QString::fromLatin1(cursor_name);
    const QByteArray declare = core_sql::declare_cursor(cursor, QString::fromUtf8(*text)).toUtf8();
    const QByteArray close = core_sql::close_cursor(cursor).toUtf8();
    if (const owned_result declared = run_statement(connection, declare, sent.types, sent.values);
        !declared || !succeeded(declared.get()))
        return result<long long>::failure(libpq_failure_text(connection, declared.get()));
    const auto fail = [connection](const PGresult* res) {
        return result<long long>::failure(libpq_failure_text(connection, res));
    };
    // The server reads the next chunk while the rows of this one are handed over.
    if (!ask_for_chunk(connection, chunk))
        return fail(nullptr);
    long long n = 0;
    for (;;) {
        const owned_result res = chunk_result(connection);
        if (!res || !succeeded(res.get()))
            return fail(res.get());
        const int rows = PQntuples(res.get());
        if (rows == chunk && !ask_for_chunk(connection, chunk))
            return fail(nullptr);
        const auto handed = hand_over(res.get(), columns, row);
        if (!handed) {
            // Not a result of ours to read: nothing was handed over yet, the caller reads the rows its own way.
            if (rows == chunk)
                (void)chunk_result(connection);
            (void)run_statement(connection, close, {}, {});
            return std::nullopt;
        }
        n += *handed;
        if (rows < chunk)
            break;
    }
    if (const owned_result closed = run_statement(connection, close, {}, {}); !closed || !succeeded(closed.get()))
        return fail(closed.get());
    return success(n);
}

} // namespace zr

#else

namespace zr {

std::optional<result<long>> read_postgresql(const QSqlDatabase&,
                                            const QString&,
                                            const QVariantList&,
                                            int,
                                            const cell_reader&)
{
    return std::nullopt;
}

std::optional<result<long>> read_postgresql(const QSqlDatabase&,
                                            const QString&,
                                            const typed_binds&,
                                            int,
                                            const cell_reader&)
{
    return std::nullopt;
}

std::optional<result<long long>> read_postgresql_cursor(const QSqlDatabase&,
                                                        const QString&,
                                                        const typed_binds&,
                                                        long,
                                                        int,
                                                        const cell_reader&)
{
    return std::nullopt;
}

} // namespace zr

#endif
