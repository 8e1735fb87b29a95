// How long a ping run takes over 1 to 5,000 loopback sites (127.0.y.z), with the default [Network] settings, through
// the window's own path (the batch written, the runner vorden-batch, our prober, the grading of PING_JG.TXT) and
// through `vorden ping`, against `fping -c 4` over the same addresses; with the peak memory of the processes a run
// starts. The goals: 5,000 sites in at most 1.5 times one site's time, at most 150 MB, every site graded "通".
//
// Each figure is measured in a child process of its own (the bench itself, --measure), so that its peak memory is
// that of the processes of that run alone.

#include "network/logic/icmp_prober.h"
#include "network/logic/ping_batch.h"
#include "network/logic/ping_files.h"
#include "network/logic/ping_grading.h"
#include "platform/core/text_file.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

std::vector<QString> loopback_sites(int n)
{
    std::vector<QString> sites;
    for (int i = 0; i < n; ++i)
        sites.push_back(u"127.0.%1.%2"_s.arg(i / 254).arg(i % 254 + 1));
    return sites;
}

// One measurement, handed from the measuring child to the parent as a line of text, so a new field
// has to be added to both measure() and measured().
struct figure
{
    double seconds = 0;
    int reachable = 0;
    // The largest resident size of a single process, not the sum over the processes of the run.
    double peak_mb = 0;
};

// RUSAGE_CHILDREN covers only children that have ended and been waited for, so this is called
// after waitForFinished. The value is a high-water mark that does not fall again: a second run in
// the same process would still show the peak of a larger first one.
double children_peak_mb()
{
    rusage u{};
    ::getrusage(RUSAGE_CHILDREN, &u);
    // Linux gives ru_maxrss in kilobytes: 153,600 becomes 150 MB.
    return double(u.ru_maxrss) / 1024.0;
}

int count_reachable(const std::vector<zr::ping_grade>& grades)
{
    return int(std::count_if(grades.begin(), grades.end(), [](const zr::ping_grade& g) {
        return g.status == QString::fromUtf8(zr::status_reachable);
    }));
}

// The window's path: batch, runner, prober, grading.
std::optional<figure> window_path(int n)
{
    const std::vector<QString> sites = loopback_sites(n);
    QTemporaryDir dir;
    QElapsedTimer t;
    // The clock starts before the batch is written and is read after the grading, so both count as
    // part of the run.
    t.start();
    const zr::result<QString> batch = zr::write_ping_batch(dir.path(), sites);
    if (!zr::mark_run_started(dir.path()) || !batch)
        return std::nullopt;
    QProcess p;
    // The results and the marker are read back from this same directory below.
    p.setWorkingDirectory(dir.path());
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(zr::batch_runner_program(), { *batch });
    // An exit code of 0 is not enough; the marker in the directory must read 0 as well. A program
    // that cannot be started, or is still running after ten minutes, makes waitForFinished return
    // false and so gives no figure.
    if (!p.waitForFinished(600000) || p.exitCode() != 0 || zr::read_marker(dir.path()) != 0)
        return std::nullopt;
    const int reachable = count_reachable(zr::grade_ping_lines(zr::read_result_lines(dir.path()), sites));
    return figure{ double(t.nsecsElapsed()) / 1e9, reachable, children_peak_mb() };
}

