#include "platform/core/transaction.h"

#include "platform/core/clock.h"
#include "platform/core/pg_reader.h"
#include "platform/core/seams.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

const char* const sqlite_datetime_format = "yyyy-MM-dd HH:mm:ss";

void sqlite_getdate(sqlite3_context* context, int, sqlite3_value**)
{
    const QByteArray now = app_clock().now().toString(QString::fromLatin1(sqlite_datetime_format)).toUtf8();
    sqlite3_result_text(context, now.constData(), int(now.size()), SQLITE_TRANSIENT);
}

QString quoted_libpq_value(const QString& value)
{
    QString v = value;
    v.replace(u'\\', u"\\\\"_s);
    v.replace(u'\'', u"\\'"_s);
    return u'\'' + v + u'\'';
}

// ODBC attribute values with separators must be braced (a closing brace inside is doubled); plain ones stay plain,
// as some drivers take braces literally.
QString odbc_value(const QString& value)
{
    static const QString special = u";{}=[](),?*!@ "_s;
    if (std::none_of(value.begin(), value.end(), [](QChar c) { return special.contains(c); }))
        return value;
    QString v = value;
    v.replace(u'}', u"}}"_s);
    return u'{' + v + u'}';
}

} // namespace

QString driver_error_text(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    const QString driver = error.driverText().trimmed();
    if (text.isEmpty())
        text = driver;
    else if (!driver.isEmpty() && !text.contains(driver))
        text = driver + u' ' + text;
    return text.isEmpty() ? u"unknown database error"_s : text;
}

transaction::~transaction()
{
    if (connected_) {
        QSqlDatabase::database(name_, false).rollback();
        QSqlDatabase::database(name_, false).close();
    }
    if (!name_.isEmpty())
        QSqlDatabase::removeDatabase(name_);
}

status transaction::fail_with(const QString& text)
{
    sqlcode = -1;
    sqlerrtext = text;
    return fail(text);
}

long transaction::connect()
{
    if (connected_)
        (void)disconnect();
    sqlcode = 0;
    sqlerrtext.clear();
    if (const auto injected = seams::connection_failure()) {
        (void)fail_with(*injected);
        return sqlcode;
    }
    if (params.refused) {
        (void)fail_with(refusal_text(*params.refused));
        return sqlcode;
    }
    if (!name_.isEmpty())
        QSqlDatabase::removeDatabase(name_);
    name_ = u"zr-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlDatabase db = QSqlDatabase::addDatabase(params.effective_driver(), name_);
    if (!db.isValid()) {
        (void)fail_with(u"database driver %1 is not available"_s.arg(params.effective_driver()));
        return sqlcode;
    }
    status opened = ok_status();
    if (params.effective_driver() == u"QSQLITE") {
        opened = open_sqlite(db);
    } else {
        configure_server(db);
        if (!db.open())
            opened = fail_with(driver_error_text(db.lastError()));
    }
    if (!opened) {
        db.close();
        return sqlcode;
    }
    if (!db.transaction()) {
        (void)fail_with(driver_error_text(db.lastError()));
        db.close();
        return sqlcode;
    }
    connected_ = true;
    return sqlcode;
}

status transaction::open_sqlite(QSqlDatabase& db)
{
    if (params.database.isEmpty())
        return fail_with(u"no database file is configured"_s);
    if (!QFileInfo::exists(params.database))
        return fail_with(u"database file %1 does not exist"_s.arg(params.database));
    db.setDatabaseName(params.database);
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=5000"_s);
    if (!db.open())
        return fail_with(driver_error_text(db.lastError()));
    // LIKE must be case-sensitive as on the servers; this pragma only takes effect before other statements run.
    QSqlQuery pragma(db);
    if (!pragma.exec(u"PRAGMA case_sensitive_like = ON"_s))
        return fail_with(driver_error_text(pragma.lastError()));
    const QVariant handle = db.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        sqlite3* h = *static_cast<sqlite3* const*>(handle.data());
        sqlite3_create_function(h, "getdate", 0, SQLITE_UTF8, nullptr, &sqlite_getdate, nullptr, nullptr);
    }
    if (!params.report.isEmpty()) {
        // ATTACH would create a missing file, empty: a misnamed "Report" database must be told, not made.
        if (!QFileInfo::exists(params.report))
            return fail_with(u"Report database file %1 does not exist"_s.arg(params.report));
        QSqlQuery attach(db);
        attach.prepare(u"ATTACH DATABASE ? AS Report"_s);
        attach.addBindValue(QDir::cleanPath(QFileInfo(params.report).absoluteFilePath()));
        if (!attach.exec())
            return fail_with(driver_error_text(attach.lastError()));
    }
    return ok_status();
}

