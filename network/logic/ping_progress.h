#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace zr {

// The wait window's progress text: the total, a colon and the step reached ("6:1").
QString progress_text(long total, long step);

// The step a timer tick shows, when it moves on from shown: one step per 5 seconds since the run began, held one
// below the total (2 x ping_row); nothing when the text stays as it is. The run's start is a full date and time, so a
// run across midnight keeps counting.
std::optional<long> progress_step(const QDateTime& begun, const QDateTime& now, long shown, long ping_row);

// The integer value of the marker's line: "99" while a run is in progress; empty, missing or not a number is 0.
int marker_value(const std::optional<QString>& line);

} // namespace zr
