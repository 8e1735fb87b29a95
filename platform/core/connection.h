#pragma once

#include "platform/core/connection_settings.h"
#include "platform/core/result.h"
#include "platform/core/sql_dialect.h"

#include <QSqlDatabase>
#include <QString>

struct sqlite3;
class QSqlError;

namespace zr {

// The ODBC connection string for params, with the password given (empty: none).
QString odbc_connection_string(const connection_params& params, const QString& password);
// The connect options of a QPSQL or other server connection, the session's application name among them.
QString server_connect_options(const connection_params& params);

// One open database connection of Qt's, with its transaction begun: made for one action, closed after it. Rolls
// back and closes when it goes out of scope still open.
class connection
{
public:
    connection() = default;
    ~connection();
    connection(const connection&) = delete;
    connection& operator=(const connection&) = delete;

    // Opens a new connection for params (closing none: the caller closes the one it had), and begins its
    // transaction. SQLite's connections get the servers' case-sensitive LIKE, getdate() and the "Report" database.
    status open(const connection_params& params);
    // Commits what is open, then closes.
    status close();
    bool is_open() const { return open_; }
    QSqlDatabase database() const { return QSqlDatabase::database(name_, false); }

private:
    QString name_;
    bool open_ = false;
};

// The open SQLite handle of a connection made with Qt's own SQLite driver; null for any other.
sqlite3* sqlite_handle(const QSqlDatabase& db);

// Text that a driver error carries, without noise.
QString driver_error_text(const QSqlError& error);

// The statement every server connection runs once it is open: its statements wait at most ms for another
// session's lock (SQLite's busy timeout is the same setting, LockTimeout).
QString lock_timeout_statement(dialect d, int ms);
// Whether a failure's text is that of a statement that gave up waiting for another program's lock: SQLite's
// "database is locked", PostgreSQL's lock_not_available (55P03), Transact-SQL's lock request time-out.
bool is_lock_wait(const QString& text);
// Such a failure as every command and window says it: how long it waited, and the driver's text.
QString lock_wait_text(int timeout_ms, const QString& driver_text);

// How date-times are written for SQLite: the text its date functions read, without a zone.
inline constexpr const char* sqlite_datetime_format = "yyyy-MM-dd HH:mm:ss";

} // namespace zr
