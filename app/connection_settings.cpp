#include "app/connection_settings.h"

#include "app/settings_file.h"

#include <QDir>
#include <QFileInfo>

namespace zr {

connection_params connection_params_from(const settings_file& s, const QString& section)
{
    connection_params p;
    p.sql_dialect = dialect_from_name(s.value(section, QStringLiteral("Dialect")));
    p.driver = s.value(section, QStringLiteral("Driver"));
    p.host = s.value(section, QStringLiteral("Host"));
    p.port = s.value(section, QStringLiteral("Port")).toInt();
    p.user = s.value(section, QStringLiteral("User"));
    p.odbc = s.value(section, QStringLiteral("Odbc"));
    p.options = s.value(section, QStringLiteral("Options"));
    p.password_env = s.value(section, QStringLiteral("PasswordEnv"), QStringLiteral("ZR_DB_PASSWORD"));
    if (p.sql_dialect == dialect::sqlite && p.effective_driver() == u"QSQLITE") {
        p.database = s.path_value(section, QStringLiteral("Database"), QStringLiteral("vorden.db"));
        p.report = s.path_value(
          section, QStringLiteral("Report"), QFileInfo(p.database).absoluteDir().filePath(QStringLiteral("report.db")));
    } else {
        p.database = s.value(section, QStringLiteral("Database"));
        p.report = s.value(section, QStringLiteral("Report"));
    }
    return p;
}

} // namespace zr
