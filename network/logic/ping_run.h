#pragma once

#include "network/logic/ping_grading.h"
#include "platform/core/result.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zr {

// What a run without a window gave: a grade per address, and what the runner said it could not do as asked (one
// text per failing line, "PING address: ..." where a line's probe failed), empty when all went well.
struct ping_run_result
{
    std::vector<ping_grade> grades;
    std::vector<std::vector<std::optional<long long>>> round_trips; // per address, as ping_round_trips reads them
    QStringList problems;
};

// A whole ping run without a window, as the command line makes it: the batch and the marker in a private
// directory, the batch runner started and waited for, then the grading. Fails when the run could not be made
// (settings the grading cannot use, no ICMP socket for our own ping, the runner missing or refusing, the batch
// ending before its last line).
result<ping_run_result> ping_and_grade(const std::vector<QString>& addresses, const std::optional<QString>& inifile);

// The address a runner's problem text is about ("PING 127.0.0.1: ..."), empty when it names none.
QString problem_address(const QString& problem);

} // namespace zr
