#pragma once

#include "network/logic/monitor_thresholds.h"
#include "network/logic/ping_grading.h"

#include <QString>

#include <optional>
#include <vector>

namespace zr {

// The monitoring-plugin states and their exit statuses.
enum class monitor_state { ok = 0, warning = 1, critical = 2, unknown = 3 };

// One site's result of a run as the verdict reads it.
struct monitor_site
{
    ping_grade grade;
    std::vector<std::optional<long long>> round_trips; // empty when the site was not measured
    bool behind_parent = false;
    QString id_name = {};
    QString parent_name = {};
    bool in_maintenance = false; // set by whoever knows the site's maintenance periods
};

// A run's figures over its echoes, in milliseconds; nothing where no echo came back.
struct site_figures
{
    long sent = 0;
    long received = 0;
    std::optional<double> rta;
    std::optional<double> rtmin;
    std::optional<double> rtmax;
    std::optional<double> median;
    std::optional<double> jitter;
    double loss_percent() const { return sent ? 100.0 * double(sent - received) / double(sent) : 0.0; }
};

site_figures figures_of(const std::vector<std::optional<long long>>& round_trips);

// The mean absolute difference between the round trips of consecutive echoes that came back (a lost echo is
// skipped); nothing with fewer than two.
std::optional<double> jitter_of(const std::vector<std::optional<long long>>& round_trips);

// For each site of a run, the site whose outage it shares: for a "不通" site, the highest site up its chain of
// "不通" parents in the same run (itself when its parent is reachable or not in the run); nothing for the others.
std::vector<std::optional<size_t>> root_causes(const std::vector<monitor_site>& sites);

struct monitor_verdict
{
    monitor_state state = monitor_state::unknown;
    QString line; // "PING CRITICAL - 城区分局 不通, 2 sites behind it | rta=4.000ms;100.000;500.000;0 pl=..."
    std::vector<std::optional<size_t>> causes; // per site, as root_causes gives them
    QString summary;                           // the line between the state and the performance data
    QString perfdata;
};

// The state of a run, from the sites that decide it on their own: neither in maintenance nor behind a site of the
// run that is down (those are counted under their root). CRITICAL when such a site is "不通"; WARNING when one is
// "[通]" or of quality 差 or 极差; UNKNOWN when one was not measured or there is no site; else OK. The thresholds
// then raise it as check_ping does: a deciding, reachable site whose mean round trip or loss reaches a limit makes
// the run WARNING or CRITICAL. The line ends with the run's performance data (see docs/monitoring.md).
monitor_verdict judge_run(const std::vector<monitor_site>& sites, const monitor_thresholds& limits = {});

// The verdict of a run whose report could not be completed (the run not stored, the textfile not written): at least
// UNKNOWN, so that a good run does not hide it, while a WARNING or CRITICAL run keeps its state; the problem is added
// to the line, on one line.
monitor_verdict with_problem(monitor_verdict v, const QString& problem);

// The line of a run that could not be made, the reason on one line.
monitor_verdict unknown_run(const QString& why);

} // namespace zr
