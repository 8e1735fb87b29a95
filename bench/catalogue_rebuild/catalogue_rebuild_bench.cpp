// Rebuild of the catalogue window over synthetic catalogues in SQLite: the retrieve alone, the whole wf_type, their
// ratio and the peak memory, one child process per size so that each peak is its own.
#include "synthetic_catalogue.h"

#include "catalogue/catalogue_names.h"
#include "catalogue/d_vorden_tool.h"
#include "catalogue/w_vorden_tool.h"
#include "host/host_components.h"
#include "host/host_context.h"
#include "platform/grid.h"
#include "platform/tree_control.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace zr::bench {
namespace {

// The wait window of the rebuild: keeps the latest text and counts them, as a window that repaints at a bounded rate
// would cost.
class counting_wait final : public wait_window
{
public:
    void open() override { open_ = true; }
    void close() override { open_ = false; }
    bool is_open() const override { return open_; }
    void show_text() override {}
    void set_text(const QString& text) override
    {
        last = text;
        ++texts;
    }
    void focus() override {}
    QString last;
    long texts = 0;

private:
    bool open_ = false;
};

class plain_splitter final : public uo_splitx
{
public:
    plain_splitter(library_window& owner, const QString& name) : uo_splitx(owner, name, new QFrame) {}
    void drag_to(int x) override
    {
        set_x(x);
        owner().ue_splitmovex();
    }
};

class bench_host final : public host_components
{
public:
    int f_main_getdatabase(const std::optional<QString>&, const QString&) override { return 1; }
    void centerwindowx(library_window&) override {}
    void centerwindow(library_window&) override {}
    int f_right_pd(const QString&, const QString&, const QString&) override { return 0; }
    long f_tree_sort(grid&, const QString&, const QString&, const QString&) override { return 0; }
    wait_window& w_wait() override { return wait; }
    std::optional<QString> w_tool_read_information(const QString&) override { return std::nullopt; }
    std::optional<QString> w_tool_right(const QString&) override { return std::nullopt; }
    bool host_window_open(const QString&) const override { return false; }
    void close_host_window(const QString&) override {}
    void open_sheet(const QString&) override {}
    uo_splitx* create_uo_splitx(library_window& w, const QString& name) override
    {
        return w.add<plain_splitter>(name);
    }
    uo_right* create_uo_right(library_window&, const QString&) override { return nullptr; }
    uo_dw_four* create_uo_dw_four(library_window&, const QString&) override { return nullptr; }
    QString setting(const QString&, const QString&, const QString& fallback) const override { return fallback; }
    counting_wait wait;
};

long peak_memory_kb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    return -1;
}

// One size, in this process: prints "n retrieve_ms rebuild_ms peak_kb texts items".
int measure(long n, const QString& dir)
{
    const QString path = QDir(dir).filePath(u"catalogue_%1.db"_s.arg(n));
    if (auto made = write_synthetic_catalogue(path, n); !made) {
        std::fprintf(stderr, "%s\n", qPrintable(made.error()));
        return 1;
    }
    bench_host components;
    host_context context;
    context.components = &components;
    context.sqlca.params.database = path;
    set_host(&context);
    if (context.sqlca.connect() != 0) {
        std::fprintf(stderr, "%s\n", qPrintable(context.sqlca.sqlerrtext));
        return 1;
    }
    // Each figure is the best of a few runs, all with the file in the page cache: the first retrieve of a fresh
    // file would count the disk as well.
    qint64 retrieve_ms = -1;
    for (int run = 0; run < 3; ++run) {
        grid g;
        g.set_dataobject(&d_vorden_tool());
        g.set_transaction(&context.sqlca);
        QElapsedTimer clock;
        clock.start();
        const long rows = g.retrieve();
        const qint64 ms = clock.elapsed();
        if (rows != n) {
            std::fprintf(stderr, "retrieved %ld of %ld rows\n", rows, n);
            return 1;
        }
        retrieve_ms = retrieve_ms < 0 ? ms : std::min(retrieve_ms, ms);
    }
    const long retrieve_peak_kb = peak_memory_kb();
    components.wait.open();
    // A rebuild into a fresh window, and a refresh of one that holds the catalogue already (as after a command),
    // which also frees the previous grid and tree.
    qint64 rebuild_ms = -1, refresh_ms = -1;
    long items = 0;
    for (int run = 0; run < 2; ++run) {
        w_vorden_tool window;
        components.wait.texts = 0;
        QElapsedTimer clock;
        clock.start();
        window.wf_type(root_sql_id());
        const qint64 ms = clock.elapsed();
        rebuild_ms = rebuild_ms < 0 ? ms : std::min(rebuild_ms, ms);
        if (run == 1) {
            clock.restart();
            window.wf_type(root_sql_id());
            refresh_ms = clock.elapsed();
        }
        items = window.tv_1->item_count();
    }
    context.sqlca.disconnect();
    std::printf("%ld %lld %lld %ld %ld %ld %ld %lld\n", n, retrieve_ms, rebuild_ms, peak_memory_kb(),
                components.wait.texts, items, retrieve_peak_kb, refresh_ms);
    set_host(nullptr);
    return 0;
}

