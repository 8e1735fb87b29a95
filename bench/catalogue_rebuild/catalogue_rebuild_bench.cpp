// Rebuild of the catalogue window over synthetic catalogues in SQLite: the retrieve alone, the whole wf_type, their
// ratio and the peak memory, one child process per size so that each peak is its own; and the SQLite shell reading
// and printing the same rows from the same file, the floor that the rebuild is measured against. With --postgresql
// the same rows also go into a schema of their own on the PostgreSQL server the environment names (as
// scripts/pg-throwaway start prints it), measured the same way over QPSQL against psql; the schemas are dropped at the
// end.
//
// Then ten commands (renames, pastes, deletes) on each size, the peak after them against the peak after opening.
//
// Arguments: sizes (10000 100000 1000000 unless given), "chainN" for a catalogue that is one chain N deep, --rounds N,
// --postgresql; "realisticN" for the realistic catalogue of N entries (realistic_catalogue, kept in the temporary
// folder between runs), whose opening is timed as the whole process that opens the window and ends at idle, beside
// the SQLite shell, and whose commands are timed from the key to the tree shown.
#include "bench/catalogue_common/bench_host.h"
#include "bench/catalogue_common/bench_measure.h"
#include "bench/catalogue_common/synthetic_catalogue.h"
#include "postgresql_catalogue.h"

#include "catalogue/logic/catalogue_names.h"
#include "catalogue/logic/commands/command_rules.h"
#include "catalogue/logic/d_vorden_tool.h"
#include "catalogue/windows/w_vorden_tool.h"
#include "host/host_context.h"
#include "host/window_manager.h"
#include "platform/core/grid.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/services.h"
#include "platform/ui/tree_control.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyCombination>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace zr::bench {
namespace {

// One catalogue to measure: n entries, spread as a tree or in one chain.
struct shape
{
    long n = 0;
    bool chain = false;

    QString name() const { return (chain ? u"chain"_s : QString()) + QString::number(n); }
    static shape parse(const QString& text)
    {
        const bool chain = text.startsWith(u"chain"_s);
        return { (chain ? text.mid(5) : text).toLong(), chain };
    }
};

QString catalogue_path(const QString& dir, const shape& s)
{
    return QDir(dir).filePath(u"catalogue_%1.db"_s.arg(s.name()));
}

// Writing the catalogue happens in a process of its own, so that the measuring one starts with a fresh heap: into a
// SQLite file, and into a PostgreSQL schema when one is named.
int make_catalogue(const shape& s, const QString& dir, const QString& pg_schema)
{
    const std::vector<catalogue_row> rows = s.chain ? chain_catalogue(s.n) : synthetic_catalogue(s.n);
    status made = write_sqlite_catalogue(catalogue_path(dir, s), rows);
    if (made && !pg_schema.isEmpty())
        made = write_postgresql_catalogue(pg_schema, rows);
    if (!made) {
        std::fprintf(stderr, "%s\n", qPrintable(made.error()));
        return 1;
    }
    return 0;
}

// The retrieve alone, best of a few runs, all with the file in the page cache: the first retrieve of a fresh file
// would count the disk as well. False when it does not bring back n rows.
bool time_retrieve(transaction& sqlca, long n, timing* best)
{
    for (int run = 0; run < 3; ++run) {
        grid g;
        g.set_dataobject(&d_vorden_tool());
        g.set_transaction(&sqlca);
        stopwatch w;
        w.start();
        const long rows = g.retrieve();
        best->keep_best(w);
        if (rows != n) {
            std::fprintf(stderr, "retrieved %ld of %ld rows\n", rows, n);
            return false;
        }
    }
    return true;
}

struct rebuild_figures
{
    timing rebuild, refresh;
    long items = 0, texts = 0, peak_kb = 0;
};

// A rebuild into a fresh window and a refresh of one that holds the catalogue already (as after a command), which
// also frees the previous grid and tree: each the best of three.
rebuild_figures time_rebuilds(host_context& context, counting_wait& wait)
{
    rebuild_figures f;
    wait.open();
    for (int run = 0; run < 3; ++run) {
        w_vorden_tool window(context);
        wait.texts = 0;
        stopwatch w;
        w.start();
        window.wf_type(root_sql_id());
        f.rebuild.keep_best(w);
        f.texts = wait.texts;
        f.items = window.tree().item_count();
        f.peak_kb = peak_memory_kb();
        w.start();
        window.wf_type(root_sql_id());
        f.refresh.keep_best(w);
    }
    return f;
}

// One size, in this process, on the catalogue that params lead to: prints the figures on one line for the parent.
int measure(const shape& s, const connection_params& params)
{
    const long n = s.n;
    bench_host components;
    host_context context;
    context.components = &components;
    context.sqlca.params = params;
    if (context.sqlca.connect() != 0) {
        std::fprintf(stderr, "%s\n", qPrintable(context.sqlca.sqlerrtext));
        return 1;
    }
    timing retrieve;
    if (!time_retrieve(context.sqlca, n, &retrieve))
        return 1;
    const long retrieve_peak_kb = peak_memory_kb();
    const rebuild_figures r = time_rebuilds(context, components.wait);
    (void)context.sqlca.disconnect();
    std::printf("%ld %.0f %.0f %.0f %.0f %.0f %.0f %ld %ld %ld %ld %ld\n",
                n,
                retrieve.wall,
                retrieve.cpu,
                r.rebuild.wall,
                r.rebuild.cpu,
                r.refresh.wall,
                r.refresh.cpu,
                retrieve_peak_kb,
                r.peak_kb,
                peak_memory_kb(),
                r.texts,
                r.items);
    return 0;
}

// The boxes a command shows go to the standard error: nobody is there to close them.
class noted_messages final : public message_service
{
public:
    void show(const QString& title, const QString& text) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
        ++shown;
    }
    bool confirm(const QString& title, const QString& text) override
    {
        show(title, text);
        return true;
    }
    int shown = 0;
};

