/*
 * Makes one ping run from start to end and blocks the caller until it is graded. ping_and_grade
 * checks the settings and the ICMP right, prepares the files in a temporary directory, lets
 * run_batch wait for the runner and then grades the result lines. The first step that fails
 * returns its error, so grading is reached only after a normal exit with marker 0 and exit code 0.
 */
#include "network/ping_run.h"

#include "network/network_settings.h"
#include "network/ping_files.h"
#include "platform/icmp_prober.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

using grades = std::vector<ping_grade>;

status run_batch(const QString& dir, const std::optional<QString>& inifile, const QString& batch)
{
    QProcess p;
    p.setProgram(batch_runner_program());
    p.setArguments(batch_runner_arguments(inifile, batch));
    p.setWorkingDirectory(dir);
    p.setStandardInputFile(QProcess::nullDevice());
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start();
    if (!p.waitForStarted())
        return fail(u"%1 could not be started: %2"_s.arg(p.program(), p.errorString()));
    // -1 waits without limit; the default of 30 seconds could cut off a long batch.
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit)
        return fail(u"%1 stopped before it ended"_s.arg(p.program()));
    // mark_run_started left 99 in the marker, so any value but 0 means the batch did not get as
    // far as resetting it.
    if (read_marker(dir).value_or(0) != 0)
        return fail(u"the ping batch ended before its last line (exit code %1)"_s.arg(p.exitCode()));
    // The runner has said on standard error which lines it could not run as asked.
    if (p.exitCode() != 0)
        return fail(u"some lines of the ping batch could not be run"_s);
    return ok_status();
}

} // namespace

result<grades> ping_and_grade(const std::vector<QString>& addresses, const std::optional<QString>& inifile)
{
    const result<network_settings> settings = read_network_settings(inifile.value_or(QString()));
    if (!settings)
        return result<grades>::failure(settings.error());
    // A configured ping program replaces our own ping, so the right to open an ICMP socket matters
    // only without one.
    if (settings->ping_program.isEmpty()) {
        if (const status can = app_icmp_prober().available(); !can)
            return result<grades>::failure(icmp_refusal_text(can.error()));
    }
    // The directory is deleted with its contents on every return, so the results must be read
    // before this goes out of scope.
    QTemporaryDir dir;
    if (!dir.isValid())
        return result<grades>::failure(u"no private directory for the run: %1"_s.arg(dir.errorString()));
    if (const status started = mark_run_started(dir.path()); !started)
        return result<grades>::failure(started.error());
    const result<QString> batch = write_ping_batch(dir.path(), addresses);
    if (!batch)
        return result<grades>::failure(batch.error());
    if (const status ran = run_batch(dir.path(), inifile, *batch); !ran)
        return result<grades>::failure(ran.error());
    return success(grade_ping_lines(read_result_lines(dir.path()), addresses));
}

} // namespace zr
