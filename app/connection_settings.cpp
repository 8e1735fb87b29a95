/*
 * Turns one settings section into connection parameters; with SQLite's own driver the database and
 * report are read as file paths, otherwise as plain values.
 */
#include "app/connection_settings.h"

#include "app/settings_file.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace zr {

connection_params connection_params_from(const settings_file& s, const QString& section)
{
    connection_params p;
    p.sql_dialect = dialect_from_name(s.value(section, u"Dialect"_s));
    p.driver = s.value(section, u"Driver"_s);
    p.host = s.value(section, u"Host"_s);
    // A missing or non-numeric port becomes 0, which is what toInt() returns on failure.
    p.port = s.value(section, u"Port"_s).toInt();
    p.user = s.value(section, u"User"_s);
    p.odbc = s.value(section, u"Odbc"_s);
    p.options = s.value(section, u"Options"_s);
    p.password_env = s.value(section, u"PasswordEnv"_s, u"ZR_DB_PASSWORD"_s);
    if (p.sql_dialect == dialect::sqlite && p.effective_driver() == u"QSQLITE") {
        p.database = s.path_value(section, u"Database"_s, u"vorden.db"_s);
        // The default follows the database: /srv/a/x.db gives /srv/a/report.db.
        p.report = s.path_value(section, u"Report"_s, QFileInfo(p.database).absoluteDir().filePath(u"report.db"_s));
    } else {
        p.database = s.value(section, u"Database"_s);
        p.report = s.value(section, u"Report"_s);
    }
    return p;
}

} // namespace zr
