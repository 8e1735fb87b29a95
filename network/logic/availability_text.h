#pragma once

#include "network/logic/availability.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zr {

// The figures as people read them, in Chinese: a heading line for the site or subtree and period, then the figures
// of the whole, then one line per site of a subtree when the report has them.
QStringList availability_text(const availability_query& q, const availability_report& r);

// The figures in a compact form of three lines, for the summary above the history chart.
QString availability_summary(const availability_figures& f);

// One header line and one line for the whole (scope "site" or "subtree"), then one per site of the subtree; shares
// as fractions, round trips in milliseconds, times "YYYY-MM-DD HH:MM:SS"; an empty cell where there is no value.
QByteArray availability_csv(const availability_query& q, const availability_report& r);

// {"site", "subtree", "from", "to", "probe", "total": {...}, "sites": [{...}]}, null where there is no value.
QByteArray availability_json(const availability_query& q, const availability_report& r);

} // namespace zr
