#pragma once

#include "network/ping_grading.h"
#include "platform/result.h"

#include <QString>

#include <optional>
#include <vector>

namespace zr {

// A whole ping run without a window, as the command line makes it: the batch and the marker in a private
// directory, the batch runner started and waited for, then the grading. Fails when the run could not be made
// (no ICMP socket for our own ping, the runner missing or refusing, the batch ending before its last line).
result<std::vector<ping_grade>> ping_and_grade(const std::vector<QString>& addresses,
                                               const std::optional<QString>& inifile);

} // namespace zr