void transaction::configure_server(QSqlDatabase& db)
{
    const QByteArray password = params.password_env.isEmpty() ? QByteArray() : qgetenv(params.password_env.toUtf8());
    if (params.effective_driver() == u"QODBC") {
        QString cs = params.odbc;
        if (!cs.isEmpty() && !cs.endsWith(u';'))
            cs += u';';
        if (!params.user.isEmpty() && !cs.contains(u"UID="_s, Qt::CaseInsensitive))
            cs += u"UID="_s + odbc_value(params.user) + u';';
        if (!password.isEmpty())
            cs += u"PWD="_s + odbc_value(QString::fromUtf8(password)) + u';';
        if (params.sql_dialect == dialect::postgresql) {
            // psqlODBC hands libpq options through pqopt.
            QString pqopt = params.options;
            if (!params.application_name.isEmpty())
                pqopt += u" application_name="_s + quoted_libpq_value(params.application_name);
            if (!pqopt.trimmed().isEmpty())
                cs += u"pqopt={"_s + pqopt.trimmed() + u"};"_s;
        } else if (!params.application_name.isEmpty()) {
            cs += u"WSID="_s + odbc_value(params.application_name) + u';';
        }
        db.setDatabaseName(cs);
    } else {
        db.setDatabaseName(params.database);
        db.setHostName(params.host);
        if (params.port > 0)
            db.setPort(params.port);
        db.setUserName(params.user);
        if (!password.isEmpty())
            db.setPassword(QString::fromUtf8(password));
        QString options = params.options;
        if (!params.application_name.isEmpty() && params.effective_driver() == u"QPSQL") {
            if (!options.isEmpty())
                options += u' ';
            options += u"application_name="_s + quoted_libpq_value(params.application_name);
        }
        db.setConnectOptions(options);
    }
}

status transaction::commit()
{
    if (!connected_)
        return fail_with(u"not connected"_s);
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (!db.commit()) {
        const QString text = driver_error_text(db.lastError());
        db.rollback();
        db.transaction();
        return fail_with(text);
    }
    if (!db.transaction())
        return fail_with(driver_error_text(db.lastError()));
    sqlcode = 0;
    return ok_status();
}

status transaction::rollback()
{
    if (!connected_)
        return fail_with(u"not connected"_s);
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    db.rollback();
    if (!db.transaction())
        return fail_with(driver_error_text(db.lastError()));
    sqlcode = 0;
    return ok_status();
}

status transaction::lock_for_change(const QString& resource)
{
    if (!connected_)
        return fail_with(u"not connected"_s);
    if (params.effective_driver() == u"QSQLITE") {
        // The connection's transaction was begun deferred and has read nothing yet: begin it again, taking the
        // write lock at once. A deferred transaction that read first could not upgrade while another one writes.
        QSqlQuery q(QSqlDatabase::database(name_, false));
        if (!q.exec(u"ROLLBACK"_s) || !q.exec(u"BEGIN IMMEDIATE"_s))
            return fail_with(driver_error_text(q.lastError()));
        return ok_status();
    }
    const auto locked = execute(application_lock_statement(params.sql_dialect), { resource });
    return locked ? ok_status() : fail(locked.error());
}

status transaction::disconnect()
{
    if (!connected_)
        return ok_status();
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    status s = ok_status();
    if (!db.commit())
        s = fail_with(driver_error_text(db.lastError()));
    db.close();
    connected_ = false;
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
    name_.clear();
    return s;
}

