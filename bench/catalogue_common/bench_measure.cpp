/*
 * Times work inside this process and in child processes, and keeps the lowest figure of repeated
 * rounds. A stopwatch is started before the work and handed to keep_best after it; a negative
 * figure means nothing has been measured yet.
 */
#include "bench/catalogue_common/bench_measure.h"

#include <QProcess>

#include <algorithm>
#include <ctime>

using namespace Qt::StringLiterals;

namespace zr::bench {

double stopwatch::cpu_ms()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

void stopwatch::start()
{
    wall.start();
    cpu_start = cpu_ms();
}

void timing::keep_best(const stopwatch& w)
{
    // The two minima are kept apart, so the wall and CPU figures may come from different rounds.
    const double ms = w.wall_ms(), c = w.cpu_elapsed_ms();
    wall = wall < 0 ? ms : std::min(wall, ms);
    cpu = cpu < 0 ? c : std::min(cpu, c);
}

QString option_value(const QStringList& args, const QString& option)
{
    const qsizetype at = args.indexOf(option);
    // Index 0 is passed over as the program's own name; an option that comes last has no value and
    // gives an empty string.
    return at > 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
}

bool run(const QString& self, const QStringList& args, QByteArray* output)
{
    QProcess child;
    child.setProcessChannelMode(output ? QProcess::ForwardedErrorChannel : QProcess::ForwardedChannels);
    child.start(self, args);
    // There is no time limit on the wait, and a program that could not start also ends here;
    // output is then left untouched.
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return false;
    if (output)
        *output = child.readAllStandardOutput();
    return true;
}

double time_shell(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    double best = -1;
    for (int run = 0; run < 3; ++run) {
        QProcess shell;
        shell.setStandardOutputFile(QProcess::nullDevice());
        shell.setProcessChannelMode(QProcess::SeparateChannels);
        shell.setProcessEnvironment(environment);
        QElapsedTimer w;
        // The clock starts before the process does, so the figure includes the shell's start-up.
        w.start();
        shell.start(program, arguments);
        if (!shell.waitForFinished(-1) || shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0)
            return -1;
        const double ms = double(w.nsecsElapsed()) / 1e6;
        best = best < 0 ? ms : std::min(best, ms);
    }
    return best;
}

} // namespace zr::bench
