#pragma once

#include "network/logic/site_events.h"

#include <QString>

namespace zr {

// The words of the monitor's events wherever people read them: the notices, the problems window, the history window.

// An event's kind: "不通", "恢复", "频繁变化", "已确认", ...
QString event_kind_text(event_kind k);

// How long an outage has lasted, rounded for a glance (the windows): the two largest units, a zero second one left
// out: "45秒", "12分钟", "3小时5分钟", "2天4小时".
QString outage_length_text(long long seconds);

// The same to the second (the notices): every unit from the largest that is not zero: "2小时5分0秒", "1天0小时0分3秒".
QString outage_length_exact_text(long long seconds);

} // namespace zr
