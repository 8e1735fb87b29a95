#pragma once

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
    bool in_maintenance = false; // reported, but it raises no state and adds nothing to the performance data
};

struct monitor_verdict
{
    monitor_state state = monitor_state::unknown;
    QString line; // "PING CRITICAL - 2 of 12 不通 (1 behind its parent) | rta=4ms;pl=17%"
};

// The state of a run: CRITICAL when any site is "不通"; else WARNING when any is "[通]" or of quality 差 or 极差;
// else UNKNOWN when any was not measured ("未测") or there is no site; else OK. The performance data are the mean
// round trip of the echoes received (U when none was) and the share of echoes lost among the measured sites. Sites in
// maintenance are left out of both and named in the summary ("(1 in maintenance)").
monitor_verdict judge_run(const std::vector<monitor_site>& all_sites);

// The line of a run that could not be made.
monitor_verdict unknown_run(const QString& why);

} // namespace zr