// A fresh SQLite database with a top site and n loopback sites under it, and the settings file that names it.
std::optional<QString> network_of(const QTemporaryDir& dir, int n)
{
    const QString ini = dir.filePath(u"vorden.ini"_s);
    QProcess init;
    init.start(QDir(QCoreApplication::applicationDirPath()).filePath(u"vorden"_s),
               { u"init-db"_s, u"--settings"_s, ini });
    if (!init.waitForFinished(60000) || init.exitCode() != 0)
        return std::nullopt;
    {
        // The connection and the query live in this inner block so that both are gone before
        // removeDatabase, which needs a connection name no longer in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"bench"_s);
        db.setDatabaseName(dir.filePath(u"vorden.db"_s));
        if (!db.open())
            return std::nullopt;
        // One transaction for all the rows; otherwise SQLite would commit, and sync to disk, once
        // per site.
        db.transaction();
        QSqlQuery q(db);
        q.prepare(u"insert into help_meshwork (meshwork_type, id, id_name, parent_name, join_typ, no, sx) "
                  u"values ('临澜市地方税务局', ?, ?, ?, '1', '全局', ?)"_s);
        // The values are bound by position, so their order must follow the question marks: id,
        // id_name, parent_name, sx.
        auto add = [&](const QString& id, const QString& name, const QString& parent, const QString& sx) {
            q.addBindValue(id);
            q.addBindValue(name);
            q.addBindValue(parent);
            q.addBindValue(sx);
            return q.exec();
        };
        // This address lies outside the 127.0.y.z range of loopback_sites, so the top site cannot
        // share one with a site under it.
        if (!add(u"127.255.255.254"_s, u"临澜市地方税务局"_s, u"\\root"_s, u"0"_s))
            return std::nullopt;
        const std::vector<QString> sites = loopback_sites(n);
        // The number in sx is padded to five digits, "0\00001" for the first site and "0\05000"
        // for the 5,000th, so that text order is also number order. The sites hang under the top
        // site by its name, which must match the one inserted above.
        for (int i = 0; i < n; ++i)
            add(sites[size_t(i)],
                u"站点%1"_s.arg(i + 1),
                u"临澜市地方税务局"_s,
                u"0\\%1"_s.arg(i + 1, 5, 10, QChar(u'0')));
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(u"bench"_s);
    return ini;
}

// `vorden ping` over the top site: the command's retrieval, batch, runner, prober and grading.
std::optional<figure> command_path(int n)
{
    QTemporaryDir dir;
    const std::optional<QString> ini = network_of(dir, n);
    if (!ini)
        return std::nullopt;
    const double before = children_peak_mb();
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Started only now, so that making the database and its rows is not in the time.
    QElapsedTimer t;
    t.start();
    p.start(QDir(QCoreApplication::applicationDirPath()).filePath(u"vorden"_s),
            { u"ping"_s, u"临澜市地方税务局"_s, u"--json"_s, u"--site-pattern"_s, u"%"_s, u"--settings"_s, *ini });
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return std::nullopt;
    // Read before the JSON is parsed, which is the bench's work and not the command's.
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    int reachable = 0;
    // Output that is not the expected JSON yields an empty array, and so a figure with 0 reachable
    // sites rather than a failure.
    const QJsonArray rows = QJsonDocument::fromJson(p.readAllStandardOutput()).object().value(u"rows"_s).toArray();
    for (const QJsonValue& row : rows)
        reachable += row.toObject().value(u"status"_s).toString() == u"通"_s ? 1 : 0;
    // The mark also covers the init-db process that network_of waited for, so the peak is that of
    // the largest process of setup and ping together.
    return figure{ seconds, reachable, std::max(before, children_peak_mb()) };
}

// Without fping installed there is no figure; main then prints "failed" for these rows and leaves
// out the comparison with fping.
std::optional<figure> fping_path(int n, const QString& interval_ms)
{
    const QString fping = QStandardPaths::findExecutable(u"fping"_s);
    if (fping.isEmpty())
        return std::nullopt;
    // The interval is the least time between any two echoes, so it sets a floor: 5,000 sites with
    // 4 echoes each at 1 ms take at least about 20 s.
    QStringList args = { u"-q"_s, u"-c"_s, u"4"_s, u"-i"_s, interval_ms };
    for (const QString& s : loopback_sites(n))
        args << s;
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer t;
    t.start();
    p.start(fping, args);
    // The exit code is not tested, because fping also exits with an error when a target is
    // unreachable; that shows in the count instead.
    if (!p.waitForFinished(900000))
        return std::nullopt;
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    // -q prints "ADDRESS : xmt/rcv/%loss = 4/4/0%, ..." per target on standard error.
    int reachable = 0;
    // Only a site that answered all four echoes counts; "4/3/25%" does not. The pattern depends on
    // the -c 4 above.
    for (const QByteArray& line : p.readAllStandardError().split('\n'))
        reachable += line.contains("= 4/4/0%") ? 1 : 0;
    return figure{ seconds, reachable, children_peak_mb() };
}

// --measure PATH N: one figure, printed as "seconds reachable peak_mb".
int measure(const QString& path, int n, const QString& fping_interval)
{
    std::optional<figure> f;
    if (path == u"window")
        f = window_path(n);
    else if (path == u"command")
        f = command_path(n);
    else
        f = fping_path(n, fping_interval);
    if (!f)
        return 1;
    // measured() splits this line at single spaces and wants exactly three parts, so nothing else
    // may go to standard output in a --measure run.
    std::printf("%.6f %d %.1f\n", f->seconds, f->reachable, f->peak_mb);
    return 0;
}

std::optional<figure> measured(const QString& path, int n, const QString& fping_interval)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(),
            { u"--measure"_s, path, QString::number(n), u"--fping-interval"_s, fping_interval });
    // Thirty minutes, longer than the limits inside the child (at most fifteen, for fping), so
    // that a stuck run is ended there first.
    if (!p.waitForFinished(1800000) || p.exitCode() != 0)
        return std::nullopt;
    const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
    if (parts.size() != 3)
        return std::nullopt;
    return figure{ parts[0].toDouble(), parts[1].toInt(), parts[2].toDouble() };
}