// The entries the commands work on, added to the catalogue before the window opens: seven folders below the root
// and six query entries in the first of them. Around them the synthetic catalogue has loops and missing parents,
// which a paste refuses to go near.
struct command_targets
{
    std::vector<QString> folders, queries;
};

result<command_targets> add_targets(const connection_params& params)
{
    command_targets t;
    transaction sqlca;
    sqlca.params = params;
    if (sqlca.connect() != 0)
        return result<command_targets>::failure(sqlca.sqlerrtext);
    const QString insert =
      u"INSERT INTO sql_type (sql_id, parenid, sql_qx, sql_qx_nr, sql_user) VALUES (?, ?, ?, ?, ?)"_s;
    for (int k = 0; k < 13; ++k) {
        const bool folder = k < 7;
        const QString id = folder ? u"bench_F%1"_s.arg(k) : u"bench_Q%1.查询设计"_s.arg(k - 7);
        (folder ? t.folders : t.queries).push_back(id);
        const QVariantList values{ id,
                                   folder ? root_sql_id() : t.folders.front(),
                                   folder ? folder_kind_text() : u"查询"_s,
                                   u"TTTTTFFFFF"_s,
                                   u"A001"_s };
        if (auto done = sqlca.execute(insert, values); !done)
            return result<command_targets>::failure(done.error());
    }
    if (auto done = sqlca.disconnect(); !done)
        return result<command_targets>::failure(done.error());
    return success(t);
}

struct command_figures
{
    long open_peak_kb = 0, peak_kb = 0, rss_kb = 0;
    double total_ms = 0, slowest_ms = 0;
    int commands = 0;
};

