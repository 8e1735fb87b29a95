/*
 * Puts a synthetic catalogue into a schema of its own on the PostgreSQL server named by the ZR_PG_
 * environment variables, drops it again, and tells the measuring process and psql how to reach it.
 * The Qt connection, psql and the libpq session each get the server from the same variables, and
 * the two readers get the schema through search_path, so their unqualified table names resolve to
 * it. A write runs in a fixed order: schema, search_path, schema script, rows, version record,
 * vacuum. It stops at the first failure and leaves what was already made for the drop to remove.
 * Without libpq the write and the drop only report failure.
 */
#include "postgresql_catalogue.h"

#include <QFile>
#include <QRegularExpression>

#ifdef ZR_HAVE_LIBPQ
#include <libpq-fe.h>

#include <memory>
#endif

using namespace Qt::StringLiterals;

namespace zr::bench {

namespace {

// The script, the reader's parameters and the drop must all derive the second schema's name here:
// zr_bench_1a_10000 goes with zr_bench_1a_10000_report.
QString report_schema(const QString& schema)
{
    return schema + u"_report"_s;
}

// Read afresh by each user. An unset variable gives an empty string, which psql_arguments and
// connect_server leave out so that the client's own default applies.
struct named_server
{
    QString host = qEnvironmentVariable("ZR_PG_HOST");
    QString port = qEnvironmentVariable("ZR_PG_PORT");
    QString user = qEnvironmentVariable("ZR_PG_USER");
    QString database = qEnvironmentVariable("ZR_PG_DB");
};

} // namespace

connection_params postgresql_params(const QString& schema)
{
    const named_server server;
    connection_params p;
    p.sql_dialect = dialect::postgresql;
    p.host = server.host;
    p.port = server.port.toInt();
    p.user = server.user;
    p.database = server.database;
    p.report = report_schema(schema);
    p.options = u"options=-csearch_path="_s + schema;
    return p;
}

QStringList psql_arguments()
{
    const named_server server;
    // No psqlrc is read, and -w makes psql fail instead of waiting for a password nobody would
    // type.
    QStringList arguments{ u"-X"_s, u"-q"_s, u"-A"_s, u"-t"_s, u"-w"_s };
    const std::pair<const char*, const QString*> given[] = {
        { "-h", &server.host }, { "-p", &server.port }, { "-U", &server.user }, { "-d", &server.database }
    };
    for (const auto& [option, value] : given)
        if (!value->isEmpty())
            arguments << QString::fromLatin1(option) << *value;
    return arguments;
}

QProcessEnvironment psql_environment(const QString& schema)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Replaces a PGOPTIONS already set; the rest of the environment passes through, as psql may
    // need it to sign in.
    environment.insert(u"PGOPTIONS"_s, u"-csearch_path="_s + schema);
    return environment;
}

#ifdef ZR_HAVE_LIBPQ

