/*
 * Turns one section of a settings file into connection_params and decides whether they can be
 * used. connection_params_from fills the fields first and then has refusal_of check them, so a bad
 * value does not stop the reading but leaves its reason in refused. connection::open looks at that
 * before it asks for a driver, and fails with refusal_text. drivers_of is the one table behind the
 * default driver, the check of driver against dialect and the message that lists the choices.
 */
#include "platform/core/connection_settings.h"

#include "platform/core/settings_file.h"
#include "platform/core/settings_keys.h"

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

// Returns the first refusal found, or nullopt when all checks pass; a second bad setting is told
// only once the first is mended. Dialect is checked first because later checks depend on
// p.sql_dialect.
std::optional<refused_setting> refusal_of(const settings_file& s, const QString& section, const connection_params& p)
{
    using reason = refused_setting::reason;
    auto refused = [&](reason why, const QString& key, const QString& value) {
        return refused_setting{ why, s.path(), section, key, value, p.sql_dialect };
    };
    bool known = false;
    auto key = [](setting_name name) { return settings_entry(name).key; };
    // Reads the file's text again, since p holds converted values: Port=abc is already 0 there,
    // and a LockTimeout out of range has given way to the default.
    auto value = [&](setting_name name) { return s.value(section, key(name)); };
    const QString dialect_text = value(setting_name::dialect);
    (void)dialect_from_name(dialect_text, &known);
    if (!known)
        return refused(reason::unknown_dialect, key(setting_name::dialect), dialect_text);
    static const QStringList known_drivers = { u"QSQLITE"_s, u"QPSQL"_s, u"QODBC"_s };
    if (!p.driver.isEmpty() && !known_drivers.contains(p.driver))
        return refused(reason::unknown_driver, key(setting_name::driver), p.driver);
    // An empty Driver passes, as effective_driver then gives the dialect's own first entry.
    // Dialect=tsql with Driver=QPSQL gets through the check above but stops here, because tsql
    // lists just QODBC.
    if (!drivers_of(p.sql_dialect).contains(p.effective_driver()))
        return refused(reason::driver_of_another_dialect, key(setting_name::driver), p.driver);
    // SQLite is exempt: its Report is a file path, which may hold dots and slashes.
    if (p.sql_dialect != dialect::sqlite && !p.report.isEmpty() && !is_plain_name(p.report))
        return refused(reason::not_a_plain_name, key(setting_name::report), p.report);
    if (const QString port = value(setting_name::port);
        p.sql_dialect != dialect::sqlite && !port.isEmpty() && !whole_number_in_range(port, setting_name::port))
        return refused(reason::not_a_port, key(setting_name::port), port);
    if (const QString wait = value(setting_name::lock_timeout);
        !wait.isEmpty() && !whole_number_in_range(wait, setting_name::lock_timeout))
        return refused(reason::not_a_lock_timeout, key(setting_name::lock_timeout), wait);
    if (const QString zone = value(setting_name::time_zone);
        p.sql_dialect == dialect::sqlite && !zone.isEmpty() && !QTimeZone(zone.toUtf8()).isValid())
        return refused(reason::unknown_time_zone, key(setting_name::time_zone), zone);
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
    // One arg call with all four texts fills the places in a single pass, so a value that itself
    // contains %2 is shown as typed.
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
            // The value is already the whole message and there is no key to name, so the usual
            // opening is left out.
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
    using name = setting_name;
    auto text = [&](name n) { return text_setting(s, n, section); };
    connection_params p;
    p.sql_dialect = dialect_from_name(text(name::dialect));
    p.driver = text(name::driver);
    p.host = text(name::host);
    p.port = text(name::port).toInt(); // a value that is no port is refused below
    p.user = text(name::user);
    p.odbc = text(name::odbc);
    p.options = text(name::options);
    p.password_env = text(name::password_env);
    if (p.sql_dialect == dialect::sqlite) {
        p.database = path_setting(s, name::database, settings_entry(name::database).fallback, section);
        // Needs p.database set first: the fallback is report.db in the database's folder, so
        // /data/main.db gives /data/report.db.
        p.report = path_setting(s, name::report, QFileInfo(p.database).absoluteDir().filePath(u"report.db"_s), section);
    } else {
        // A server's database is a name, so it is not resolved as a path, and a missing one stays
        // empty instead of taking the fallback that SQLite uses.
        p.database = find_setting(s, name::database, section).value_or(QString());
        p.report = text(name::report);
    }
    // A value out of its range is refused below; the default stands in for it meanwhile.
    p.lock_timeout_ms = whole_setting(find_setting(s, name::lock_timeout, section), name::lock_timeout);
    if (p.sql_dialect == dialect::sqlite)
        p.time_zone = text(name::time_zone).toUtf8();
    // Must come after the fields above, since the checks read the dialect, driver and report from
    // p.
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
