#pragma once

#include "platform/core/result.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zr {

// The run's files in the data directory, as the window and the command line use them.

// The files of a shared data directory are read only when they are regular files (checked without blocking, links
// not followed), and written only by replacing the name with a new file: nothing is written through a link
// someone put in their place, and a pipe there never blocks a read.

// The marker's value: 0 when the file is missing; a failure, saying what is there, when the name holds anything but
// a regular file.
result<int> read_marker_file(const QString& dirname);
// The marker's value: nothing when the data directory is unset (no file handle at all); 0 when the file is missing
// or cannot be read.
std::optional<int> read_marker(const std::optional<QString>& dirname);
// Replaces the marker (or WAIT1.TXT) in one step, so that the runner's copy and the window's reads never collide.
status write_marker(const QString& dirname, const char* file_name, const QByteArray& value);
// The start of a run: WAIT1.TXT "0", then WAIT.TXT "99".
status mark_run_started(const QString& dirname);

// Writes PING.BAT for the addresses into the data directory and removes the last run's result file, so that a run
// whose runner never got to write one is not graded on old replies. The batch's path.
result<QString> write_ping_batch(const QString& dirname, const std::vector<QString>& addresses);

// The lines of PING_JG.TXT as line mode reads them; empty when the file is missing; a failure when the name holds
// anything but a regular file.
result<std::vector<QString>> read_result_file(const QString& dirname);
// The same, empty when it cannot be read.
std::vector<QString> read_result_lines(const QString& dirname);

// vorden-batch beside the running program, and its arguments for a batch.
QString batch_runner_program();
QStringList batch_runner_arguments(const std::optional<QString>& inifile, const QString& batch_path);

// The prober's refusal, with the command that gives the raw-socket capability to this program and the runner.
QString icmp_refusal_text(const QString& prober_error);

} // namespace zr