namespace {

using connection = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using owned_result = std::unique_ptr<PGresult, decltype(&PQclear)>;

QString server_text(PGconn* c)
{
    return QString::fromUtf8(PQerrorMessage(c)).trimmed();
}

// A session of its own for writing and dropping, without the server's notices about what a drop takes along.
connection connect_server(QString* error)
{
    const named_server server;
    const std::pair<const char*, QByteArray> named[] = {
        { "host", server.host.toUtf8() }, { "port", server.port.toUtf8() },
        { "user", server.user.toUtf8() }, { "dbname", server.database.toUtf8() },
        { "client_encoding", "UTF8" },    { "options", "-cclient_min_messages=warning" }
    };
    // The pointers borrow from the byte arrays in named, which must outlive the connect call.
    std::vector<const char*> keys, values;
    for (const auto& [key, value] : named)
        if (!value.isEmpty()) {
            keys.push_back(key);
            values.push_back(value.constData());
        }
    // libpq takes no count: it reads the keys up to the null one.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // A failed connection still yields an object that holds the error text and must be finished;
    // null means only that memory ran out.
    connection c(PQconnectdbParams(keys.data(), values.data(), 0), &PQfinish);
    if (PQstatus(c.get()) != CONNECTION_OK) {
        *error = c ? server_text(c.get()) : u"out of memory"_s;
        return connection(nullptr, &PQfinish);
    }
    return c;
}

// Binds values as text to $1, $2 and so on. PQexecParams accepts one statement per call, so the
// schema script cannot go through here. A COPY start succeeds with PGRES_COPY_IN, hence the wanted
// parameter.
status run(PGconn* c, const QString& sql, const QStringList& values = {}, ExecStatusType wanted = PGRES_COMMAND_OK)
{
    const QByteArray text = sql.toUtf8();
    std::vector<QByteArray> held;
    std::vector<const char*> bound;
    for (const QString& v : values)
        held.push_back(v.toUtf8());
    for (const QByteArray& v : held)
        bound.push_back(v.constData());
    const owned_result r(
      PQexecParams(c, text.constData(), int(bound.size()), nullptr, bound.data(), nullptr, nullptr, 0), &PQclear);
    if (r && PQresultStatus(r.get()) == wanted)
        return ok_status();
    return fail(server_text(c) + u" (in: "_s + sql.left(80) + u')');
}

// A field of COPY's text format: the backslash and what would end a field or a line are escaped; \N is no value.
void append_field(QByteArray& line, const QString& value, bool empty_is_null)
{
    // Only this branch writes a bare \N: a value that is itself \N gets its backslash doubled
    // below and is read back as text.
    if (empty_is_null && value.isEmpty()) {
        line += "\\N";
        return;
    }
    // Going byte by byte is sound in UTF-8, as no byte of a multi-byte character equals an escaped
    // one.
    for (const char ch : value.toUtf8()) {
        switch (ch) {
            case '\\':
                line += "\\\\";
                break;
            case '\t':
                line += "\\t";
                break;
            case '\n':
                line += "\\n";
                break;
            case '\r':
                line += "\\r";
                break;
            default:
                line += ch;
        }
    }
}

status copy_rows(PGconn* c, const std::vector<catalogue_row>& rows)
{
    if (auto started =
          run(c,
              u"COPY sql_type (sql_id, parenid, sql_qx, sql_qx_nr, sql_user, sql_branch, sql_date, sql_no, "
              "sql_nono) FROM STDIN"_s,
              {},
              PGRES_COPY_IN);
        !started)
        return started;
    QByteArray chunk;
    for (const catalogue_row& r : rows) {
        // The order must match the COPY column list; each of these eight ends in a tab, the ninth
        // in the newline.
        for (const QString* v :
             { &r.sql_id, &r.parenid, &r.sql_qx, &r.sql_qx_nr, &r.sql_user, &r.sql_branch, &r.sql_date, &r.sql_no }) {
            append_field(chunk, *v, false);
            chunk += '\t';
        }
        append_field(chunk, r.sql_nono, true);
        chunk += '\n';
        // Sends after the row that brings the chunk to 1 MiB (1,048,576 bytes), and after the last
        // row, recognised by its address, so r must stay a reference. With no rows nothing is sent
        // and the COPY ends empty.
        if (chunk.size() >= (1 << 20) || &r == &rows.back()) {
            if (PQputCopyData(c, chunk.constData(), int(chunk.size())) != 1)
                return fail(server_text(c));
            chunk.clear();
        }
    }
    if (PQputCopyEnd(c, nullptr) != 1)
        return fail(server_text(c));
    bool copied = true;
    // The server's verdict on the rows arrives only here, and results must be read until null
    // before the session takes another command.
    while (PGresult* r = PQgetResult(c)) {
        copied = copied && PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
    }
    return copied ? ok_status() : fail(server_text(c));
}

// The schema script with its "Report" schema renamed, as init-db runs it for a "Report" of another name.
result<QString> schema_script(const QString& schema)
{
    QFile file(QStringLiteral(ZR_SOURCE_DIR "/db/postgresql/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return result<QString>::failure(u"cannot read "_s + file.fileName());
    QString text = QString::fromUtf8(file.readAll());
    // The word boundary and the dot limit this to qualified names: report.x is renamed,
    // report_version is not.
    text.replace(QRegularExpression(u"\\breport\\."_s), report_schema(schema) + u'.');
    text.replace(QRegularExpression(u"SCHEMA IF NOT EXISTS report\\b"_s),
                 u"SCHEMA IF NOT EXISTS "_s + report_schema(schema));
    return success(text);
}

// Only the names the benchmark makes go into its statements.
bool plain_name(const QString& schema)
{
    // Schema names cannot be bound as parameters and go in unquoted, so they must be lower case.
    // At most 41 characters, plus 7 for _report, make 48, within PostgreSQL's limit of 63 bytes.
    static const QRegularExpression name(u"^[a-z_][a-z0-9_]{0,40}$"_s);
    return name.match(schema).hasMatch();
}

} // namespace

bool postgresql_built()
{
    return true;
}

status write_postgresql_catalogue(const QString& schema, const std::vector<catalogue_row>& rows)
{
    if (!plain_name(schema))
        return fail(u"not a schema name: "_s + schema);
    // Read before connecting, so an unreadable script leaves nothing on the server.
    const auto script = schema_script(schema);
    if (!script)
        return fail(script.error());
    QString error;
    const connection c = connect_server(&error);
    if (!c)
        return fail(error);
    // An existing schema is an error, so rows never mix with an earlier catalogue. No transaction
    // is opened, which the closing VACUUM requires.
    for (const QString& sql : { u"CREATE SCHEMA "_s + schema, u"SET search_path TO "_s + schema })
        if (auto done = run(c.get(), sql); !done)
            return done;
    // The script is many statements: the simple protocol runs them in one go and stops at the first that fails.
    const owned_result made(PQexec(c.get(), script.value().toUtf8().constData()), &PQclear);
    if (!made || PQresultStatus(made.get()) != PGRES_COMMAND_OK)
        return fail(server_text(c.get()));
    if (auto done = copy_rows(c.get(), rows); !done)
        return done;
    if (auto done = run(c.get(), u"INSERT INTO report_version VALUES ('100', $1)"_s, { catalogue_unit() }); !done)
        return done;
    // Both readers then find the table as a settled one would be, its visibility hints written.
    return run(c.get(), u"VACUUM ANALYZE sql_type"_s);
}

status drop_postgresql_catalogue(const QString& schema)
{
    if (!plain_name(schema))
        return fail(u"not a schema name: "_s + schema);
    QString error;
    const connection c = connect_server(&error);
    if (!c)
        return fail(error);
    // IF EXISTS lets a catalogue made in part, or not at all, be dropped without an error.
    for (const QString& s : { schema, report_schema(schema) })
        if (auto dropped = run(c.get(), u"DROP SCHEMA IF EXISTS "_s + s + u" CASCADE"_s); !dropped)
            return dropped;
    return ok_status();
}

#else

// Lets the caller turn down --postgresql before any catalogue is written.
bool postgresql_built()
{
    return false;
}

status write_postgresql_catalogue(const QString&, const std::vector<catalogue_row>&)
{
    return fail(u"this build has no libpq"_s);
}

status drop_postgresql_catalogue(const QString&)
{
    return fail(u"this build has no libpq"_s);
}

#endif

} // namespace zr::bench