QString transaction::report_table(const QString& table) const
{
    return zr::report_table(params.sql_dialect, params.report, table);
}

// Date-times are the server's local time without a zone: a value read from the server and written back must stay
// equal whatever the client's time zone. QPSQL would send a QDateTime as a UTC instant with a zone, which the server
// turns into its own zone's time (hours off); as text without a zone it is taken as written. SQLite keeps the text;
// ODBC binds a timestamp structure, which has no zone either.
QVariant transaction::bind_value(const QVariant& v) const
{
    if (v.isNull() || v.metaType().id() != QMetaType::QDateTime)
        return v;
    const QString driver = params.effective_driver();
    if (driver == u"QSQLITE")
        return v.toDateTime().toString(QString::fromLatin1(sqlite_datetime_format));
    if (driver == u"QPSQL")
        return zone_free_time_text(v.toDateTime());
    return v;
}

result<QSqlQuery> transaction::run(const QString& sql, const QVariantList& binds)
{
    if (!connected_) {
        (void)fail_with(u"not connected"_s);
        return result<QSqlQuery>::failure(sqlerrtext);
    }
    if (const auto injected = seams::next_statement(sql)) {
        (void)fail_with(*injected);
        return result<QSqlQuery>::failure(sqlerrtext);
    }
    return run_prepared(sql, binds);
}

result<QSqlQuery> transaction::run_prepared(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q(QSqlDatabase::database(name_, false));
    q.setForwardOnly(true);
    // Statements without values run directly: a server cannot prepare every statement (DDL on PostgreSQL).
    bool ran = false;
    if (binds.isEmpty()) {
        ran = q.exec(sql);
    } else {
        if (!q.prepare(sql)) {
            (void)fail_with(driver_error_text(q.lastError()));
            return result<QSqlQuery>::failure(sqlerrtext);
        }
        for (const QVariant& v : binds)
            q.addBindValue(bind_value(v));
        ran = q.exec();
    }
    if (!ran) {
        (void)fail_with(driver_error_text(q.lastError()));
        return result<QSqlQuery>::failure(sqlerrtext);
    }
    sqlcode = 0;
    sqlerrtext.clear();
    return success(std::move(q));
}

namespace {

// The open SQLite handle of a connection made with Qt's own SQLite driver; null for any other.
sqlite3* sqlite_handle(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.data());
}

bool bind_sqlite(sqlite3_stmt* statement, int at, const QVariant& v)
{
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
            return sqlite3_bind_text(statement, at, text.constData(), int(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
        }
    }
}

void sqlite_cell(sqlite3_stmt* statement, int column, raw_cell* cell)
{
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
            cell->size = sqlite3_column_bytes(statement, column);
            return;
    }
}

// A driver's value as a raw cell; text and bytes are kept in *hold while the row is handed over.
void cell_of(const QVariant& v, raw_cell* cell, QByteArray* hold)
{
    *cell = raw_cell();
    if (v.isNull())
        return;
    switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            cell->type = raw_cell::kind::integer;
            cell->integer = v.toLongLong();
            return;
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            if (v.toULongLong() <= quint64(std::numeric_limits<qint64>::max())) {
                cell->type = raw_cell::kind::integer;
                cell->integer = v.toLongLong();
                return;
            }
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            cell->type = raw_cell::kind::real;
            cell->real = v.toDouble();
            return;
        case QMetaType::QByteArray:
            *hold = v.toByteArray();
            cell->type = raw_cell::kind::bytes;
            cell->data = hold->constData();
            cell->size = hold->size();
            return;
        default:
            break;
    }
    *hold = v.toString().toUtf8();
    cell->type = raw_cell::kind::text;
    cell->data = hold->constData();
    cell->size = hold->size();
}

} // namespace