// Opens the window on the catalogue as the host does, then runs ten commands from the keyboard: four renames, three
// pastes (each after a cut), three deletes; the pastes rebuild the tree. Prints the peak after opening, the peak and
// the resident size after the commands, and their times.
int measure_commands(const connection_params& params)
{
    bench_host components;
    host_context context;
    context.components = &components;
    context.sqlca.params = params;
    context.cadre_code = u"A001"_s;
    context.dg_right1 = u"TTTTTTTTTTTTTTT"_s;
    const result<command_targets> targets = add_targets(params);
    if (!targets) {
        std::fprintf(stderr, "%s\n", qPrintable(targets.error()));
        return 1;
    }
    const command_targets& t = targets.value();
    noted_messages messages;
    set_app_messages(&messages);
    // Shown and painted as the user sees it, so that the view lays out what it shows after every rebuild.
    w_vorden_tool window(context);
    window.resize(1200, 760);
    window.show();
    window.on_open();
    QCoreApplication::processEvents();
    command_figures f;
    f.open_peak_kb = peak_memory_kb();
    if (qEnvironmentVariableIsSet("ZR_BENCH_EACH"))
        std::fprintf(stderr, "opened: peak %ld kB, resident %ld kB\n", f.open_peak_kb, memory_kb("VmRSS:"));
    const auto run_key = [&](const QString& entry, QKeyCombination key, bool rebuilds) {
        if (!window.select_entry(entry)) {
            std::fprintf(stderr, "%s is not in the tree\n", qPrintable(entry));
            return false;
        }
        stopwatch w;
        w.start();
        window.tv_1_key(key);
        QCoreApplication::processEvents();
        if (qEnvironmentVariableIsSet("ZR_BENCH_EACH"))
            std::fprintf(stderr,
                         "%s %.0f ms, peak %ld kB, resident %ld kB\n",
                         qPrintable(entry),
                         w.wall_ms(),
                         peak_memory_kb(),
                         memory_kb("VmRSS:"));
        if (rebuilds) {
            f.total_ms += w.wall_ms();
            f.slowest_ms = std::max(f.slowest_ms, w.wall_ms());
            ++f.commands;
        }
        return true;
    };
    bool ran = true;
    for (size_t k = 0; k < 4 && ran; ++k) {
        components.names.push_back(t.folders[k] + u"r"_s);
        ran = run_key(t.folders[k], QKeyCombination(Qt::Key_F2), true);
    }
    for (size_t k = 0; k < 3 && ran; ++k)
        ran = run_key(t.queries[k], QKeyCombination(Qt::ControlModifier, Qt::Key_X), false) &&
              run_key(t.folders[4 + k], QKeyCombination(Qt::ControlModifier, Qt::Key_V), true);
    for (size_t k = 3; k < 6 && ran; ++k)
        ran = run_key(t.queries[k], QKeyCombination(Qt::Key_Delete), true);
    if (!ran || messages.shown > 0)
        return 1;
    f.peak_kb = peak_memory_kb();
    f.rss_kb = memory_kb("VmRSS:");
    std::printf(
      "%d %.0f %.0f %ld %ld %ld\n", f.commands, f.total_ms, f.slowest_ms, f.open_peak_kb, f.peak_kb, f.rss_kb);
    return 0;
}

struct figures
{
    long n = 0;
    QString name;
    double shell_ms = -1;
    double retrieve_ms = 0, retrieve_cpu = 0, rebuild_ms = 0, rebuild_cpu = 0, refresh_ms = 0, refresh_cpu = 0;
    double retrieve_peak_mb = 0, rebuild_peak_mb = 0, peak_mb = 0;
    long texts = 0, items = 0;
};

// The SQLite shell on the catalogue's file.
double time_sqlite_shell(const QString& path)
{
    return time_shell(u"sqlite3"_s,
                      { u"-batch"_s, path, d_vorden_tool().query(dialect::sqlite) },
                      QProcessEnvironment::systemEnvironment());
}

// The same with the descriptions, which the window's retrieval no longer reads with the rows.
double time_sqlite_shell_with_descriptions(const QString& path)
{
    QString sql = d_vorden_tool().query(dialect::sqlite);
    sql.replace(u"NULL AS sql_no"_s, u"sql_no"_s);
    return time_shell(u"sqlite3"_s, { u"-batch"_s, path, sql }, QProcessEnvironment::systemEnvironment());
}

// psql on the catalogue's schema, its rows unaligned and without headers.
double time_psql(const QString& schema)
{
    return time_shell(
      u"psql"_s, psql_arguments() << u"-c"_s << d_vorden_tool().query(dialect::postgresql), psql_environment(schema));
}

// ---- the realistic catalogues, timed as the user sees them -------------------------------------------------------

// The pop-up chooses the item named, as the user's click does; the dialogs answer a new folder's name in turn.
class chosen_items final
  : public popup_service
  , public window_manager
{
public:
    void popup(library_window&, popup_menu& menu, int, int) override { (void)menu.choose(item); }
    library_window* open(const QString&) override { return nullptr; }
    library_window* find(const QString&) const override { return nullptr; }
    void close(library_window*) override {}
    std::optional<QString> open_response(std::unique_ptr<library_window>, const QString&) override
    {
        if (folders.empty())
            return std::nullopt;
        QString typed = folders.front();
        folders.pop_front();
        return create_dir_result(u"TTTTTFFFFF"_s, typed);
    }
    std::vector<library_window*> open_windows() const override { return {}; }
    QString item;
    std::deque<QString> folders;
};

