#pragma once

#include "platform/core/sql_dialect.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace zr {

class settings_file;

// A setting of a connection's section that cannot be used as it stands, with what is wrong with it.
struct refused_setting
{
    enum class reason {
        unknown_dialect,           // Dialect names no dialect
        unknown_driver,            // Driver names no driver (the names are Qt's, case-sensitive)
        driver_of_another_dialect, // Driver cannot speak Dialect (QPSQL for tsql, say)
        not_a_plain_name,          // a server's Report, which becomes part of the statements
        not_a_regular_file,        // the settings file itself: value says what it is
        unreadable_file,           // the settings file itself is missing or could not be read: value says so
        not_a_port,                // a server's Port that is not a whole number from 1 to 65535
        not_a_lock_timeout,        // LockTimeout that is not a whole number of milliseconds within its range
        unknown_time_zone,         // SQLite's TimeZone that names no zone the system knows
    };
    reason why = reason::unknown_dialect;
    QString settings_path;
    QString section;
    QString key;
    QString value;
    zr::dialect sql_dialect = zr::dialect::sqlite; // the dialect the section names, where it names one
};

// The refusal as every command and window says it, naming the file, the section, the setting and its value.
QString refusal_text(const refused_setting& r);

inline constexpr int default_lock_timeout_ms = 5000;
inline constexpr int longest_lock_timeout_ms = 3600000;

// Where and how a transaction connects. Filled from the host's settings; never holds a password: that comes from
// the environment variable named by password_env, or from the client library's own mechanisms.
struct connection_params
{
    zr::dialect sql_dialect = zr::dialect::sqlite;
    QString driver;   // QSQLITE, QPSQL or QODBC; empty: the dialect's usual driver
    QString database; // SQLite file, or the server's database name
    QString report;   // SQLite file of the "Report" database; schema (PostgreSQL) or database (Transact-SQL)
    QString host;
    int port = 0;
    QString user;
    QString odbc;             // ODBC connection string, without password
    QString password_env;     // name of the environment variable holding the password
    QString options;          // driver connect options
    QString application_name; // shown by the server for the session: the signed-in user's code
    // How long a statement waits for another program's lock before it gives up: SQLite's busy timeout, the
    // lock timeout of a server's session.
    int lock_timeout_ms = default_lock_timeout_ms;
    // SQLite: the IANA name of the zone whose wall clock getdate() gives; empty: the local zone.
    QByteArray time_zone;
    // Set when the settings cannot be used: connecting then fails with its text, so nothing ever runs on them.
    std::optional<refused_setting> refused;

    QString effective_driver() const;
};

// The one reading of a connection's section of the settings file ([TThisdata] for the system database), for every
// command, window and tool. An unknown Dialect or Driver, a driver that does not go with the dialect, on a server a
// Report that is not a plain name (letters, digits, _) or a Port that is not 1 to 65535, a LockTimeout out of its
// range and on SQLite a TimeZone the system does not know are refused (see connection_params::refused). On SQLite
// Database and Report are file paths, relative ones taken from the settings file's folder.
connection_params connection_params_from(const settings_file& s, const QString& section);

// The parameters of a settings file that could not be read: connecting fails with why (settings_file::load's
// text: missing, or why it could not be read).
connection_params unreadable_settings_params(const QString& path, const QString& section, const QString& why);

} // namespace zr
