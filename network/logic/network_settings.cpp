/*
 * Builds the prober's settings from an INI source and derives from them whether a run can be
 * graded and what name it carries. A path is loaded and its folder passed on as the base
 * directory; INI text is parsed first; both then reach the overload that takes a settings_file.
 * Values read through bounded replace the struct's default only when they pass their range, so a
 * bad number there does not make the reading fail.
 */
#include "network/logic/network_settings.h"

#include "platform/core/gbk.h"
#include "platform/core/settings_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

#include <type_traits>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// A number in [low, high] (a whole one for an int), or the fallback.
template<typename number>
number bounded(const std::optional<QString>& text, number low, number high, number fallback)
{
    if (!text)
        return fallback;
    bool ok = false;
    // Both conversions are compiled for either type, hence the casts. toInt refuses "2.5" and
    // anything too large for an int, which leaves ok false and selects the fallback.
    const number v = std::is_integral_v<number> ? number(text->toInt(&ok)) : number(text->toDouble(&ok));
    // The ends of the range are allowed: a PingCount of 1000 is kept, 1001 gives the fallback. A
    // nan fails both comparisons and falls back too.
    return ok && v >= low && v <= high ? v : fallback;
}

} // namespace

QString network_settings::default_probe()
{
    // The limit counts GBK bytes, not characters: a Chinese character takes two, so 64 bytes hold
    // 32 of them.
    return gbk::left(QSysInfo::machineHostName(), probe_bytes);
}

std::optional<QString> ini_value(const QString& text, const QString& section, const QString& key)
{
    return settings_file::from_text(text).find(section, key);
}

network_settings network_settings_from(const QString& ini_text, const QString& base_directory)
{
    return network_settings_from(settings_file::from_text(ini_text), base_directory);
}

network_settings network_settings_from(const settings_file& ini, const QString& base_directory)
{
    const QString section = u"Network"_s;
    auto value = [&](const QString& key) { return ini.find(section, key); };
    network_settings s;
    s.ping.count = bounded(value(u"PingCount"_s), 1, 1000, s.ping.count);
    // Below 10 ms the echoes would amount to a flood on anything but loopback.
    s.ping.interval_ms = bounded(value(u"PingInterval"_s), 10, 60000, s.ping.interval_ms);
    s.ping.timeout_ms = bounded(value(u"PingTimeout"_s), 1, 60000, s.ping.timeout_ms);
    s.concurrency = bounded(value(u"PingConcurrency"_s), 1, 256, s.concurrency);
    s.ping.pace_us = bounded(value(u"PingPace"_s), 0, 1000000, s.ping.pace_us);
    s.history_kept = retention_from({ section, u"HistoryDays"_s, 1, 36500, 90 }, value(u"HistoryDays"_s));
    s.history_runs = bounded(value(u"HistoryRuns"_s), 1, 10000, s.history_runs);
    s.limits.warning.rta_ms = bounded(value(u"RtaWarning"_s), 0.0, 1e9, s.limits.warning.rta_ms);
    s.limits.critical.rta_ms = bounded(value(u"RtaCritical"_s), 0.0, 1e9, s.limits.critical.rta_ms);
    s.limits.warning.loss_percent = bounded(value(u"LossWarning"_s), 0.0, 100.0, s.limits.warning.loss_percent);
    s.limits.critical.loss_percent = bounded(value(u"LossCritical"_s), 0.0, 100.0, s.limits.critical.loss_percent);
    // Trimming comes before the cut, so leading blanks do not use up the 64 bytes.
    if (const QString probe = value(u"Probe"_s).value_or(QString()).trimmed(); !probe.isEmpty())
        s.probe = gbk::left(probe, probe_bytes);
    s.ping_program = value(u"PingProgram"_s).value_or(QString());
    // A name without a slash stays as written, as does an absolute path. With the base /srv/zr,
    // "tools/ping" becomes /srv/zr/tools/ping.
    if (s.ping_program.contains(u'/') && QFileInfo(s.ping_program).isRelative() && !base_directory.isEmpty())
        s.ping_program = QDir(base_directory).absoluteFilePath(s.ping_program);
    return s;
}

status check_gradable(const network_settings& settings)
{
    // bounded accepts a PingCount from 1 up, so 1 to 3 are valid settings that are refused only
    // here.
    if (settings.ping.count < graded_replies) {
        return fail(u"[Network] PingCount=%1：评定每个网点要读 %2 个回应，PingCount 至少要 %2"_s
                      .arg(settings.ping.count)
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
    // The folder is made absolute, so a relative PingProgram does not depend on the working
    // directory at the time it is started.
    return success(network_settings_from(ini.value(), QFileInfo(path).absolutePath()));
}

} // namespace zr
