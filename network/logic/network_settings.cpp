#include "network/logic/network_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// A whole number in [low, high], or the fallback.
int bounded(const std::optional<QString>& text, int low, int high, int fallback)
{
    if (!text)
        return fallback;
    bool ok = false;
    const int v = text->toInt(&ok);
    return ok && v >= low && v <= high ? v : fallback;
}

} // namespace

std::optional<QString> ini_value(const QString& text, const QString& section, const QString& key)
{
    std::optional<QString> found;
    bool in_section = false;
    bool found_in_block = false;
    const QStringList lines = text.split(QRegularExpression(u"\r\n|\n|\r"_s));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            in_section = line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            found_in_block = false;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (in_section && !found_in_block && eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            found = line.mid(eq + 1).trimmed();
            found_in_block = true;
        }
    }
    return found;
}

network_settings network_settings_from(const QString& ini_text, const QString& base_directory)
{
    const QString section = u"Network"_s;
    auto value = [&](const QString& key) { return ini_value(ini_text, section, key); };
    network_settings s;
    s.ping.count = bounded(value(u"PingCount"_s), 1, 1000, s.ping.count);
    // Below 10 ms the echoes would amount to a flood on anything but loopback.
    s.ping.interval_ms = bounded(value(u"PingInterval"_s), 10, 60000, s.ping.interval_ms);
    s.ping.timeout_ms = bounded(value(u"PingTimeout"_s), 1, 60000, s.ping.timeout_ms);
    s.concurrency = bounded(value(u"PingConcurrency"_s), 1, 256, s.concurrency);
    s.ping.pace_us = bounded(value(u"PingPace"_s), 0, 1000000, s.ping.pace_us);
    s.history_kept = retention_from({ section, u"HistoryDays"_s, 1, 36500, 90 }, value(u"HistoryDays"_s));
    s.history_runs = bounded(value(u"HistoryRuns"_s), 1, 10000, s.history_runs);
    s.ping_program = value(u"PingProgram"_s).value_or(QString());
    if (s.ping_program.contains(u'/') && QFileInfo(s.ping_program).isRelative() && !base_directory.isEmpty())
        s.ping_program = QDir(base_directory).absoluteFilePath(s.ping_program);
    return s;
}

status check_gradable(const network_settings& settings)
{
    if (settings.ping.count < graded_replies) {
        return fail(u"[Network] PingCount=%1: the grading reads %2 replies per site, so PingCount must be at least %2"_s
                      .arg(settings.ping.count)
                      .arg(graded_replies));
    }
    return ok_status();
}

result<network_settings> read_network_settings(const QString& path)
{
    if (path.isEmpty())
        return success(network_settings{});
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return result<network_settings>::failure(u"settings file %1: %2"_s.arg(path, f.errorString()));
    return success(network_settings_from(QString::fromUtf8(f.readAll()), QFileInfo(path).absolutePath()));
}

} // namespace zr
