/*
 * Maps a setting's name to its row in one table and reads or writes the settings file through that
 * row. The enumerator is the index: settings_entry() finds the row, section_of() picks the row's
 * section or the caller's, and the settings_file object does the access. Numbers take two steps:
 * find_setting() fetches the text, then whole_setting(), number_setting() or retention_setting()
 * turns it into a value, while whole_number_in_range() only judges it.
 */
#include "platform/core/settings_keys.h"

#include "platform/core/settings_file.h"

#include <QRegularExpression>

#include <cassert>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

using type = setting_type;
using policy = bad_value_policy;

// A row's position is its identity, so a new key goes into the same place here and in
// setting_name; two rows swapped would make each name read the other's key. The columns are
// section, key, type, low, high, default and policy, with 0, 0 filling the range of rows that hold
// no number.
std::vector<setting_key> make_table()
{
    const QString db = system_database_section;
    const QString user = user_section;
    const QString net = network_section;
    // In the order of setting_name.
    return {
        { db, u"Dialect"_s, type::dialect, 0, 0, u"sqlite"_s, policy::refuse },
        { db, u"Driver"_s, type::driver, 0, 0, {}, policy::refuse },
        { db, u"Database"_s, type::path, 0, 0, u"vorden.db"_s, policy::as_given },
        { db, u"Report"_s, type::plain_name, 0, 0, {}, policy::refuse },
        { db, u"Host"_s, type::text, 0, 0, {}, policy::as_given },
        { db, u"Port"_s, type::whole_number, 1, 65535, {}, policy::refuse },
        { db, u"User"_s, type::text, 0, 0, {}, policy::as_given },
        { db, u"Odbc"_s, type::text, 0, 0, {}, policy::as_given },
        { db, u"PasswordEnv"_s, type::text, 0, 0, u"ZR_DB_PASSWORD"_s, policy::as_given },
        { db, u"LockTimeout"_s, type::whole_number, 1, 3600000, u"5000"_s, policy::refuse },
        { db, u"TimeZone"_s, type::time_zone, 0, 0, {}, policy::refuse },
        { db, u"Options"_s, type::text, 0, 0, {}, policy::as_given },
        { user, u"Code"_s, type::text, 0, 0, {}, policy::as_given },
        { user, u"Inspector"_s, type::text, 0, 0, {}, policy::as_given },
        { user, u"Rights"_s, type::text, 0, 0, {}, policy::as_given },
        { user, u"SitePattern"_s, type::text, 0, 0, {}, policy::as_given },
        { user, u"VersionRight"_s, type::text, 0, 0, {}, policy::as_given },
        { user, u"TypeId"_s, type::text, 0, 0, {}, policy::as_given },
        { user, u"DataDir"_s, type::path, 0, 0, u"net"_s, policy::as_given },
        { user, u"Theme"_s, type::text, 0, 0, u"system"_s, policy::keep_default },
        { maker_section, u"CompanyName"_s, type::text, 0, 0, u"禾朗澜岳信息技术有限公司"_s, policy::as_given },
        { maker_section, u"Address"_s, type::text, 0, 0, u"示例市示例路1号"_s, policy::as_given },
        { maker_section, u"Web"_s, type::text, 0, 0, u"www.example.com"_s, policy::as_given },
        { net, u"PingCount"_s, type::whole_number, 1, 1000, u"4"_s, policy::keep_default },
        // Below 10 ms the echoes would amount to a flood on anything but loopback.
        { net, u"PingInterval"_s, type::whole_number, 10, 60000, u"1000"_s, policy::keep_default },
        { net, u"PingTimeout"_s, type::whole_number, 1, 60000, u"1000"_s, policy::keep_default },
        { net, u"PingPace"_s, type::whole_number, 0, 1000000, u"100"_s, policy::keep_default },
        { net, u"PingConcurrency"_s, type::whole_number, 1, 256, u"64"_s, policy::keep_default },
        { net, u"PingProgram"_s, type::path, 0, 0, {}, policy::as_given },
        { net, u"Probe"_s, type::text, 0, 0, {}, policy::as_given },
        { net, u"RtaWarning"_s, type::number, 0, 1e9, u"100"_s, policy::keep_default },
        { net, u"RtaCritical"_s, type::number, 0, 1e9, u"500"_s, policy::keep_default },
        { net, u"LossWarning"_s, type::number, 0, 100, u"20"_s, policy::keep_default },
        { net, u"LossCritical"_s, type::number, 0, 100, u"60"_s, policy::keep_default },
        { net, u"HistoryDays"_s, type::whole_number, 1, 36500, u"90"_s, policy::keep_everything },
        { net, u"HistoryRuns"_s, type::whole_number, 1, 10000, u"50"_s, policy::keep_default },
        { net, u"DownAfter"_s, type::whole_number, 1, 100, u"1"_s, policy::keep_default },
        { net, u"UpAfter"_s, type::whole_number, 1, 100, u"1"_s, policy::keep_default },
        { net, u"FlapHigh"_s, type::whole_number, 1, 100, u"50"_s, policy::keep_default },
        { net, u"FlapLow"_s, type::whole_number, 0, 100, u"25"_s, policy::keep_default },
        { net, u"RunInterval"_s, type::whole_number, 10, 86400, u"600"_s, policy::keep_default },
        { notify_section, u"Command"_s, type::path, 0, 0, {}, policy::as_given },
        { notify_section, u"CommandTimeout"_s, type::whole_number, 1, 600, u"30"_s, policy::keep_default },
        { notify_section, u"Webhook"_s, type::text, 0, 0, {}, policy::as_given },
        { notify_section, u"WebhookTimeout"_s, type::whole_number, 1, 600, u"10"_s, policy::keep_default },
        { notify_section, u"MailServer"_s, type::text, 0, 0, {}, policy::as_given },
        { notify_section, u"MailFrom"_s, type::text, 0, 0, {}, policy::as_given },
        { notify_section, u"MailTo"_s, type::text, 0, 0, {}, policy::as_given },
        { notify_section, u"MailUser"_s, type::text, 0, 0, {}, policy::as_given },
        { notify_section, u"MailPasswordFile"_s, type::path, 0, 0, {}, policy::as_given },
        { notify_section, u"MailTimeout"_s, type::whole_number, 1, 600, u"30"_s, policy::keep_default },
        { notify_section, u"RepeatMinutes"_s, type::whole_number, 0, 100000, u"0"_s, policy::keep_default },
        { notify_section, u"Attempts"_s, type::whole_number, 1, 100, u"5"_s, policy::keep_default },
        { catalogue_section, u"TrashDays"_s, type::whole_number, 0, 36500, u"30"_s, policy::keep_everything },
        { sessions_section, u"QueryLogin"_s, type::text, 0, 0, u"zjs3955"_s, policy::as_given },
    };
}

