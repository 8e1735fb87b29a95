#pragma once

#include "network/logic/icmp_prober.h"
#include "network/logic/monitor_thresholds.h"
#include "platform/core/result.h"
#include "platform/core/retention.h"

#include <QString>

namespace zr {

class settings_file;

// How the runs become events (site_state.h): DownAfter, UpAfter, FlapHigh, FlapLow (per cent), RunInterval (seconds),
// and [Notify] RepeatMinutes (0: no repeats).
struct event_rules
{
    int down_after = 1;
    int up_after = 1;
    int flap_high = 50;
    int flap_low = 25;
    int run_interval_s = 600;
    int repeat_minutes = 0;
};

// The prober's settings, section [Network] of the host's settings file.
struct network_settings
{
    ping_settings ping;                  // PingCount, PingInterval, PingTimeout (milliseconds)
    int concurrency = 64;                // PingConcurrency: PING lines of a batch run at once
    QString ping_program;                // PingProgram: empty for our own ping, in process
    retention history_kept = { 90, {} }; // HistoryDays: how long the runs' history is kept
    int history_runs = 50;               // HistoryRuns: the runs of a site the history window shows
    monitor_thresholds limits;           // RtaWarning, RtaCritical (ms), LossWarning, LossCritical (%)
    QString probe = default_probe();     // Probe: the vantage point named in every history row of its runs
    event_rules events;

    // This machine's host name: each machine is its own probe unless told otherwise.
    static QString default_probe();
};

// The longest probe name stored, in GBK bytes (the history's probe column is varchar(64)).
constexpr int probe_bytes = 64;

// The name a run is labelled with: the Probe setting, else the machine's host name.
QString probe_name(const network_settings& settings);

// The [Network] settings. Missing, non-numeric or out-of-range numbers keep their defaults, but for HistoryDays,
// where such a value keeps the whole history (retention_from); a relative PingProgram path that names a folder is
// taken from base_directory (the settings file's folder). Probe is trimmed, an empty one is the host name, and a
// longer one is cut to probe_bytes, so that every server stores it as read.
network_settings network_settings_from(const settings_file& ini, const QString& base_directory);
// The same from an INI text.
network_settings network_settings_from(const QString& ini_text, const QString& base_directory);

// The replies the grading reads per site.
constexpr int graded_replies = 4;

// Whether a run with these settings can be graded: a PingCount below 4 cannot (the grading reads four replies),
// and is refused with a text that names it.
status check_gradable(const network_settings& settings);

// Reads the settings file (UTF-8) through the settings reader, which refuses one that is not a regular file. An empty
// path gives the defaults.
result<network_settings> read_network_settings(const QString& path);

} // namespace zr