// Empty when the connection is not SQLite's or the statement does not prepare: the driver's way then runs it and
// tells its error as it always has.
std::optional<result<long>> transaction::read_sqlite(const QString& sql,
                                                     const QVariantList& binds,
                                                     int columns,
                                                     const cell_reader& row)
{
    if (params.effective_driver() != u"QSQLITE")
        return std::nullopt;
    sqlite3* h = sqlite_handle(QSqlDatabase::database(name_, false));
    if (!h)
        return std::nullopt;
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK || !statement) {
        sqlite3_finalize(statement);
        return std::nullopt;
    }
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(statement, &sqlite3_finalize);
    if (sqlite3_bind_parameter_count(statement) != int(binds.size()))
        return std::nullopt;
    for (qsizetype i = 0; i < binds.size(); ++i)
        if (!bind_sqlite(statement, int(i) + 1, bind_value(binds.at(i))))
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
    if (step != SQLITE_DONE) {
        (void)fail_with(QString::fromUtf8(sqlite3_errmsg(h)));
        return result<long>::failure(sqlerrtext);
    }
    sqlcode = 0;
    sqlerrtext.clear();
    return success(rows);
}

QVariant raw_cell::value() const
{
    switch (type) {
        case kind::null:
            return QVariant();
        case kind::integer:
            return QVariant(qlonglong(integer));
        case kind::real:
            return QVariant(real);
        case kind::text:
            return QVariant(QString::fromUtf8(data, qsizetype(size)));
        case kind::bytes:
            return QVariant(QByteArray(data, qsizetype(size)));
    }
    return QVariant();
}

result<long> transaction::read(const QString& sql, const QVariantList& binds, int columns, const row_reader& row)
{
    std::vector<QVariant> values(size_t(std::max(columns, 0)));
    return read_cells(sql, binds, columns, [&](const raw_cell* cells) {
        for (int c = 0; c < columns; ++c)
            values[size_t(c)] = cells[c].driver_value ? *cells[c].driver_value : cells[c].value();
        row(values);
    });
}

result<long> transaction::read_cells(const QString& sql, const QVariantList& binds, int columns, const cell_reader& row)
{
    if (!connected_) {
        (void)fail_with(u"not connected"_s);
        return result<long>::failure(sqlerrtext);
    }
    if (const auto injected = seams::next_statement(sql)) {
        (void)fail_with(*injected);
        return result<long>::failure(sqlerrtext);
    }
    if (auto direct = read_sqlite(sql, binds, columns, row))
        return std::move(*direct);
    if (params.effective_driver() == u"QPSQL") {
        if (auto direct = read_postgresql(QSqlDatabase::database(name_, false), sql, binds, columns, row)) {
            if (!*direct) {
                (void)fail_with(direct->error());
                return result<long>::failure(sqlerrtext);
            }
            sqlcode = 0;
            sqlerrtext.clear();
            return success(direct->value());
        }
    }
    auto q = run_prepared(sql, binds);
    if (!q)
        return result<long>::failure(q.error());
    QSqlQuery& query = q.value();
    const int available = std::min(columns, query.record().count());
    std::vector<raw_cell> cells(size_t(std::max(columns, 0)));
    std::vector<QByteArray> hold(size_t(std::max(columns, 0)));
    std::vector<QVariant> values(size_t(std::max(columns, 0)));
    long rows = 0;
    while (query.next()) {
        for (int c = 0; c < available; ++c) {
            values[size_t(c)] = query.value(c);
            cell_of(values[size_t(c)], &cells[size_t(c)], &hold[size_t(c)]);
            cells[size_t(c)].driver_value = &values[size_t(c)];
        }
        row(cells.data());
        ++rows;
    }
    if (query.lastError().isValid()) {
        (void)fail_with(driver_error_text(query.lastError()));
        return result<long>::failure(sqlerrtext);
    }
    return success(rows);
}

result<long long> transaction::execute(const QString& sql, const QVariantList& binds)
{
    auto q = run(sql, binds);
    if (!q)
        return result<long long>::failure(q.error());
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
    if (query.lastError().isValid()) {
        (void)fail_with(driver_error_text(query.lastError()));
        return result<std::vector<row_values>>::failure(sqlerrtext);
    }
    sqlcode = rows.empty() ? 100 : 0;
    return success(rows);
}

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
