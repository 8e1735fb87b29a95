#pragma once

#include "network/logic/site_events.h"

#include <QString>
#include <QStringList>

namespace zr {

// How long an outage has lasted, as people say it: "45秒", "12分钟", "3小时5分钟", "2天4小时".
QString outage_length_text(long long seconds);

// The cells of a problem as the problems window lists them, in the order of its columns: site, address, root cause,
// since (server time), for how long, the probes that see it, who acknowledged it, why, until when ("恢复为止" when
// until it recovers), in maintenance ("是" or empty).
QStringList problem_cells(const current_problem& p);

// An event's kind as the history window names it: "不通", "恢复", "频繁变化", "已确认", ...
QString event_kind_text(event_kind k);

// The cells of an event as the history window lists it beside the runs: time, what happened, from and to which
// state, the probe ("全网" for the network's view), the root cause, in maintenance, how long the outage lasted (for a
// recovery), who and why (for an acknowledgement).
QStringList event_cells(const site_event& e);

} // namespace zr
