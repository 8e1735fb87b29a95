/*
 * Carries out a batch that is already parsed into PING lines and copies. The output of the PING
 * lines comes either from an outside program, run by a pool of threads, or from the prober in this
 * process; it is held in memory in line order, then put together per file and written, and the
 * copies come last. Failures are gathered as text and do not stop later steps. run_ping_batch does
 * not call check_batch_files, so a caller that wants a batch held to its own files must check it
 * first.
 */
#include "network/logic/batch_runner.h"

#include "network/logic/ping_output.h"
#include "platform/core/text_file.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <atomic>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// The exit status is looked at first because the exit code means nothing after a crash.
QString program_failure(const QString& address, const QString& program, const QProcess& p)
{
    if (p.exitStatus() != QProcess::NormalExit)
        return u"PING %1: %2 异常终止"_s.arg(address, program);
    return u"PING %1: %2 结束时退出码为 %3"_s.arg(address, program).arg(p.exitCode());
}

ping_line_output run_program(const QString& address, const network_settings& settings, const QString& working_directory)
{
    ping_line_output out;
    QProcess p;
    p.setProgram(settings.ping_program);
    p.setArguments({ address });
    p.setWorkingDirectory(working_directory);
    // A program that asks for input reads the end of the file at once instead of waiting for a
    // user.
    p.setStandardInputFile(QProcess::nullDevice());
    // The program's error output goes to our own error channel and so stays out of the bytes
    // written to the result file.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start();
    if (!p.waitForStarted()) {
        out.problem = u"PING %1: %2 没能启动：%3"_s.arg(address, settings.ping_program, p.errorString());
        return out;
    }
    // A prober that hangs must not hold the run for ever: it gets what our own ping would need, and a minute more.
    const int per_echo = settings.ping.interval_ms + settings.ping.timeout_ms;
    // With 4 echoes, an interval of 1000 ms and a timeout of 2000 ms the limit is 60000 + 4 * 3000
    // = 72000 ms.
    if (!p.waitForFinished(60000 + settings.ping.count * per_echo)) {
        p.kill();
        // Waits for the killed process to be gone, so that p is not destroyed while it still runs.
        p.waitForFinished();
        out.problem = u"PING %1: %2 没有结束，已被停止"_s.arg(address, settings.ping_program);
    } else if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        out.problem = program_failure(address, settings.ping_program, p);
    }
    // Read after a failure or a kill too: what the program printed before that still reaches the
    // output file, next to the problem.
    out.bytes = p.readAllStandardOutput();
    return out;
}

// A path that is already absolute comes back unchanged; an empty working directory means the
// process's current one.
QString absolute(const QString& path, const QString& working_directory)
{
    return working_directory.isEmpty() ? QFileInfo(path).absoluteFilePath()
                                       : QDir(working_directory).absoluteFilePath(path);
}

std::vector<ping_line_output> run_programs(const batch_plan& plan,
                                           const network_settings& settings,
                                           const QString& working_directory)
{
    std::vector<ping_line_output> outputs(plan.pings.size());
    // The shared counter hands out each index once, so no two threads write the same slot. This
    // needs outputs to have its full size before the threads start and to keep it until they end.
    std::atomic<size_t> next{ 0 };
    auto work = [&] {
        for (size_t i = next++; i < outputs.size(); i = next++)
            outputs[i] = run_program(plan.pings[i].address, settings, working_directory);
    };
    // There are no more threads than lines, and at least one when there is a line: 3 lines with a
    // concurrency of 8 give 3 threads, and a concurrency of 0 gives 1.
    const size_t workers = std::min(outputs.size(), size_t(std::max(1, settings.concurrency)));
    std::vector<std::unique_ptr<QThread>> threads;
    for (size_t i = 0; i < workers; ++i) {
        threads.emplace_back(QThread::create(work));
        threads.back()->start();
    }
    // The threads use this function's locals by reference, so they must all end before it returns.
    for (auto& t : threads)
        t->wait();
    return outputs;
}

std::vector<ping_line_output> run_our_ping(const batch_plan& plan,
                                           const network_settings& settings,
                                           icmp_prober& prober)
{
    std::vector<QString> targets;
    targets.reserve(plan.pings.size());
    for (const batch_ping_line& line : plan.pings)
        targets.push_back(line.address);
    std::vector<ping_line_output> outputs(plan.pings.size());
    // Report i belongs to target i. When the call as a whole fails, each line gets the same
    // problem, which run_ping_batch later reduces to one.
    const result<std::vector<ping_report>> reports = prober.ping_all(targets, settings.ping);
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (!reports)
            outputs[i].problem = reports.error();
        else
            outputs[i].bytes = ping_output((*reports)[i], settings.ping.payload_bytes);
    }
    return outputs;
}

