#pragma once

#include "platform/core/result.h"

#include <QString>

namespace zr {

// A pair of limits in check_ping's form: a round trip average in milliseconds and a share of lost echoes in percent.
// A site's state rises to the level whose limit it reaches.
struct rta_loss_limit
{
    double rta_ms = 0;
    double loss_percent = 0;
    bool operator==(const rta_loss_limit&) const = default;
};

struct monitor_thresholds
{
    rta_loss_limit warning{ 100, 20 };
    rta_loss_limit critical{ 500, 60 };
    bool operator==(const monitor_thresholds&) const = default;
};

// "100,20%" (the percent sign may be left out): a round trip of at least 0 ms and a loss from 0 to 100 %.
result<rta_loss_limit> parse_rta_loss(const QString& text);

// The limits of a run: the warning may not be above the critical one, in either figure, since the critical state
// could then never be told from the warning one.
status check_thresholds(const monitor_thresholds& t);

} // namespace zr