struct figures
{
    long n = 0;
    double retrieve_ms = 0, rebuild_ms = 0, peak_mb = 0, retrieve_peak_mb = 0;
    long texts = 0, items = 0;
    double refresh_ms = 0;
};

bool run_child(const QString& self, long n, const QString& dir, figures* out)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(self, {u"--size"_s, QString::number(n), u"--dir"_s, dir});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return false;
    const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
    if (words.size() < 8)
        return false;
    *out = figures{n,
                   words[1].toDouble(),
                   words[2].toDouble(),
                   words[3].toDouble() / 1024.0,
                   words[6].toDouble() / 1024.0,
                   words[4].toLong(),
                   words[5].toLong(),
                   words[7].toDouble()};
    return true;
}

int compare_sizes(const QString& self, const QList<long>& sizes)
{
    QTemporaryDir dir;
    std::vector<figures> all;
    std::printf("%10s %12s %12s %8s %12s %10s %16s %12s %10s\n", "entries", "retrieve ms", "wf_type ms", "ratio",
                "refresh ms", "peak MB", "retrieve peak MB", "wait texts", "items");
    for (long n : sizes) {
        figures f;
        if (!run_child(self, n, dir.path(), &f)) {
            std::printf("%10ld failed\n", n);
            return 1;
        }
        std::printf("%10ld %12.0f %12.0f %8.2f %12.0f %10.0f %16.0f %12ld %10ld\n", n, f.retrieve_ms, f.rebuild_ms,
                    f.rebuild_ms / std::max(1.0, f.retrieve_ms), f.refresh_ms, f.peak_mb, f.retrieve_peak_mb, f.texts,
                    f.items);
        std::fflush(stdout);
        all.push_back(f);
    }
    for (const figures& f : all) {
        if (f.n == 100000)
            std::printf("goal: 100,000 entries rebuild <= 2 x retrieve: %s\n",
                        f.rebuild_ms <= 2 * f.retrieve_ms ? "met" : "missed");
        if (f.n == 1000000) {
            for (const figures& g : all)
                if (g.n == 100000)
                    std::printf("goal: 1,000,000 entries <= 12 x the 100,000 rebuild: %s\n",
                                f.rebuild_ms <= 12 * g.rebuild_ms ? "met" : "missed");
            std::printf("goal: peak memory at 1,000,000 entries < 1.5 GB: %s\n", f.peak_mb < 1536 ? "met" : "missed");
        }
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
    const qsizetype size_at = args.indexOf(u"--size"_s);
    const qsizetype dir_at = args.indexOf(u"--dir"_s);
    if (size_at > 0 && size_at + 1 < args.size() && dir_at > 0 && dir_at + 1 < args.size())
        return zr::bench::measure(args.at(size_at + 1).toLong(), args.at(dir_at + 1));
    QList<long> sizes;
    for (qsizetype i = 1; i < args.size(); ++i)
        if (const long n = args.at(i).toLong(); n > 0)
            sizes << n;
    if (sizes.isEmpty())
        sizes = {10000, 100000, 1000000};
    return zr::bench::compare_sizes(QCoreApplication::applicationFilePath(), sizes);
}
