#pragma once

#include "host/host_context.h"
#include "network/logic/meshwork_history.h"
#include "network/logic/ping_run.h"
#include "platform/core/grid.h"
#include "platform/core/result.h"

#include <QString>

#include <functional>

namespace zr {

// What the network's commands share: reading a run's sites and storing a run's history, each on its own
// connection, with what went wrong handed to say.
using say_text = std::function<void(const QString&)>;

// The site and its children as the window's result grid holds them; -1 when they could not be read.
long retrieve_command_sites(host_context& h, const QString& site, grid& g, const say_text& say);

// The history rows of a graded run over the sites of g (the result grid), with the behind-parent marks.
std::vector<history_row> history_rows_of(const grid& g,
                                         const std::vector<ping_grade>& grades,
                                         const std::vector<std::vector<std::optional<long long>>>& round_trips);

// Appends the rows to the history under [Network] Probe, pruned by [Network] HistoryDays (a setting that cannot be
// used is said, and nothing is pruned); a failure (said, and its text the reason) when they were not stored. The
// rows' maintenance marks go into marks when given.
status store_command_history(host_context& h,
                             std::vector<history_row> rows,
                             const say_text& say,
                             std::vector<bool>* marks = nullptr);

} // namespace zr