// The window on the catalogue as the host opens it, shown and painted; the event loop run until it is idle.
struct opened_window
{
    bench_host components;
    host_context context;
    noted_messages messages;
    chosen_items chooser;
    std::unique_ptr<w_vorden_tool> window;

    explicit opened_window(const QString& path)
    {
        context.components = &components;
        context.sqlca.params.database = path;
        context.cadre_code = u"A001"_s;
        context.dg_right1 = u"TTTTTTTTTTTTTTT"_s;
        context.windows = &chooser;
        set_app_messages(&messages);
        set_app_popups(&chooser);
        window = std::make_unique<w_vorden_tool>(context);
        window->resize(1200, 760);
        window->show();
        window->on_open();
        idle();
    }
    static void idle()
    {
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
};

// A child that opens the window and ends once it is idle: the whole process is what the parent times. Prints the
// peak of the process in kB.
int open_and_end(const QString& path)
{
    opened_window w(path);
    if (w.messages.shown > 0 || w.window->tree().item_count() < 2)
        return 1;
    std::printf("%ld\n", peak_memory_kb());
    return 0;
}

// The entries the commands work on in a realistic catalogue: its query entries and plain folders, read from the file.
struct realistic_targets
{
    QStringList queries, folders;
};

result<realistic_targets> pick_targets(const QString& path, int queries, int folders)
{
    transaction t;
    t.params.database = path;
    if (t.connect() != 0)
        return result<realistic_targets>::failure(t.sqlerrtext);
    realistic_targets out;
    const auto q =
      t.select(u"SELECT sql_id FROM sql_type WHERE sql_qx = '查询' ORDER BY rowid DESC LIMIT ?"_s, { queries });
    const auto f = t.select(
      u"SELECT sql_id FROM sql_type WHERE sql_qx = '文件夹' AND sql_nono IS NULL AND sql_id <> '\\root' LIMIT ?"_s,
      { folders });
    if (!q || !f)
        return result<realistic_targets>::failure(!q ? q.error() : f.error());
    for (const row_values& r : q.value())
        out.queries << r.value(0).toString();
    for (const row_values& r : f.value())
        out.folders << r.value(0).toString();
    (void)t.disconnect();
    return success(out);
}

// A hundred renames from the keyboard, then three deletes, three cut + paste and three folders created from the
// pop-up: each from the key or the click to the tree shown. Prints the renames' median and slowest, the slowest
// delete and paste, the peak after opening and after the renames, the slowest create, in ms and kB.
int realistic_commands(const QString& path)
{
    const result<realistic_targets> picked = pick_targets(path, 106, 4);
    if (!picked || picked.value().queries.size() < 106 || picked.value().folders.size() < 4) {
        std::fprintf(stderr, "no entries to work on\n");
        return 1;
    }
    const realistic_targets& t = picked.value();
    opened_window w(path);
    const long open_peak_kb = peak_memory_kb();
    const auto run_key = [&](const QString& entry, QKeyCombination key) {
        if (!w.window->select_entry(entry)) {
            std::fprintf(stderr, "%s is not in the tree\n", qPrintable(entry));
            return -1.0;
        }
        stopwatch s;
        s.start();
        w.window->tv_1_key(key);
        opened_window::idle();
        return s.wall_ms();
    };
    std::vector<double> renames;
    for (int k = 0; k < 100; ++k) {
        const QString& entry = t.queries.at(k);
        const QString typed = u"改名%1"_s.arg(k);
        w.components.names.push_back(typed);
        renames.push_back(run_key(entry, QKeyCombination(Qt::Key_F2)));
    }
    const long renames_peak_kb = peak_memory_kb();
    double slowest_delete = 0, slowest_paste = 0;
    for (int k = 0; k < 3; ++k)
        slowest_delete = std::max(slowest_delete, run_key(t.queries.at(100 + k), QKeyCombination(Qt::Key_Delete)));
    for (int k = 0; k < 3; ++k) {
        (void)run_key(t.queries.at(103 + k), QKeyCombination(Qt::ControlModifier, Qt::Key_X));
        slowest_paste =
          std::max(slowest_paste, run_key(t.folders.at(k + 1), QKeyCombination(Qt::ControlModifier, Qt::Key_V)));
    }
    std::vector<double> creates;
    w.chooser.item = u"m_f"_s;
    for (int k = 0; k < 3; ++k) {
        if (!w.window->select_entry(t.folders.at(k))) {
            std::fprintf(stderr, "%s is not in the tree\n", qPrintable(t.folders.at(k)));
            return 1;
        }
        w.chooser.folders.push_back(u"新建%1"_s.arg(k));
        // What the selection itself lays out is not the command's.
        opened_window::idle();
        stopwatch s;
        s.start();
        w.window->tree().on_rclicked(w.window->tree().current_item());
        opened_window::idle();
        creates.push_back(s.wall_ms());
    }
    if (w.messages.shown > 0 || std::any_of(renames.begin(), renames.end(), [](double ms) { return ms < 0; }) ||
        !w.chooser.folders.empty() || !w.window->select_entry(u"新建2"_s))
        return 1;
    std::vector<double> sorted = renames;
    std::sort(sorted.begin(), sorted.end());
    std::sort(creates.begin(), creates.end());
    std::printf("%.1f %.1f %.1f %.1f %ld %ld %.1f %.1f\n",
                sorted[sorted.size() / 2],
                sorted.back(),
                slowest_delete,
                slowest_paste,
                open_peak_kb,
                renames_peak_kb,
                creates[creates.size() / 2],
                creates.back());
    return 0;
}

// The whole process of opening, best of three, beside the shell's retrieval; then the commands on a copy.
bool run_realistic(const QString& self, long n)
{
    const result<QString> cached = cached_realistic_catalogue(n);
    if (!cached) {
        std::fprintf(stderr, "%s\n", qPrintable(cached.error()));
        return false;
    }
    const QString& path = cached.value();
    double best_ms = -1;
    long peak_kb = 0;
    for (int round = 0; round < 3; ++round) {
        QByteArray output;
        QElapsedTimer clock;
        clock.start();
        if (!run(self, { u"--open-whole"_s, path }, &output))
            return false;
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        best_ms = best_ms < 0 ? ms : std::min(best_ms, ms);
        peak_kb = std::max(peak_kb, output.trimmed().toLong());
    }
    const double shell_ms = time_sqlite_shell(path);
    const double described_shell_ms = time_sqlite_shell_with_descriptions(path);
    const int peak_goal = n <= 300000 ? 200 : 600;
    std::printf("realistic %ld entries: open, whole process until idle %.0f ms, the shell's retrieval %.0f ms, %.2f x "
                "(goal <= 2); peak %.0f MB (goal <= %d MB)\n",
                n,
                best_ms,
                shell_ms,
                best_ms / shell_ms,
                double(peak_kb) / 1024.0,
                peak_goal);
    std::printf("realistic %ld entries: the shell's retrieval with the descriptions, as the window read its rows "
                "before: %.0f ms, %.2f x\n",
                n,
                described_shell_ms,
                best_ms / described_shell_ms);
    QTemporaryDir dir;
    const QString copy = QDir(dir.path()).filePath(u"commands.db"_s);
    QByteArray output;
    if (!QFile::copy(path, copy) || !run(self, { u"--realistic-commands"_s, copy }, &output)) {
        std::printf("realistic %ld entries: the commands failed\n", n);
        return false;
    }
    const QList<QByteArray> f = output.trimmed().split(' ');
    if (f.size() < 8)
        return false;
    const double open_mb = f[4].toDouble() / 1024.0, after_mb = f[5].toDouble() / 1024.0;
    std::printf("realistic %ld entries: rename from the key to the tree shown, median %.1f ms, slowest %.1f ms; "
                "delete slowest %.1f ms; cut + paste slowest %.1f ms (goal <= 50 ms); peak %.0f MB after opening, "
                "%.0f MB after 100 renames (%+.1f%%, goal <= 5%%)\n",
                n,
                f[0].toDouble(),
                f[1].toDouble(),
                f[2].toDouble(),
                f[3].toDouble(),
                open_mb,
                after_mb,
                100.0 * (after_mb - open_mb) / open_mb);
    // The first command after a rebuild: the rebuild leaves the lookup of the entries by parent made.
    std::printf(
      "realistic %ld entries: create folder from the pop-up to the tree shown, median %.1f ms, slowest %.1f ms "
      "(the first after the pastes' rebuild; goal <= 50 ms)\n",
      n,
      f[6].toDouble(),
      f[7].toDouble());
    return true;
}

// Measures one size in a child that works on the catalogue `where` names (--dir or --pg-schema), then times the
// database's shell with floor.
bool measure_in_child(const QString& self,
                      const shape& s,
                      const QStringList& where,
                      const std::function<double()>& floor,
                      figures* out)
{
    const long n = s.n;
    QByteArray output;
    if (!run(self, QStringList{ u"--size"_s, s.name() } + where, &output))
        return false;
    const QList<QByteArray> w = output.trimmed().split(' ');
    if (w.size() < 12)
        return false;
    *out = figures{ n,
                    s.name(),
                    floor(),
                    w[1].toDouble(),
                    w[2].toDouble(),
                    w[3].toDouble(),
                    w[4].toDouble(),
                    w[5].toDouble(),
                    w[6].toDouble(),
                    w[7].toDouble() / 1024.0,
                    w[8].toDouble() / 1024.0,
                    w[9].toDouble() / 1024.0,
                    w[10].toLong(),
                    w[11].toLong() };
    return true;
}

// The better of two measurements of one size: each time its best, each peak its highest.
void keep_best(figures& best, const figures& f)
{
    if (best.n == 0) {
        best = f;
        return;
    }
    if (f.shell_ms >= 0)
        best.shell_ms = best.shell_ms < 0 ? f.shell_ms : std::min(best.shell_ms, f.shell_ms);
    best.retrieve_ms = std::min(best.retrieve_ms, f.retrieve_ms);
    best.retrieve_cpu = std::min(best.retrieve_cpu, f.retrieve_cpu);
    best.rebuild_ms = std::min(best.rebuild_ms, f.rebuild_ms);
    best.rebuild_cpu = std::min(best.rebuild_cpu, f.rebuild_cpu);
    best.refresh_ms = std::min(best.refresh_ms, f.refresh_ms);
    best.refresh_cpu = std::min(best.refresh_cpu, f.refresh_cpu);
    best.retrieve_peak_mb = std::max(best.retrieve_peak_mb, f.retrieve_peak_mb);
    best.rebuild_peak_mb = std::max(best.rebuild_peak_mb, f.rebuild_peak_mb);
    best.peak_mb = std::max(best.peak_mb, f.peak_mb);
}

void print_goals(const std::vector<figures>& all)
{
    for (const figures& f : all) {
        const bool chain = f.name.startsWith(u"chain"_s);
        if (!chain && (f.n == 300000 || f.n == 1000000))
            std::printf("goal: %ld entries, wf_type <= 3 x the shell: %.2f, peak <= %d MB: %.0f MB\n",
                        f.n,
                        f.rebuild_ms / f.shell_ms,
                        f.n == 300000 ? 200 : 600,
                        f.rebuild_peak_mb);
        if (chain && f.n == 20000)
            std::printf("goal: a chain 20,000 deep, wf_type <= 2000 ms: %.0f ms, peak <= 150 MB: %.0f MB\n",
                        f.rebuild_ms,
                        f.rebuild_peak_mb);
        std::printf("goal: %s, the second open <= the first: %.0f ms against %.0f ms\n",
                    qPrintable(f.name),
                    f.refresh_ms,
                    f.rebuild_ms);
    }
    const figures* hundred_k = nullptr;
    for (const figures& f : all)
        if (f.n == 100000)
            hundred_k = &f;
    for (const figures& f : all) {
        if (f.n == 100000)
            std::printf("goal: 100,000 entries, wf_type <= 2 x retrieve: %.2f (cpu %.2f)\n",
                        f.rebuild_ms / f.retrieve_ms,
                        f.rebuild_cpu / f.retrieve_cpu);
        if (f.n == 1000000 && hundred_k)
            std::printf("goal: 1,000,000 entries, wf_type <= 12 x the 100,000 one: %.1f (cpu %.1f)\n",
                        f.rebuild_ms / hundred_k->rebuild_ms,
                        f.rebuild_cpu / hundred_k->rebuild_cpu);
        if (f.n == 1000000)
            std::printf("goal: 1,000,000 entries, peak memory < 1536 MB: %.0f MB (after a refresh too: %.0f MB)\n",
                        f.rebuild_peak_mb,
                        f.peak_mb);
    }
}

// A size's line; with retrieve_ratio also the retrieve against the shell.
void print_figures(const figures& f, bool retrieve_ratio)
{
    std::printf("%12s %7.0f %7.0f / %5.0f %7.0f / %5.0f %6.2f %6.2f",
                qPrintable(f.name),
                f.shell_ms,
                f.retrieve_ms,
                f.retrieve_cpu,
                f.rebuild_ms,
                f.rebuild_cpu,
                f.rebuild_ms / f.retrieve_ms,
                f.rebuild_ms / f.shell_ms);
    if (retrieve_ratio)
        std::printf(" %8.2f", f.retrieve_ms / f.shell_ms);
    std::printf(" %7.0f / %5.0f %9.0f %9.0f %9.0f %9ld %9ld\n",
                f.refresh_ms,
                f.refresh_cpu,
                f.retrieve_peak_mb,
                f.rebuild_peak_mb,
                f.peak_mb,
                f.texts,
                f.items);
}

void print_table(const std::vector<figures>& all, const char* shell, bool retrieve_ratio)
{
    const QByteArray ratio = "/"_ba + shell, retrieve = "ret/"_ba + shell;
    std::printf("%12s %7s %15s %15s %6s %6s", "entries", shell, "retrieve", "wf_type", "/ret", ratio.constData());
    if (retrieve_ratio)
        std::printf(" %8s", retrieve.constData());
    std::printf(" %15s %9s %9s %9s %9s %9s\n", "refresh", "peak ret", "peak wf", "peak all", "texts", "items");
    for (const figures& f : all)
        print_figures(f, retrieve_ratio);
}

// The schemas of the PostgreSQL catalogues, one per size, dropped on every way out.
struct postgresql_schemas
{
    QStringList names;

