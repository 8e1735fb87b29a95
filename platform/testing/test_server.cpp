#include "platform/testing/test_server.h"

#include "platform/core/settings_file.h"
#include "platform/core/settings_keys.h"

using namespace Qt::StringLiterals;

namespace zr::test_server {

std::optional<server> from_environment()
{
    const QString host = qEnvironmentVariable("ZR_PG_HOST");
    if (host.isEmpty())
        return std::nullopt;
    return server{ host,
                   qEnvironmentVariable("ZR_PG_PORT").toInt(),
                   qEnvironmentVariable("ZR_PG_DB"),
                   qEnvironmentVariable("ZR_PG_USER"),
                   qEnvironmentVariable("ZR_PG_ODBC_DRIVER"),
                   qEnvironmentVariable("ZR_PG_SOCKET_DIR"),
                   qEnvironmentVariable("ZR_PG_QUERY_LOGIN"),
                   qEnvironmentVariable("ZR_PG_OTHER_LOGIN") };
}

connection_params params(const server& s, bool odbc, const QString& login)
{
    connection_params p;
    p.sql_dialect = dialect::postgresql;
    p.user = login.isEmpty() ? s.user : login;
    p.database = s.database;
    p.host = s.host;
    p.port = s.port;
    if (odbc) {
        p.driver = u"QODBC"_s;
        p.odbc = odbc_string(s, s.host);
    }
    return p;
}

QString odbc_string(const server& s, const QString& host)
{
    return u"Driver={%1};Server=%2;Port=%3;Database=%4;"_s.arg(
      s.odbc_driver, host, QString::number(s.port), s.database);
}

} // namespace zr::test_server

namespace zr {

void write_connection_section(settings_file& s, const QString& section, const connection_params& p)
{
    using name = setting_name;
    auto set = [&](name n, const QString& value) { set_setting(s, n, value, section); };
    set(name::dialect, dialect_name(p.sql_dialect));
    set(name::report, p.report);
    set(name::user, p.user);
    set(name::password_env, p.password_env);
    set(name::options, p.options);
    if (!p.driver.isEmpty())
        set(name::driver, p.driver);
    if (!p.odbc.isEmpty()) {
        set(name::odbc, p.odbc);
        return;
    }
    set(name::host, p.host);
    set(name::port, QString::number(p.port));
    set(name::database, p.database);
}

} // namespace zr
