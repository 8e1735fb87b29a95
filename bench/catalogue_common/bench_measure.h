#pragma once

#include "bench/bench_common/bench_common.h" // memory_kb, peak_memory_kb

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QStringList>

namespace zr::bench {

// Wall time, and the CPU time of this thread: on a busy machine the second shows the work itself.
struct stopwatch
{
    QElapsedTimer wall;
    double cpu_start = 0;

    static double cpu_ms();
    void start();
    double wall_ms() const { return double(wall.nsecsElapsed()) / 1e6; }
    double cpu_elapsed_ms() const { return cpu_ms() - cpu_start; }
};

struct timing
{
    double wall = -1, cpu = -1;
    void keep_best(const stopwatch& w);
};

// The argument that follows option; empty when there is none.
QString option_value(const QStringList& args, const QString& option);

// Runs this program again with args, its standard output into output when given; whether it ended well.
bool run(const QString& self, const QStringList& args, QByteArray* output = nullptr);

// A database's shell running a query, its rows printed into nothing: best of three, the data in the cache as for
// what it is measured against. -1 when the shell is missing or fails.
double time_shell(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment);

} // namespace zr::bench
