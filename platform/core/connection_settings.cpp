#include "platform/core/connection_settings.h"

#include "platform/core/settings_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// The drivers each dialect can be spoken through, its usual one first.
QStringList drivers_of(dialect d)
{
    switch (d) {
        case dialect::sqlite:
            return { u"QSQLITE"_s };
        case dialect::postgresql:
            return { u"QPSQL"_s, u"QODBC"_s };
        case dialect::tsql:
            return { u"QODBC"_s };
    }
    return {};
}

// Letters, digits and _, not starting with a digit: a name that can stand in a statement as an identifier.
bool is_plain_name(const QString& name)
{
    static const QRegularExpression plain(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    return plain.match(name).hasMatch();
}

// Digits only (no sign, no blanks), within [least, most].
bool whole_number_within(const QString& text, int least, int most)
{
    static const QRegularExpression digits(u"^[0-9]{1,9}$"_s);
    if (!digits.match(text).hasMatch())
        return false;
    const long long n = text.toLongLong();
    return n >= least && n <= most;
}

std::optional<refused_setting> refusal_of(const settings_file& s, const QString& section, const connection_params& p)
{
    using reason = refused_setting::reason;
    auto refused = [&](reason why, const QString& key, const QString& value) {
        return refused_setting{ why, s.path(), section, key, value, p.sql_dialect };
    };
    bool known = false;
    const QString dialect_text = s.value(section, u"Dialect"_s);
    (void)dialect_from_name(dialect_text, &known);
    if (!known)
        return refused(reason::unknown_dialect, u"Dialect"_s, dialect_text);
    static const QStringList known_drivers = { u"QSQLITE"_s, u"QPSQL"_s, u"QODBC"_s };
    if (!p.driver.isEmpty() && !known_drivers.contains(p.driver))
        return refused(reason::unknown_driver, u"Driver"_s, p.driver);
    if (!drivers_of(p.sql_dialect).contains(p.effective_driver()))
        return refused(reason::driver_of_another_dialect, u"Driver"_s, p.driver);
    if (p.sql_dialect != dialect::sqlite && !p.report.isEmpty() && !is_plain_name(p.report))
        return refused(reason::not_a_plain_name, u"Report"_s, p.report);
    if (const QString port = s.value(section, u"Port"_s);
        p.sql_dialect != dialect::sqlite && !port.isEmpty() && !whole_number_within(port, 1, 65535))
        return refused(reason::not_a_port, u"Port"_s, port);
    if (const QString wait = s.value(section, u"LockTimeout"_s);
        !wait.isEmpty() && !whole_number_within(wait, 1, longest_lock_timeout_ms))
        return refused(reason::not_a_lock_timeout, u"LockTimeout"_s, wait);
    if (const QString zone = s.value(section, u"TimeZone"_s);
        p.sql_dialect == dialect::sqlite && !zone.isEmpty() && !QTimeZone(zone.toUtf8()).isValid())
        return refused(reason::unknown_time_zone, u"TimeZone"_s, zone);
    return std::nullopt;
}

} // namespace

QString connection_params::effective_driver() const
{
    if (!driver.isEmpty())
        return driver;
    return drivers_of(sql_dialect).value(0, u"QSQLITE"_s);
}

QString refusal_text(const refused_setting& r)
{
    const QString setting = u"设置文件 %1 里 [%2] 的 %3=%4"_s.arg(r.settings_path, r.section, r.key, r.value);
    using reason = refused_setting::reason;
    switch (r.why) {
        case reason::unknown_dialect:
            return setting + u" 不认识；可用的是 sqlite、postgresql 或 tsql。"_s;
        case reason::unknown_driver:
            return setting + u" 不认识；可用的是 QSQLITE、QPSQL 或 QODBC（区分大小写）。"_s;
        case reason::driver_of_another_dialect:
            return setting + u" 与 Dialect=%1 不配；可用的是 %2。"_s.arg(dialect_name(r.sql_dialect),
                                                                         drivers_of(r.sql_dialect).join(u" 或 "_s));
        case reason::not_a_plain_name:
            return setting + u" 不是简单的名字：在服务器上它是语句里的模式名或数据库名，只能由字母、数字和 _ 组成。"_s;
        case reason::not_a_regular_file:
            return u"设置文件 %1 是%2，不是普通文件，不能读。"_s.arg(r.settings_path, r.value);
        case reason::unreadable_file:
            return r.value;
        case reason::not_a_port:
            return setting + u" 不是端口号：须是 1 到 65535 的整数。"_s;
        case reason::not_a_lock_timeout:
            return setting + u" 不是等待时限：须是 1 到 %1 的整数（毫秒）。"_s.arg(longest_lock_timeout_ms);
        case reason::unknown_time_zone:
            return setting + u" 不是系统认识的时区名（应为 IANA 时区名，例如 Asia/Shanghai 或 UTC）。"_s;
    }
    return setting;
}

connection_params connection_params_from(const settings_file& s, const QString& section)
{
    connection_params p;
    p.sql_dialect = dialect_from_name(s.value(section, u"Dialect"_s));
    p.driver = s.value(section, u"Driver"_s);
    p.host = s.value(section, u"Host"_s);
    p.port = s.value(section, u"Port"_s).toInt(); // a value that is no port is refused below
    p.user = s.value(section, u"User"_s);
    p.odbc = s.value(section, u"Odbc"_s);
    p.options = s.value(section, u"Options"_s);
    p.password_env = s.value(section, u"PasswordEnv"_s, u"ZR_DB_PASSWORD"_s);
    if (p.sql_dialect == dialect::sqlite) {
        p.database = s.path_value(section, u"Database"_s, u"vorden.db"_s);
        p.report = s.path_value(section, u"Report"_s, QFileInfo(p.database).absoluteDir().filePath(u"report.db"_s));
    } else {
        p.database = s.value(section, u"Database"_s);
        p.report = s.value(section, u"Report"_s);
    }
    p.lock_timeout_ms = s.value(section, u"LockTimeout"_s).toInt();
    if (p.lock_timeout_ms <= 0 || p.lock_timeout_ms > longest_lock_timeout_ms)
        p.lock_timeout_ms = default_lock_timeout_ms;
    if (p.sql_dialect == dialect::sqlite)
        p.time_zone = s.value(section, u"TimeZone"_s).toUtf8();
    p.refused = refusal_of(s, section, p);
    return p;
}

connection_params unreadable_settings_params(const QString& path, const QString& section, const QString& why)
{
    connection_params p;
    p.refused = refused_setting{ refused_setting::reason::unreadable_file, path, section, {}, why };
    return p;
}

} // namespace zr
