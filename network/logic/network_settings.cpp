/*
 * Turns the settings file into a network_settings. Text and file input both end in the one
 * overload that takes a settings_file, which looks each value up, checks it under its setting_name
 * and puts it in its field. Parsing does not refuse a PingCount too low to grade; that is
 * check_gradable's part, so a caller about to run asks it separately.
 */
#include "network/logic/network_settings.h"

#include "platform/core/gbk.h"
#include "platform/core/settings_file.h"
#include "platform/core/settings_keys.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

using namespace Qt::StringLiterals;

namespace zr {

QString network_settings::default_probe()
{
    return gbk::left(QSysInfo::machineHostName(), probe_bytes);
}

network_settings network_settings_from(const QString& ini_text, const QString& base_directory)
{
    return network_settings_from(settings_file::from_text(ini_text), base_directory);
}

network_settings network_settings_from(const settings_file& ini, const QString& base_directory)
{
    using name = setting_name;
    auto value = [&](name n) { return find_setting(ini, n); };
    auto whole = [&](name n) { return whole_setting(value(n), n); };
    auto number = [&](name n) { return number_setting(value(n), n); };
    network_settings s;
    s.ping.count = whole(name::ping_count);
    s.ping.interval_ms = whole(name::ping_interval);
    s.ping.timeout_ms = whole(name::ping_timeout);
    s.concurrency = whole(name::ping_concurrency);
    s.ping.pace_us = whole(name::ping_pace);
    s.history_kept = retention_setting(value(name::history_days), name::history_days);
    s.history_runs = whole(name::history_runs);
    s.limits.warning.rta_ms = number(name::rta_warning);
    s.limits.critical.rta_ms = number(name::rta_critical);
    s.limits.warning.loss_percent = number(name::loss_warning);
    s.limits.critical.loss_percent = number(name::loss_critical);
    // Filled by position, so the order here is the order of event_rules' fields; a field added in
    // the middle there would shift the values after it.
    s.events = { whole(name::down_after), whole(name::up_after),     whole(name::flap_high),
                 whole(name::flap_low),   whole(name::run_interval), whole(name::notify_repeat_minutes) };
    // s.probe already holds the host name from its initializer, so a missing or blank setting
    // needs no branch of its own.
    if (const QString probe = value(name::probe).value_or(QString()).trimmed(); !probe.isEmpty())
        s.probe = gbk::left(probe, probe_bytes);
    s.ping_program = value(name::ping_program).value_or(QString());
    // Only a relative path with a folder in it is joined: with the base /etc/zr, tools/ping
    // becomes /etc/zr/tools/ping, while a bare ping stays as it is.
    if (s.ping_program.contains(u'/') && QFileInfo(s.ping_program).isRelative() && !base_directory.isEmpty())
        s.ping_program = QDir(base_directory).absoluteFilePath(s.ping_program);
    return s;
}

status check_gradable(const network_settings& settings)
{
    if (settings.ping.count < graded_replies) {
        return fail(
          u"[Network] PingCount=%1：评定每个网点要读 %2 个回应，PingCount 至少要 %2"_s.arg(settings.ping.count)
            .arg(graded_replies));
    }
    return ok_status();
}

QString probe_name(const network_settings& settings)
{
    return settings.probe.isEmpty() ? network_settings::default_probe() : settings.probe;
}

result<network_settings> read_network_settings(const QString& path)
{
    if (path.isEmpty())
        return success(network_settings{});
    const auto ini = settings_file::load(path);
    if (!ini)
        return result<network_settings>::failure(ini.error());
    return success(network_settings_from(ini.value(), QFileInfo(path).absolutePath()));
}

} // namespace zr
