#include "platform/core/connection.h"

#include "platform/core/clock.h"
#include "platform/core/seams.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// getdate(): the application clock's now as the wall clock of the database's zone (the connection's user data; null
// for the local zone), so that every client of one file, whatever its own zone, reads the same time.
void sqlite_getdate(sqlite3_context* context, int, sqlite3_value**)
{
    const auto* zone = static_cast<const QTimeZone*>(sqlite3_user_data(context));
    const QDateTime at = zone ? app_clock().now().toTimeZone(*zone) : app_clock().now().toLocalTime();
    const QByteArray now = at.toString(QString::fromLatin1(sqlite_datetime_format)).toUtf8();
    sqlite3_result_text(context, now.constData(), int(now.size()), SQLITE_TRANSIENT);
}

void forget_zone(void* zone)
{
    delete static_cast<QTimeZone*>(zone);
}

status register_getdate(sqlite3* h, const QByteArray& time_zone)
{
    QTimeZone* zone = nullptr;
    if (!time_zone.isEmpty()) {
        zone = new QTimeZone(time_zone);
        if (!zone->isValid()) { // refused with the settings already; a zone the system lost since is told too
            delete zone;
            return fail(u"系统不认识时区 %1"_s.arg(QString::fromUtf8(time_zone)));
        }
    }
    // SQLite calls forget_zone when the function is replaced or the connection closes, and also when this fails.
    if (sqlite3_create_function_v2(
          h, "getdate", 0, SQLITE_UTF8, zone, &sqlite_getdate, nullptr, nullptr, &forget_zone) != SQLITE_OK)
        return fail(QString::fromUtf8(sqlite3_errmsg(h)));
    return ok_status();
}

// How long a second is shown: "5", "0.5".
QString seconds_text(int ms)
{
    return QString::number(double(ms) / 1000.0, 'g', 6);
}

QString quoted_libpq_value(const QString& value)
{
    QString v = value;
    // Backslashes go first; the other way round, those added before quotes would be doubled too.
    // The value a'b becomes 'a\'b'.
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
    // The value a}b;c becomes {a}}b;c}.
    QString v = value;
    v.replace(u'}', u"}}"_s);
    return u'{' + v + u'}';
}

status open_sqlite(const connection_params& params, QSqlDatabase& db)
{
    if (params.database.isEmpty())
        return fail(u"设置文件里没有配置数据库文件（[TThisdata] 的 Database）"_s);
    if (!QFileInfo::exists(params.database))
        return fail(u"数据库文件 %1 不存在"_s.arg(params.database));
    db.setDatabaseName(params.database);
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=%1"_s.arg(params.lock_timeout_ms));
    if (!db.open())
        return fail(driver_error_text(db.lastError()));
    // LIKE must be case-sensitive as on the servers; this pragma only takes effect before other statements run.
    QSqlQuery pragma(db);
    if (!pragma.exec(u"PRAGMA case_sensitive_like = ON"_s))
        return fail(driver_error_text(pragma.lastError()));
    if (sqlite3* h = sqlite_handle(db))
        if (const status registered = register_getdate(h, params.time_zone); !registered)
            return registered;
    if (!params.report.isEmpty()) {
        // ATTACH would create a missing file, empty: a misnamed "Report" database must be told, not made.
        if (!QFileInfo::exists(params.report))
            return fail(u"“Report”数据库文件 %1 不存在"_s.arg(params.report));
        QSqlQuery attach(db);
        attach.prepare(u"ATTACH DATABASE ? AS Report"_s);
        attach.addBindValue(QDir::cleanPath(QFileInfo(params.report).absoluteFilePath()));
        if (!attach.exec())
            return fail(driver_error_text(attach.lastError()));
    }
    return ok_status();
}

status open_server(const connection_params& params, QSqlDatabase& db)
{
    const QByteArray password = params.password_env.isEmpty() ? QByteArray() : qgetenv(params.password_env.toUtf8());
    if (params.effective_driver() == u"QODBC") {
        db.setDatabaseName(odbc_connection_string(params, QString::fromUtf8(password)));
    } else {
        db.setDatabaseName(params.database);
        db.setHostName(params.host);
        if (params.port > 0)
            db.setPort(params.port);
        db.setUserName(params.user);
        if (!password.isEmpty())
            db.setPassword(QString::fromUtf8(password));
        db.setConnectOptions(server_connect_options(params));
    }
    // libpq (psqlODBC's too) would send the client's PGTZ as the session's zone: the server's now and every time it
    // reckons would then be the client's wall clock. Without it the session takes the zone the server is set to.
    if (params.sql_dialect == dialect::postgresql)
        qunsetenv("PGTZ");
    if (!db.open())
        return fail(driver_error_text(db.lastError()));
    QSqlQuery wait(db);
    if (!wait.exec(lock_timeout_statement(params.sql_dialect, params.lock_timeout_ms)))
        return fail(driver_error_text(wait.lastError()));
    return ok_status();
}

} // namespace

