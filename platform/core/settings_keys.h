#pragma once

#include "platform/core/retention.h"

#include <QString>

#include <optional>
#include <vector>

// Every key the product reads from the settings file, once: its section, type, range, default and what a bad value
// does. Each reader reads through this table (the typed accessors below), and docs/settings.md is checked against it.
namespace zr {

class settings_file;

// The sections, in the spellings the windows pass (sections match case-insensitively, so both spellings of the
// system database's section are one section).
inline const QString system_database_section = QStringLiteral("TThisdata");
// The system database's section as the start of a ping run and the network's commands spell it.
inline const QString system_database_section_ping = QStringLiteral("Tthisdata");
inline const QString user_section = QStringLiteral("User");
inline const QString maker_section = QStringLiteral("Maker");
inline const QString network_section = QStringLiteral("Network");
inline const QString catalogue_section = QStringLiteral("Catalogue");
inline const QString sessions_section = QStringLiteral("Sessions");
inline const QString notify_section = QStringLiteral("Notify");

enum class setting_type {
    text,
    path,         // a relative path is taken from the settings file's folder
    whole_number, // digits, within the range
    number,       // a decimal number, within the range
    dialect,      // a dialect's name (sql_dialect.h)
    driver,       // a Qt driver's name, case-sensitive
    time_zone,    // an IANA zone name
    plain_name,   // letters, digits and _ (a server's schema or database name)
};

// What a value that cannot be used does.
enum class bad_value_policy {
    refuse,          // nothing connects: the settings are refused with a text that names them
    keep_default,    // the default is used instead
    keep_everything, // a retention: nothing is purged
    as_given,        // every value is taken as it stands
};

struct setting_key
{
    QString section;
    QString key;
    setting_type type = setting_type::text;
    double low = 0;   // the range of a number
    double high = 0;  // the same, inclusive
    QString fallback; // the default when the key is missing; empty where it depends on other keys or there is none
    bad_value_policy bad_value = bad_value_policy::as_given;
};

enum class setting_name {
    dialect,
    driver,
    database,
    report,
    host,
    port,
    user,
    odbc,
    password_env,
    lock_timeout,
    time_zone,
    options,
    user_code,
    user_inspector,
    user_rights,
    user_site_pattern,
    user_version_right,
    user_type_id,
    user_data_dir,
    user_theme,
    maker_company_name,
    maker_address,
    maker_web,
    ping_count,
    ping_interval,
    ping_timeout,
    ping_pace,
    ping_concurrency,
    ping_program,
    probe,
    rta_warning,
    rta_critical,
    loss_warning,
    loss_critical,
    history_days,
    history_runs,
    down_after,
    up_after,
    flap_high,
    flap_low,
    run_interval,
    notify_command,
    notify_command_timeout,
    notify_webhook,
    notify_webhook_timeout,
    notify_mail_server,
    notify_mail_from,
    notify_mail_to,
    notify_mail_user,
    notify_mail_password_file,
    notify_mail_timeout,
    notify_repeat_minutes,
    notify_attempts,
    trash_days,
    query_login,
};

// The entry of one key. The keys of the system database are read from whichever connection section is asked for
// (connection_params_from); their entries name [TThisdata].
const setting_key& settings_entry(setting_name name);
// Every entry, in the order of the enum.
const std::vector<setting_key>& every_setting();

// The value as written, nothing when the key is missing, from section in place of the entry's own where one is given.
std::optional<QString> find_setting(const settings_file& s, setting_name name, const QString& section = {});
// The value as given, or the entry's default when the key is missing.
QString text_setting(const settings_file& s, setting_name name, const QString& section = {});
// A path, relative ones taken from the settings file's folder; fallback when the key is missing.
QString path_setting(const settings_file& s, setting_name name, const QString& fallback, const QString& section = {});

// The key written into its section (or section where one is given), every other line kept.
void set_setting(settings_file& s, setting_name name, const QString& value, const QString& section = {});

// A number of a keep_default entry: a missing, unreadable or out-of-range value gives the default.
int whole_setting(const std::optional<QString>& text, setting_name name);
double number_setting(const std::optional<QString>& text, setting_name name);
// A retention (keep_everything): retention_from with the entry's range and default.
retention retention_setting(const std::optional<QString>& text, setting_name name);
// Whether a refuse entry's whole number stands: digits only (no sign, no blanks), within the range.
bool whole_number_in_range(const QString& text, setting_name name);

} // namespace zr
