/*
 * Carries out a parsed batch in three stages: worker threads collect each PING line's output in
 * memory, the calling thread writes those outputs to their files in plan order, and the copies run
 * last because they may read files just written. Failures travel as text and are gathered in one
 * list, so no stage stops at an error. The workers share the plan, the settings and the one
 * prober, so the prober has to bear calls from several threads at once.
 */
#include "network/batch_runner.h"

#include "network/ping_output.h"
#include "platform/text_file.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// Blocks the calling worker until the program ends. The process is created, waited for and
// destroyed on that one thread, so no event loop is needed.
ping_line_output run_program(const QString& address, const network_settings& settings, const QString& working_directory)
{
    ping_line_output out;
    QProcess p;
    p.setProgram(settings.ping_program);
    p.setArguments({ address });
    p.setWorkingDirectory(working_directory);
    // A program that reads its input meets end of file instead of waiting for a user.
    p.setStandardInputFile(QProcess::nullDevice());
    // Error text goes to our own error stream, so it never mixes with the bytes meant for the
    // output file.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start();
    if (!p.waitForStarted()) {
        out.problem = u"%1 could not be started: %2"_s.arg(settings.ping_program, p.errorString());
        return out;
    }
    // A prober that hangs must not hold the run for ever: it gets what our own ping would need, and a minute more.
    const int per_echo = settings.ping.interval_ms + settings.ping.timeout_ms;
    // With 4 echoes, an interval of 1000 ms and a timeout of 1000 ms the limit is 60000 + 4 * 2000
    // = 68000 ms.
    if (!p.waitForFinished(60000 + settings.ping.count * per_echo)) {
        p.kill();
        p.waitForFinished();
        out.problem = u"%1 %2 did not finish and was stopped"_s.arg(settings.ping_program, address);
    }
    // After a kill this still takes what was printed before it, so a result can carry both bytes
    // and a problem.
    out.bytes = p.readAllStandardOutput();
    return out;
}

// A path that is already absolute comes back unchanged; with an empty directory a relative one is
// left to the process's current directory.
QString absolute(const QString& path, const QString& working_directory)
{
    return working_directory.isEmpty() ? path : QDir(working_directory).absoluteFilePath(path);
}

std::vector<ping_line_output> run_lines(const batch_plan& plan,
                                        const network_settings& settings,
                                        icmp_prober& prober,
                                        const QString& working_directory)
{
    std::vector<ping_line_output> outputs(plan.pings.size());
    // Hands out each index once, and a worker writes only the element it claimed. The vector is
    // never resized meanwhile, so no lock is needed.
    std::atomic<size_t> next{ 0 };
    auto work = [&] {
        for (size_t i = next++; i < outputs.size(); i = next++)
            outputs[i] = run_ping_line(plan.pings[i].address, settings, prober, working_directory);
    };
    // Ten lines at a concurrency of 4 give 4 workers, a concurrency of 0 still gives one, and an
    // empty plan starts none.
    const size_t workers = std::min(outputs.size(), size_t(std::max(1, settings.concurrency)));
    std::vector<std::unique_ptr<QThread>> threads;
    for (size_t i = 0; i < workers; ++i) {
        threads.emplace_back(QThread::create(work));
        threads.back()->start();
    }
    // The workers use this function's locals by reference, so all must have ended before it
    // returns.
    for (auto& t : threads)
        t->wait();
    return outputs;
}

QString write_output(const batch_ping_line& line, const QByteArray& bytes, const QString& working_directory)
{
    // Closed on return, so a later append or copy of the same file finds these bytes.
    QFile f(absolute(line.output_path, working_directory));
    const QIODevice::OpenMode how = QIODevice::WriteOnly | (line.append ? QIODevice::Append : QIODevice::Truncate);
    if (!f.open(how) || f.write(bytes) != bytes.size())
        return u"PING %1: %2: %3"_s.arg(line.address, line.output_path, f.errorString());
    return {};
}

QString run_copy(const batch_copy_line& copy, const QString& working_directory)
{
    QFile source(absolute(copy.source, working_directory));
    if (!source.open(QIODevice::ReadOnly))
        return u"copy %1: %2"_s.arg(copy.source, source.errorString());
    const status written = write_file_atomic(absolute(copy.target, working_directory), source.readAll());
    return written ? QString() : u"copy to %1: %2"_s.arg(copy.target, written.error());
}

} // namespace

ping_line_output run_ping_line(const QString& address,
                               const network_settings& settings,
                               icmp_prober& prober,
                               const QString& working_directory)
{
    // A configured program takes precedence, and the prober is then not called.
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

QStringList run_ping_batch(const batch_plan& plan,
                           const network_settings& settings,
                           icmp_prober& prober,
                           const QString& working_directory)
{
    QStringList problems;
    const std::vector<ping_line_output> outputs = run_lines(plan, settings, prober, working_directory);
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (!outputs[i].problem.isEmpty())
            problems << outputs[i].problem;
        // Also done for a line that failed: its file is still created, or emptied when not
        // appending.
        const QString failed = write_output(plan.pings[i], outputs[i].bytes, working_directory);
        if (!failed.isEmpty())
            problems << failed;
    }
    for (const batch_copy_line& copy : plan.copies) {
        const QString failed = run_copy(copy, working_directory);
        if (!failed.isEmpty())
            problems << failed;
    }
    // A program that cannot be started gives the same text for each line, which is reported once,
    // at its first place.
    problems.removeDuplicates();
    return problems;
}

} // namespace zr