// A number in [low, high] (a whole one for an int), or the entry's default.
template<typename number>
number bounded(const std::optional<QString>& text, const setting_key& k)
{
    // An empty default converts to 0, so a row without one, such as Port, would give 0 here, below
    // its own low of 1.
    const number fallback = std::is_integral_v<number> ? number(k.fallback.toInt()) : number(k.fallback.toDouble());
    if (!text)
        return fallback;
    bool ok = false;
    // For an int, a fraction or a number too large fails the conversion and leads to the default:
    // "4.5" for PingCount gives 4.
    const number v = std::is_integral_v<number> ? number(text->toInt(&ok)) : number(text->toDouble(&ok));
    // A value out of range is replaced, not moved to the nearest limit: PingCount=2000 gives 4,
    // not 1000. The limits themselves pass.
    return ok && v >= number(k.low) && v <= number(k.high) ? v : fallback;
}

// An empty section means none was given. One that is given replaces the row's section alone; the
// key still comes from the row.
QString section_of(setting_name name, const QString& section)
{
    return section.isEmpty() ? settings_entry(name).section : section;
}

} // namespace

const std::vector<setting_key>& every_setting()
{
    // Built at the first call and kept until the program ends, so references to its rows stay
    // valid.
    static const std::vector<setting_key> table = make_table();
    // query_login must stay the last enumerator, since the expected size is worked out from it.
    // This compares the count, not the order, and is gone where NDEBUG is defined.
    assert(table.size() == std::size_t(setting_name::query_login) + 1);
    return table;
}

const setting_key& settings_entry(setting_name name)
{
    // at() throws std::out_of_range for a value outside the table, where [] would read past its
    // end.
    return every_setting().at(std::size_t(name));
}

// Applies neither default nor range, so a caller can tell a missing key from a bad value.
std::optional<QString> find_setting(const settings_file& s, setting_name name, const QString& section)
{
    return s.find(section_of(name, section), settings_entry(name).key);
}

QString text_setting(const settings_file& s, setting_name name, const QString& section)
{
    const setting_key& k = settings_entry(name);
    return s.value(section_of(name, section), k.key, k.fallback);
}

// The fallback is the caller's; the row's own default, such as "net" for DataDir, is not looked at
// here.
QString path_setting(const settings_file& s, setting_name name, const QString& fallback, const QString& section)
{
    return s.path_value(section_of(name, section), settings_entry(name).key, fallback);
}

// The value is passed on without a look at the row's type or range, and save() is left to the
// caller.
void set_setting(settings_file& s, setting_name name, const QString& value, const QString& section)
{
    s.set(section_of(name, section), settings_entry(name).key, value);
}

// The result does not show that the default stood in. A row to be refused needs
// whole_number_in_range() first: a LockTimeout of "abc" would come out here as 5000.
int whole_setting(const std::optional<QString>& text, setting_name name)
{
    return bounded<int>(text, settings_entry(name));
}

double number_setting(const std::optional<QString>& text, setting_name name)
{
    return bounded<double>(text, settings_entry(name));
}

retention retention_setting(const std::optional<QString>& text, setting_name name)
{
    const setting_key& k = settings_entry(name);
    // bounded() would turn an unreadable HistoryDays into 90 and so give a cutoff for purging,
    // which keep_everything rules out; retention_from() gets the text itself. The limits are whole
    // numbers, so the casts lose nothing.
    return retention_from({ k.section, k.key, int(k.low), int(k.high), k.fallback.toInt() }, text);
}

bool whole_number_in_range(const QString& text, setting_name name)
{
    // At most nine digits cannot overflow the conversion below, so it needs no ok flag; the
    // largest limit of a whole number row has seven.
    static const QRegularExpression digits(u"^[0-9]{1,9}$"_s);
    if (!digits.match(text).hasMatch())
        return false;
    const setting_key& k = settings_entry(name);
    const long long n = text.toLongLong();
    // Both ends count: for Port, 1 and 65535 pass, 0 and 65536 do not.
    return n >= (long long)k.low && n <= (long long)k.high;
}

} // namespace zr