QString lock_timeout_statement(dialect d, int ms)
{
    if (d == dialect::tsql)
        return u"SET LOCK_TIMEOUT %1"_s.arg(ms);
    return u"SET lock_timeout = %1"_s.arg(ms);
}

bool is_lock_wait(const QString& text)
{
    // psqlODBC hands on no SQLSTATE: its text is known only in the server's own language.
    return text.contains(u"database is locked"_s) || text.contains(u"(55P03)"_s) ||
           text.contains(u"canceling statement due to lock timeout"_s) ||
           text.contains(u"Lock request time out period exceeded"_s);
}

QString lock_wait_text(int timeout_ms, const QString& driver_text)
{
    return u"等了 %1 秒，另一个程序仍锁着数据库：%2"_s.arg(seconds_text(timeout_ms), driver_text);
}

// For Transact-SQL, odbc "DSN=x", user "a b", password "p" and application name "u1" give
// "DSN=x;UID={a b};PWD=p;WSID=u1;".
QString odbc_connection_string(const connection_params& params, const QString& password)
{
    QString cs = params.odbc;
    if (!cs.isEmpty() && !cs.endsWith(u';'))
        cs += u';';
    // A UID= already in the configured string, in any letter case, wins over the separate user
    // setting.
    if (!params.user.isEmpty() && !cs.contains(u"UID="_s, Qt::CaseInsensitive))
        cs += u"UID="_s + odbc_value(params.user) + u';';
    if (!password.isEmpty())
        cs += u"PWD="_s + odbc_value(password) + u';';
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
    return cs;
}

QString server_connect_options(const connection_params& params)
{
    QString options = params.options;
    if (!params.application_name.isEmpty() && params.effective_driver() == u"QPSQL") {
        if (!options.isEmpty())
            options += u' ';
        options += u"application_name="_s + quoted_libpq_value(params.application_name);
    }
    return options;
}

QString driver_error_text(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    const QString driver = error.driverText().trimmed();
    if (text.isEmpty())
        text = driver;
    else if (!driver.isEmpty() && !text.contains(driver))
        text = driver + u' ' + text;
    if (text.isEmpty())
        return u"数据库出错，驱动程序没有说明原因"_s;
    // PostgreSQL's lock timeout by its code, whatever language the server speaks (is_lock_wait looks for it).
    if (error.nativeErrorCode() == u"55P03" && !text.contains(u"(55P03)"_s))
        text += u" (55P03)"_s;
    return text;
}

sqlite3* sqlite_handle(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The type name is checked because the handle's type depends on the driver; reading another
    // driver's handle as sqlite3* would be undefined.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // data() points at the stored pointer, not at the database, hence the extra dereference.
    return *static_cast<sqlite3* const*>(handle.data());
}

// The name can be set without open_, after an open that failed, so it is removed separately. The
// handles used for rollback and close are temporaries, gone before the removal.
connection::~connection()
{
    if (open_) {
        database().rollback();
        database().close();
    }
    if (!name_.isEmpty())
        QSqlDatabase::removeDatabase(name_);
}

status connection::open(const connection_params& params)
{
    if (const auto injected = seams::connection_failure())
        return fail(*injected);
    if (params.refused)
        return fail(refusal_text(*params.refused));
    // A failed open leaves its name registered; it is dropped here before a new one is made.
    if (!name_.isEmpty())
        QSqlDatabase::removeDatabase(name_);
    // addDatabase replaces a connection of the same name, so every open needs a name of its own.
    name_ = u"zr-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlDatabase db = QSqlDatabase::addDatabase(params.effective_driver(), name_);
    if (!db.isValid())
        return fail(u"没有数据库驱动程序 %1"_s.arg(params.effective_driver()));
    const status opened = params.effective_driver() == u"QSQLITE" ? open_sqlite(params, db) : open_server(params, db);
    if (!opened) {
        db.close();
        return opened;
    }
    if (!db.transaction()) {
        const QString text = driver_error_text(db.lastError());
        db.close();
        return fail(text);
    }
    // Set last: after any earlier failure close() does nothing and the destructor only removes the
    // name.
    open_ = true;
    return ok_status();
}

status connection::close()
{
    if (!open_)
        return ok_status();
    QSqlDatabase db = database();
    status s = ok_status();
    // A failed commit is reported, but the connection is closed all the same, so the caller cannot
    // retry on it.
    if (!db.commit())
        s = fail(driver_error_text(db.lastError()));
    db.close();
    open_ = false;
    // Qt warns that a connection is still in use if a QSqlDatabase copy is alive at
    // removeDatabase, so the local one is let go first.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
    name_.clear();
    return s;
}

} // namespace zr
