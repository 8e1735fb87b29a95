// How long a ping run takes through the real batch runner over 1, 10 and 50 loopback sites (127.0.0.1 up), with the
// default [Network] settings, against `fping -c 4` over the same 50 addresses. The batch of the Windows system ran
// its lines one after another, so 50 sites took 50 times one site; the goals here are at most 1.2 times one site
// and at most 1.1 times fping.

#include "network/ping_batch.h"
#include "network/ping_files.h"
#include "network/ping_grading.h"
#include "platform/icmp_prober.h"
#include "platform/text_file.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

std::vector<QString> loopback_sites(int n)
{
    std::vector<QString> sites;
    for (int i = 1; i <= n; ++i)
        sites.push_back(u"127.0.0.%1"_s.arg(i));
    return sites;
}

// Seconds for one run over the sites, and how many were graded reachable; nothing when the run failed.
std::optional<std::pair<double, int>> time_run(const std::vector<QString>& sites)
{
    QTemporaryDir dir;
    if (!zr::mark_run_started(dir.path()) || !zr::write_ping_batch(dir.path(), sites))
        return std::nullopt;
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(zr::batch_runner_program(), { zr::join_path(dir.path(), QString::fromLatin1(zr::ping_batch_name)) });
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return std::nullopt;
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    int reachable = 0;
    for (const zr::ping_grade& g : zr::grade_ping_lines(zr::read_result_lines(dir.path()), sites))
        reachable += g.status == QString::fromUtf8(zr::status_reachable) ? 1 : 0;
    return std::make_pair(seconds, reachable);
}

std::optional<double> time_fping(const std::vector<QString>& sites)
{
    const QString fping = QStandardPaths::findExecutable(u"fping"_s);
    if (fping.isEmpty())
        return std::nullopt;
    QStringList args = { u"-q"_s, u"-c"_s, u"4"_s };
    for (const QString& s : sites)
        args << s;
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(fping, args);
    if (!p.waitForFinished(600000))
        return std::nullopt;
    return double(t.nsecsElapsed()) / 1e9;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The median seconds of runs over n sites; nothing when a run failed.
std::optional<double> median_run(int n, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto r = time_run(loopback_sites(n));
        if (!r)
            return std::nullopt;
        times.push_back(r->first);
        if (r->second != n)
            std::fprintf(stderr, "warning: %d of %d sites graded reachable\n", r->second, n);
    }
    return median(times);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption repeat(
      u"repeat"_s, u"Runs per figure; the median is shown (default 3)."_s, u"N"_s, u"3"_s);
    parser.addOption(repeat);
    parser.process(app);
    const int runs = std::max(1, parser.value(repeat).toInt());
    if (const zr::status can = zr::socket_icmp_prober().available(); !can) {
        std::fprintf(stderr, "%s\n", can.error().toUtf8().constData());
        return 1;
    }
    std::map<int, double> seconds;
    for (int n : { 1, 10, 50 }) {
        const std::optional<double> t = median_run(n, runs);
        if (!t) {
            std::fprintf(stderr, "the run over %d sites failed\n", n);
            return 1;
        }
        seconds[n] = *t;
        std::printf("batch runner, %2d sites: %.3f s\n", n, seconds[n]);
    }
    std::vector<double> fping_times;
    for (int i = 0; i < runs; ++i) {
        if (const auto t = time_fping(loopback_sites(50)))
            fping_times.push_back(*t);
    }
    const double ratio_sites = seconds[50] / seconds[1];
    std::printf("50 sites / 1 site:  %.3f (goal <= 1.2: %s)\n", ratio_sites, ratio_sites <= 1.2 ? "met" : "missed");
    if (fping_times.empty()) {
        std::printf("fping -c 4: not installed, no comparison\n");
        return 0;
    }
    const double fping = median(fping_times);
    const double ratio_fping = seconds[50] / fping;
    std::printf("fping -c 4, 50 sites: %.3f s\n", fping);
    std::printf("50 sites / fping:   %.3f (goal <= 1.1: %s)\n", ratio_fping, ratio_fping <= 1.1 ? "met" : "missed");
    return 0;
}
