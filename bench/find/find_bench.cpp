// The find dialog of the catalogue window over a realistic catalogue in SQLite (realistic_catalogue, 1,000,000
// entries unless given, kept in the temporary folder between runs): a rare text (the name of one entry) and common
// ones, each the best of three, against the floor of the SQLite shell selecting the names of the entries whose name,
// designer or description is LIKE the text, in the same file; with the ratio and the peak memory. The catalogue is
// written in one child process and searched in another, so that the peak is the window's and the dialog's. With
// --synthetic the synthetic catalogue of the rebuild bench is searched too, with the texts every entry of it holds.
//
// Arguments: the number of entries, --synthetic.
#include "bench/catalogue_common/bench_host.h"
#include "bench/catalogue_common/bench_measure.h"
#include "bench/catalogue_common/synthetic_catalogue.h"

#include "catalogue/logic/catalogue_names.h"
#include "catalogue/logic/d_vorden_tool.h"
#include "catalogue/windows/w_vorden_tool.h"
#include "catalogue/windows/w_vorden_tool_find.h"
#include "host/host_context.h"
#include "platform/core/grid.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace zr::bench {
namespace {

// The texts that every entry of the synthetic catalogue holds: in its designer text, and in its description.
const QStringList synthetic_texts = { u"信息"_s, u"description"_s };
// Texts that many entries of the realistic catalogue hold in their names and descriptions, and the designer text.
const QStringList realistic_texts = { u"统计"_s, u"信息科"_s };

QString catalogue_path(const QString& dir, long n)
{
    return QDir(dir).filePath(u"catalogue_%1.db"_s.arg(n));
}

int make_catalogue(long n, const QString& dir)
{
    const status made = write_sqlite_catalogue(catalogue_path(dir, n), synthetic_catalogue(n));
    if (!made) {
        std::fprintf(stderr, "%s\n", qPrintable(made.error()));
        return 1;
    }
    return 0;
}

// In the child: the catalogue window opened on the file, then each text found three times in its find dialog. One
// line a text for the parent: the text, the hits, the listed ones, the best wall and cpu times; then the peaks before
// and after finding.
int measure(const QString& path, const QStringList& common_texts)
{
    bench_host components;
    host_context context;
    context.components = &components;
    context.sqlca.params.database = path;
    if (context.sqlca.connect() != 0) {
        std::fprintf(stderr, "%s\n", qPrintable(context.sqlca.sqlerrtext));
        return 1;
    }
    components.wait.open();
    w_vorden_tool window(context);
    window.wf_type(root_sql_id());
    (void)context.sqlca.disconnect();
    const long opened_kb = peak_memory_kb();
    const grid& g = window.catalogue_grid();
    QStringList texts{ g.text(g.row_count() / 2, vorden_tool_col::sql_id) };
    texts << common_texts;
    w_vorden_tool_find find(context, window);
    for (const QString& text : texts) {
        timing best;
        long hits = 0;
        for (int run = 0; run < 3; ++run) {
            stopwatch w;
            w.start();
            hits = find.find(text);
            best.keep_best(w);
        }
        std::printf("%s\t%ld\t%ld\t%.1f\t%.1f\n",
                    text.toUtf8().constData(),
                    hits,
                    find.matches().row_count(),
                    best.wall,
                    best.cpu);
    }
    std::printf("peak\t%ld\t%ld\n", opened_kb, peak_memory_kb());
    return 0;
}

QString quoted(const QString& text)
{
    return u"'"_s + QString(text).replace(u"'"_s, u"''"_s) + u"'"_s;
}

// The SQLite shell selecting the names of the entries that hold text in the columns the dialog searches.
double like_floor(const QString& path, const QString& text)
{
    const QString like = quoted(u"%"_s + text + u"%"_s);
    const QString sql = u"SELECT sql_id FROM sql_type WHERE sql_id LIKE %1 OR sql_user LIKE %1 OR sql_branch LIKE %1 "
                        "OR sql_no LIKE %1"_s.arg(like);
    return time_shell(u"sqlite3"_s, { u"-batch"_s, path, sql }, QProcessEnvironment::systemEnvironment());
}

int compare(const QString& self, long n, const QString& path, bool realistic)
{
    QByteArray output;
    if (!run(self, { u"--measure"_s, path, u"--texts"_s, realistic ? u"realistic"_s : u"synthetic"_s }, &output)) {
        std::printf("the find failed\n");
        return 1;
    }
    std::printf("%s catalogue of %ld entries; times in ms (wall / cpu of the thread), best of three; memory in MB\n",
                realistic ? "realistic" : "synthetic",
                n);
    std::printf("%-24s %9s %7s %17s %9s %7s\n", "text", "hits", "listed", "find", "LIKE", "ratio");
    const QList<QByteArray> lines = output.trimmed().split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QList<QByteArray> w = lines.at(i).split('\t');
        if (w.size() == 3 && w.at(0) == "peak") {
            std::printf("peak: %.0f MB with the catalogue open, %.0f MB after finding\n",
                        w.at(1).toDouble() / 1024.0,
                        w.at(2).toDouble() / 1024.0);
            continue;
        }
        if (w.size() < 5)
            continue;
        const QString text = QString::fromUtf8(w.at(0));
        const double find_ms = w.at(3).toDouble(), floor_ms = like_floor(path, text);
        std::printf("%-24s %9ld %7ld %8.0f / %6.0f %9.0f %7.2f\n",
                    w.at(0).constData(),
                    w.at(1).toLong(),
                    w.at(2).toLong(),
                    find_ms,
                    w.at(4).toDouble(),
                    floor_ms,
                    find_ms / floor_ms);
        std::printf("goal: %s text, find <= %d x LIKE: %.2f\n",
                    i == 0 ? "a rare" : "a common",
                    i == 0 ? 2 : 3,
                    find_ms / floor_ms);
    }
    return 0;
}

} // namespace
} // namespace zr::bench

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    using zr::bench::option_value;
    const QString dir = option_value(args, u"--dir"_s);
    if (const long n = option_value(args, u"--make"_s).toLong(); n > 0 && !dir.isEmpty())
        return zr::bench::make_catalogue(n, dir);
    if (const QString path = option_value(args, u"--measure"_s); !path.isEmpty())
        return zr::bench::measure(path,
                                  option_value(args, u"--texts"_s) == u"realistic" ? zr::bench::realistic_texts
                                                                                   : zr::bench::synthetic_texts);
    const long n = args.size() > 1 && args.at(1).toLong() > 0 ? args.at(1).toLong() : 1000000;
    const QString self = QCoreApplication::applicationFilePath();
    const zr::result<QString> realistic = zr::bench::cached_realistic_catalogue(n);
    if (!realistic) {
        std::printf("the catalogue could not be written: %s\n", qPrintable(realistic.error()));
        return 1;
    }
    if (const int failed = zr::bench::compare(self, n, realistic.value(), true); failed != 0)
        return failed;
    if (!args.contains(u"--synthetic"_s))
        return 0;
    QTemporaryDir synthetic;
    if (!zr::bench::run(self, { u"--make"_s, QString::number(n), u"--dir"_s, synthetic.path() })) {
        std::printf("the catalogue could not be written\n");
        return 1;
    }
    return zr::bench::compare(self, n, zr::bench::catalogue_path(synthetic.path(), n), false);
}