// The median time of runs, with the fewest sites graded reachable and the largest peak among them.
std::optional<figure> median_of(const QString& path, int n, int runs, const QString& fping_interval)
{
    // One failed run drops the whole figure.
    std::vector<figure> figures;
    for (int i = 0; i < runs; ++i) {
        const std::optional<figure> f = measured(path, n, fping_interval);
        if (!f)
            return std::nullopt;
        figures.push_back(*f);
    }
    std::sort(figures.begin(), figures.end(), [](const figure& a, const figure& b) { return a.seconds < b.seconds; });
    // The middle by time: index 1 of 3 runs, and the slower of the two middle ones for an even
    // number. At least one run is needed, which main ensures.
    figure m = figures[figures.size() / 2];
    for (const figure& f : figures) {
        m.reachable = std::min(m.reachable, f.reachable);
        m.peak_mb = std::max(m.peak_mb, f.peak_mb);
    }
    return m;
}

const char* met(bool goal)
{
    return goal ? "met" : "missed";
}

} // namespace

// Runs in two roles: with --measure it is the child that prints one figure and ends, otherwise the
// parent that starts such children, tabulates their medians and checks the goals.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption repeat(
      u"repeat"_s, u"Runs per figure; the median is shown (default 3)."_s, u"N"_s, u"3"_s);
    const QCommandLineOption sizes(
      u"sites"_s, u"Site counts, comma-separated (default 1,50,1000,5000)."_s, u"LIST"_s, u"1,50,1000,5000"_s);
    const QCommandLineOption fping_interval(
      u"fping-interval"_s, u"fping -i, milliseconds between its echoes (default 1)."_s, u"MS"_s, u"1"_s);
    const QCommandLineOption one(u"measure"_s, u"(internal) one figure: window|command|fping N."_s, u"PATH"_s);
    parser.addOptions({ repeat, sizes, fping_interval, one });
    parser.addPositionalArgument(u"n"_s, u"(with --measure) the number of sites."_s);
    parser.process(app);
    if (parser.isSet(one))
        return measure(parser.value(one), parser.positionalArguments().value(0).toInt(), parser.value(fping_interval));
    const int runs = std::max(1, parser.value(repeat).toInt());
    // Checked once up front, so that a machine where the prober cannot work gets its message
    // instead of a table of failures.
    if (const zr::status can = zr::socket_icmp_prober().available(); !can) {
        std::fprintf(stderr, "%s\n", can.error().toUtf8().constData());
        return 1;
    }
    std::vector<int> counts;
    // Text that is not a number counts as 1 site, and an empty list still splits into one part, so
    // counts is never empty and back() below is valid.
    for (const QString& s : parser.value(sizes).split(u','))
        counts.push_back(std::max(1, s.toInt()));
    std::map<std::pair<QString, int>, figure> figures;
    std::printf("%-8s %6s %9s %9s %8s\n", "path", "sites", "seconds", "graded", "peak MB");
    for (const QString& path : { u"window"_s, u"command"_s, u"fping"_s }) {
        for (int n : counts) {
            const std::optional<figure> f = median_of(path, n, runs, parser.value(fping_interval));
            if (!f) {
                std::printf("%-8s %6d   failed\n", path.toUtf8().constData(), n);
                continue;
            }
            figures[{ path, n }] = *f;
            std::printf(
              "%-8s %6d %9.3f %9d %8.1f\n", path.toUtf8().constData(), n, f->seconds, f->reachable, f->peak_mb);
            // Shows each row as soon as it is measured, even when the output goes to a pipe or a
            // file.
            std::fflush(stdout);
        }
    }
    std::printf("\n(fping -q -c 4 -i %s)\n", parser.value(fping_interval).toUtf8().constData());
    // The last count given, which is the largest only when the list ascends.
    const int most = counts.back();
    for (const QString& path : { u"window"_s, u"command"_s }) {
        // The ratio needs figures for both 1 site and the last count; a list without 1, or a
        // failed figure, leaves the path out of the summary.
        if (!figures.count({ path, 1 }) || !figures.count({ path, most }))
            continue;
        const figure& a = figures[{ path, 1 }];
        const figure& b = figures[{ path, most }];
        const double ratio = b.seconds / a.seconds;
        // With 2.0 s for one site and 2.8 s for the last count the ratio is 1.400 and the goal is
        // met. The graded count is the fewest of the runs, so "met" there means that every run
        // graded all the sites.
        std::printf("%-8s %d sites / 1 site: %.3f (goal <= 1.5: %s); peak %.1f MB (goal <= 150: %s); %d of %d graded "
                    "\"通\" (%s)\n",
                    path.toUtf8().constData(),
                    most,
                    ratio,
                    met(ratio <= 1.5),
                    b.peak_mb,
                    met(b.peak_mb <= 150),
                    b.reachable,
                    most,
                    met(b.reachable == most));
        if (figures.count({ u"fping"_s, most }))
            std::printf("%-8s %d sites / fping: %.3f\n",
                        path.toUtf8().constData(),
                        most,
                        b.seconds / figures[{ u"fping"_s, most }].seconds);
    }
    // A missed goal is only printed; the exit status stays 0.
    return 0;
}