// The content every output file ends with, in the order the files are first named: ">" starts a file afresh, ">>"
// adds to it (to what the file held before the batch, when the batch's first line for it appends).
QStringList write_outputs(const batch_plan& plan,
                          const std::vector<ping_line_output>& outputs,
                          const QString& working_directory)
{
    QStringList problems;
    // The map sorts its paths, so the order of first mention is kept apart for the writing below.
    std::vector<QString> order;
    std::map<QString, QByteArray> content;
    for (size_t i = 0; i < outputs.size(); ++i) {
        const QString path = absolute(plan.pings[i].output_path, working_directory);
        const auto [at, first] = content.try_emplace(path);
        if (first) {
            order.push_back(path);
            // The old content is read once, at the first line that names the file; later lines
            // work on the content in memory.
            if (plan.pings[i].append) {
                const result<regular_file_read> before = read_regular_file(path);
                if (before)
                    at->second = before->bytes;
                else
                    problems << u"PING %1: %2"_s.arg(plan.pings[i].address, before.error());
            }
        }
        // A ">" also drops what earlier lines of this batch gave the file: after ">", ">>" and ">"
        // on one file only the third line's output is left.
        if (!plan.pings[i].append)
            at->second.clear();
        at->second += outputs[i].bytes;
    }
    // Files are written once their content is complete, and one that cannot be written does not
    // hold back the others.
    for (const QString& path : order) {
        if (const status written = replace_file_by_name(path, content[path]); !written)
            problems << written.error();
    }
    return problems;
}

// Returns an empty text on success. The messages name the paths as the batch gives them, not the
// absolute ones.
QString run_copy(const batch_copy_line& copy, const QString& working_directory)
{
    const result<regular_file_read> source = read_regular_file(absolute(copy.source, working_directory));
    if (!source)
        return u"copy %1：%2"_s.arg(copy.source, source.error());
    if (source->missing)
        return u"copy %1：文件不存在"_s.arg(copy.source);
    const status written = replace_file_by_name(absolute(copy.target, working_directory), source->bytes);
    return written ? QString() : u"copy 到 %1：%2"_s.arg(copy.target, written.error());
}

// Whether the path, taken from the working directory, names the file `name` in the folder (links resolved).
bool is_own_file(const QString& path, const char* name, const QString& folder, const QString& working_directory)
{
    const QFileInfo file(absolute(path, working_directory));
    if (file.fileName() != QString::fromLatin1(name))
        return false;
    // Resolves the folder and not the file, since the file may not exist yet and a missing path
    // resolves to an empty text. The folder passed in must already be resolved, or the comparison
    // fails.
    const QString resolved = QFileInfo(file.absolutePath()).canonicalFilePath();
    return !resolved.isEmpty() && resolved == folder;
}

} // namespace

// Runs one address outside a batch: the output is handed back and no file is written. The choice
// between program and prober is the same as in run_ping_batch.
ping_line_output run_ping_line(const QString& address,
                               const network_settings& settings,
                               icmp_prober& prober,
                               const QString& working_directory)
{
    if (!settings.ping_program.isEmpty())
        return run_program(address, settings, working_directory);
    ping_line_output out;
    const result<ping_report> report = prober.ping(address, settings.ping);
    if (!report) {
        out.problem = report.error();
        return out;
    }
    out.bytes = ping_output(*report, settings.ping.payload_bytes);
    return out;
}

// Reads the plan without running or writing anything. A plan with no lines passes as long as the
// folder exists.
status check_batch_files(const batch_plan& plan, const QString& batch_folder, const QString& working_directory)
{
    const QString folder = QFileInfo(batch_folder).canonicalFilePath();
    if (folder.isEmpty())
        return fail(u"批处理所在的文件夹 %1 找不到"_s.arg(batch_folder));
    for (const batch_ping_line& line : plan.pings) {
        if (!is_own_file(line.output_path, ping_result_name, folder, working_directory)) {
            return fail(u"PING %1 写的是 %2，不是批处理旁边的 %3"_s.arg(
              line.address, line.output_path, QString::fromLatin1(ping_result_name)));
        }
    }
    for (const batch_copy_line& copy : plan.copies) {
        if (!is_own_file(copy.source, idle_copy_name, folder, working_directory) ||
            !is_own_file(copy.target, marker_name, folder, working_directory)) {
            return fail(u"copy %1 %2 不是把批处理旁边的 %3 复制到 %4"_s.arg(
              copy.source, copy.target, QString::fromLatin1(idle_copy_name), QString::fromLatin1(marker_name)));
        }
    }
    return ok_status();
}

QStringList run_ping_batch(const batch_plan& plan,
                           const network_settings& settings,
                           icmp_prober& prober,
                           const QString& working_directory)
{
    QStringList problems;
    const std::vector<ping_line_output> outputs = settings.ping_program.isEmpty()
                                                    ? run_our_ping(plan, settings, prober)
                                                    : run_programs(plan, settings, working_directory);
    for (const ping_line_output& out : outputs) {
        if (!out.problem.isEmpty())
            problems << out.problem;
    }
    // The result files are written before the copies, so whoever waits for a copy's target to
    // change finds the writing of the results already done. The copies run even when pings failed.
    problems << write_outputs(plan, outputs, working_directory);
    for (const batch_copy_line& copy : plan.copies) {
        const QString failed = run_copy(copy, working_directory);
        if (!failed.isEmpty())
            problems << failed;
    }
    // Keeps the first of equal texts and their order, so one prober error shared by 20 lines is
    // told once.
    problems.removeDuplicates();
    return problems;
}

} // namespace zr