    explicit postgresql_schemas(const QList<shape>& sizes)
    {
        const QString run = QString::number(QRandomGenerator::global()->generate(), 16);
        for (const shape& s : sizes)
            names << u"zr_bench_%1_%2"_s.arg(run, s.name());
    }
    ~postgresql_schemas()
    {
        for (const QString& schema : names)
            if (auto dropped = drop_postgresql_catalogue(schema); !dropped)
                std::fprintf(
                  stderr, "schema %s was not dropped: %s\n", qPrintable(schema), qPrintable(dropped.error()));
    }
    postgresql_schemas(const postgresql_schemas&) = delete;
    postgresql_schemas& operator=(const postgresql_schemas&) = delete;
};

// Ten commands on each tree-shaped size, in a child of its own on a copy of the catalogue (the commands change it):
// the peak after them against the peak after opening.
bool run_commands(const QString& self, const QList<shape>& sizes, const QString& dir)
{
    std::printf(
      "\nten commands from the keyboard (4 renames, 3 pastes, 3 deletes; the pastes rebuild the tree); memory "
      "in MB\n%12s %9s %9s %11s %11s %9s %11s\n",
      "entries",
      "all ms",
      "slowest",
      "peak open",
      "peak after",
      "growth",
      "resident");
    for (const shape& s : sizes) {
        if (s.chain)
            continue;
        const QString copy = QDir(dir).filePath(u"commands_%1.db"_s.arg(s.name()));
        QFile::remove(copy);
        QByteArray output;
        if (!QFile::copy(catalogue_path(dir, s), copy) ||
            !run(self, { u"--commands"_s, s.name(), u"--dir"_s, dir }, &output)) {
            std::printf("%12s: the commands failed\n", qPrintable(s.name()));
            return false;
        }
        const QList<QByteArray> w = output.trimmed().split(' ');
        if (w.size() < 6)
            return false;
        const double open_mb = w[3].toDouble() / 1024.0, after_mb = w[4].toDouble() / 1024.0;
        const double growth = 100.0 * (after_mb - open_mb) / open_mb;
        std::printf("%12s %9.0f %9.0f %11.0f %11.0f %8.1f%% %11.0f\n",
                    qPrintable(s.name()),
                    w[1].toDouble(),
                    w[2].toDouble(),
                    open_mb,
                    after_mb,
                    growth,
                    w[5].toDouble() / 1024.0);
        std::printf("goal: %s entries, the peak after ten commands within 10%% of the peak after opening: %.0f MB "
                    "against %.0f MB (%+.1f%%)\n",
                    qPrintable(s.name()),
                    after_mb,
                    open_mb,
                    growth);
    }
    return true;
}

// Every size is measured in `rounds` rounds over all sizes, so that a busy spell of the machine does not fall on one
// size only; the best of the rounds counts.
int compare_sizes(const QString& self, const QList<shape>& sizes, int rounds, bool postgresql)
{
    QTemporaryDir dir;
    std::optional<postgresql_schemas> schemas;
    if (postgresql)
        schemas.emplace(sizes);
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        QStringList make{ u"--make"_s, sizes.at(i).name(), u"--dir"_s, dir.path() };
        if (schemas)
            make << u"--pg-schema"_s << schemas->names.at(i);
        if (!run(self, make)) {
            std::printf("%12s: the catalogue could not be written\n", qPrintable(sizes.at(i).name()));
            return 1;
        }
    }
    std::vector<figures> all(size_t(sizes.size())), on_server(size_t(sizes.size()));
    for (int round = 0; round < rounds; ++round)
        for (qsizetype i = 0; i < sizes.size(); ++i) {
            const shape& s = sizes.at(i);
            figures f;
            const QString path = catalogue_path(dir.path(), s);
            if (!measure_in_child(
                  self, s, { u"--dir"_s, dir.path() }, [&] { return time_sqlite_shell(path); }, &f)) {
                std::printf("%12s failed\n", qPrintable(s.name()));
                return 1;
            }
            keep_best(all[size_t(i)], f);
            if (!schemas)
                continue;
            const QString& schema = schemas->names.at(i);
            if (!measure_in_child(
                  self, s, { u"--pg-schema"_s, schema }, [&] { return time_psql(schema); }, &f)) {
                std::printf("%12s failed on PostgreSQL\n", qPrintable(s.name()));
                return 1;
            }
            keep_best(on_server[size_t(i)], f);
        }
    std::printf("times in ms (wall / cpu of the thread), memory in MB; best of %d rounds\n", rounds);
    print_table(all, "shell", false);
    print_goals(all);
    if (!run_commands(self, sizes, dir.path()))
        return 1;
    if (schemas) {
        std::printf("\nPostgreSQL\n");
        print_table(on_server, "psql", true);
        // What of psql's time is its start and the sign-in, not the rows.
        std::printf("psql starting, signing in and running SELECT 1: %.0f ms\n",
                    time_shell(u"psql"_s, psql_arguments() << u"-c"_s << u"SELECT 1"_s, psql_environment(u"public"_s)));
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
    const auto value_of = [&](const QString& option) { return zr::bench::option_value(args, option); };
    const QString dir = value_of(u"--dir"_s), pg_schema = value_of(u"--pg-schema"_s);
    if (const QString path = value_of(u"--open-whole"_s); !path.isEmpty())
        return zr::bench::open_and_end(path);
    if (const QString path = value_of(u"--realistic-commands"_s); !path.isEmpty())
        return zr::bench::realistic_commands(path);
    if (const QString make = value_of(u"--make"_s); !make.isEmpty() && !dir.isEmpty())
        return zr::bench::make_catalogue(zr::bench::shape::parse(make), dir, pg_schema);
    if (const QString size = value_of(u"--commands"_s); !size.isEmpty() && !dir.isEmpty()) {
        zr::connection_params sqlite;
        sqlite.database = QDir(dir).filePath(u"commands_%1.db"_s.arg(size));
        return zr::bench::measure_commands(sqlite);
    }
    if (const QString size = value_of(u"--size"_s); !size.isEmpty()) {
        const zr::bench::shape s = zr::bench::shape::parse(size);
        if (!pg_schema.isEmpty())
            return zr::bench::measure(s, zr::bench::postgresql_params(pg_schema));
        if (!dir.isEmpty()) {
            zr::connection_params sqlite;
            sqlite.database = zr::bench::catalogue_path(dir, s);
            return zr::bench::measure(s, sqlite);
        }
    }
    QList<zr::bench::shape> sizes;
    QList<long> realistic;
    int rounds = 2;
    bool postgresql = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args.at(i).startsWith(u"realistic"_s))
            realistic << args.at(i).mid(9).toLong();
        else if (args.at(i) == u"--rounds" && i + 1 < args.size())
            rounds = std::max(1, args.at(++i).toInt());
        else if (args.at(i) == u"--postgresql")
            postgresql = true;
        else if (const zr::bench::shape s = zr::bench::shape::parse(args.at(i)); s.n > 0)
            sizes << s;
    }
    if (postgresql && !zr::bench::postgresql_built()) {
        std::fprintf(stderr, "--postgresql: this build has no libpq\n");
        return 1;
    }
    for (long n : realistic)
        if (n < 2 || !zr::bench::run_realistic(QCoreApplication::applicationFilePath(), n))
            return 1;
    if (!realistic.isEmpty() && sizes.isEmpty())
        return 0;
    if (sizes.isEmpty())
        sizes = { { 10000 }, { 100000 }, { 1000000 } };
    return zr::bench::compare_sizes(QCoreApplication::applicationFilePath(), sizes, rounds, postgresql);
}
