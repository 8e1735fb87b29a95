#pragma once

#include "network/logic/meshwork_history.h"

#include <QString>

#include <optional>
#include <vector>

namespace zr {

// A labelled place on an axis.
struct chart_tick
{
    double value = 0;
    QString label;
};

// One run as the chart draws it. x is the run's time in milliseconds since the epoch.
struct chart_run
{
    double x = 0;
    std::optional<double> median, low, high; // milliseconds; none when no echo came back
    int lost = 0;                            // echoes that did not come back
    bool unreachable = false;                // echoes were sent and none came back: drawn on the lane, not at 0 ms
    bool behind_parent = false;
    bool in_maintenance = false;
    double from = 0, to = 0; // the stretch of x that belongs to this run alone: halfway to each neighbour
};

// A stretch of the time axis shaded as maintenance: the runs in a row that were stored in maintenance, each with the
// stretch that belongs to it.
struct chart_span
{
    double from = 0, to = 0;
};

// What the history chart of one site shows: both axes with their ticks and titles, and every run placed on them.
struct history_chart
{
    QString title;
    QString ms_title;
    double ms_min = 0, ms_max = 1; // below 0 lies the lane of the unreachable runs
    double lane = 0;               // the height the unreachable runs are marked at
    std::vector<chart_tick> ms_ticks;
    QString time_title;
    double time_min = 0, time_max = 1;
    std::vector<chart_tick> time_ticks;
    std::vector<chart_run> runs;
    std::vector<chart_span> maintenance;
};

// The chart of the runs (oldest first) of the site with this name. The round-trip axis starts at 0 with a step of
// 1, 2 or 5 times a power of ten and reaches above the slowest echo, 2 ms at the least; its ticks lie on whole
// milliseconds. The time axis reaches half the mean gap between runs beyond the first and the last; its ticks fall
// on round times, labelled with the date when the axis reaches over midnight and with seconds when its step or
// the runs are less than a minute apart, so that no two labels read the same.
// With a probe the runs are that probe's alone, and the title names it.
history_chart plan_history_chart(const QString& id_name,
                                 const std::vector<history_run>& runs,
                                 const std::optional<QString>& probe = std::nullopt);

// What a title of the history adds when it shows one probe's runs: nothing for the runs of every probe.
QString probe_in_title(const std::optional<QString>& probe);

} // namespace zr
