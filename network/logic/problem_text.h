#pragma once

#include "network/logic/site_events.h"

#include <QString>
#include <QStringList>

namespace zr {

// The cells of a problem as the problems window lists them, in the order of its columns: site, address, root cause,
// since (server time), for how long, the probes that see it, who acknowledged it, why, until when ("恢复为止" when
// until it recovers), in maintenance ("是" or empty).
QStringList problem_cells(const current_problem& p);

// The cells of an event as the history window lists it beside the runs: time, what happened, from and to which
// state, the probe ("全网" for the network's view), the root cause, in maintenance, how long the outage lasted (for a
// recovery), who and why (for an acknowledgement).
QStringList event_cells(const site_event& e);

} // namespace zr
