/*
 * Runs one ping test from settings to grades without a window. The settings are checked first, so
 * that a run that cannot be graded starts nothing; then the marker and the batch go into a
 * temporary directory, the runner process works through the batch, and its result file is graded
 * in the order of the addresses. The directory lasts only as long as ping_and_grade, so the
 * results are read before it returns.
 */
#include "network/logic/ping_run.h"

#include "network/logic/network_settings.h"
#include "network/logic/ping_files.h"
#include "network/logic/ping_preflight.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

status run_batch(const QString& dir, const std::optional<QString>& inifile, const QString& batch, QStringList& problems)
{
    QProcess p;
    p.setProgram(batch_runner_program());
    p.setArguments(batch_runner_arguments(inifile, batch));
    p.setWorkingDirectory(dir);
    p.setStandardInputFile(QProcess::nullDevice());
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start();
    if (!p.waitForStarted())
        return fail(u"%1 没能启动：%2"_s.arg(p.program(), p.errorString()));
    // No time limit: without the -1, waitForFinished would give up after 30 seconds, which a long
    // batch may exceed.
    p.waitForFinished(-1);
    // The runner says on standard error which lines it could not run as asked, one line each.
    const QString prefix = u"vorden-batch: "_s;
    for (QString line : QString::fromLocal8Bit(p.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts)) {
        // problem_address looks for "PING " at the very start of a problem, so the runner's own
        // prefix has to go.
        if (line.startsWith(prefix))
            line.remove(0, prefix.size());
        problems << line;
    }
    if (p.exitStatus() != QProcess::NormalExit)
        return fail(u"%1 没有运行完就停止了"_s.arg(p.program()));
    if (p.exitCode() == 2)
        return fail(problems.isEmpty() ? u"网络测试的批处理被拒绝了"_s : problems.join(u"; "_s));
    // mark_run_started set the marker to 99, and the batch's last line copies WAIT1.TXT, which
    // holds 0, over it; another value means that line was not reached.
    if (read_marker(dir).value_or(0) != 0)
        return fail(u"网络测试的批处理没有运行到最后一行（退出码 %1）"_s.arg(p.exitCode()));
    if (p.exitCode() != 0 && problems.isEmpty())
        problems << u"网络测试的批处理有些行没能运行（退出码 %1）"_s.arg(p.exitCode());
    return ok_status();
}

} // namespace

result<ping_run_result> ping_and_grade(const std::vector<QString>& addresses, const std::optional<QString>& inifile)
{
    using run_result = result<ping_run_result>;
    const result<network_settings> settings = read_network_settings(inifile.value_or(QString()));
    if (!settings)
        return run_result::failure(settings.error());
    if (const std::optional<ping_refusal> refused = ping_preflight(*settings))
        return run_result::failure(refused->detail);
    QTemporaryDir dir;
    if (!dir.isValid())
        return run_result::failure(u"没能为这次测试建立私用的文件夹：%1"_s.arg(dir.errorString()));
    if (const status started = mark_run_started(dir.path()); !started)
        return run_result::failure(started.error());
    const result<QString> batch = write_ping_batch(dir.path(), addresses);
    if (!batch)
        return run_result::failure(batch.error());
    ping_run_result out;
    if (const status ran = run_batch(dir.path(), inifile, *batch, out.problems); !ran)
        return run_result::failure(ran.error());
    const result<std::vector<QString>> lines = read_result_file(dir.path());
    if (!lines)
        return run_result::failure(lines.error());
    out.grades = grade_ping_lines(*lines, addresses);
    out.round_trips = ping_round_trips(*lines, addresses);
    return success(std::move(out));
}

QString problem_address(const QString& problem)
{
    static const QString ping = u"PING "_s;
    if (!problem.startsWith(ping))
        return {};
    // The colon must be followed by a space, so those inside an IPv6 address do not end it: "PING
    // fe80::1: timeout" gives fe80::1. The test below turns away both no match (-1) and an empty
    // address.
    const qsizetype end = problem.indexOf(u": "_s, ping.size());
    return end > ping.size() ? problem.mid(ping.size(), end - ping.size()) : QString();
}

} // namespace zr
