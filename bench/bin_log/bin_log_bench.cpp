// The recycle bin window and `vorden log` over a year of data in SQLite: a log of 1 000 000 rows and a bin of 100 000
// entries (the sizes can be given). Measured, best of three, each run a process of its own so that each peak memory
// is its own:
// - opening the bin window (offscreen) on that database, against opening it on an empty bin and log;
// - restoring one entry from the open window (the statements and the window's change of its rows);
// - `vorden log` over every row, printed to /dev/null, against the same query in the SQLite shell (or, without the
//   shell, the bare query through SQLite's C API in a process of this program);
// - `vorden log --json` over every row against the shell writing the same rows as JSON (`sqlite3 -json`; psql's
//   row_to_json).
// The goals are printed beside the figures: the window at most twice the empty one's time and 100 MB over its peak,
// a restore within 50 ms, `vorden log` and `vorden log --json` each within 1.5 times its shell and 60 MB.
//
// With --postgresql the same rows go into a schema of their own on the PostgreSQL server the environment names (as
// scripts/pg-throwaway start prints it: ZR_PG_HOST, ZR_PG_PORT, ZR_PG_USER, ZR_PG_DB and PGPASSFILE), measured the
// same way over QPSQL against psql; the schemas are dropped at the end.
//
// Arguments: --log N, --bin N, --rounds N, --postgresql.
#include "bench/bench_common/bench_common.h"
#include "catalogue/windows/w_vorden_tool_trash.h"
#include "host/host_components.h"
#include "host/host_context.h"
#include "platform/core/connection_settings.h"
#include "platform/core/settings_file.h"
#include "platform/core/settings_keys.h"
#include "platform/ui/library_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

using namespace Qt::StringLiterals;

namespace zr::bench {
namespace {

class quiet_wait final : public wait_window
{
public:
    void open() override { open_ = true; }
    void close() override { open_ = false; }
    bool is_open() const override { return open_; }
    void show_text() override {}
    void set_text(const QString&) override {}
    void focus() override {}

private:
    bool open_ = false;
};

class bench_host final : public host_components
{
public:
    int f_main_getdatabase(const std::optional<QString>&, const QString&) override { return 1; }
    void centerwindowx(library_window&) override {}
    void centerwindow(library_window&) override {}
    int f_right_pd(const QString&, const QString&, const QString&) override { return 0; }
    long f_tree_sort(grid& g, const QString&, const QString&, const QString&) override { return g.row_count(); }
    wait_window& w_wait() override { return wait; }
    std::optional<QString> w_tool_read_information(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> w_tool_right(const QString&) override { return std::nullopt; }
    bool host_window_open(const QString&) const override { return false; }
    void close_host_window(const QString&) override {}
    void open_sheet(const QString&) override {}
    uo_splitx* create_uo_splitx(library_window&, const QString&) override { return nullptr; }
    uo_right* create_uo_right(library_window&, const QString&) override { return nullptr; }
    uo_dw_four* create_uo_dw_four(library_window&, const QString&) override { return nullptr; }
    QString setting(const QString&, const QString&, const QString& fallback) const override { return fallback; }
    quiet_wait wait;
};

// The best time of the rounds, and the highest peak among them.
run_figures best_of(int rounds, const std::function<run_figures()>& run)
{
    run_figures best;
    best.ms = 1e18;
    for (int i = 0; i < rounds; ++i) {
        const run_figures f = run();
        if (f.status != 0) {
            std::fprintf(stderr, "a run ended with status %d\n", f.status);
            return f;
        }
        best.ms = std::min(best.ms, f.ms);
        best.peak_kb = std::max(best.peak_kb, f.peak_kb);
        best.status = 0;
    }
    return best;
}

bool exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "%s\n", error ? error : "sqlite error");
    sqlite3_free(error);
    return false;
}

// A year of commands in the log, three a minute or so, and a month of deletions in the bin, one in ten with a
// design row; the bin's entries come from folder F, which is there, so that each can be restored.
bool fill(const QString& path, long log_rows, long bin_rows)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    const QByteArray log =
      QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO sql_type_log (log_no, log_time, user_code, command, entry, old_value, new_value) "
        "SELECT i, datetime('2026-01-01', '+' || (i * 31) || ' seconds'), 'A00' || (i % 7), "
        "CASE i % 5 WHEN 0 THEN 'rename' WHEN 1 THEN 'rights' WHEN 2 THEN 'move_up' WHEN 3 THEN 'delete' ELSE 'paste' "
        "END, "
        "'经营分析月报第' || (i % 5000) || '号：各分公司收入与成本明细', CASE i % 5 WHEN 2 THEN 'LWM005' WHEN 1 THEN "
        "'TTTTTFFFFF' ELSE 'F' END, "
        "CASE i % 5 WHEN 2 THEN 'LWM004' WHEN 1 THEN 'TFTFTFFFFF' WHEN 3 THEN NULL ELSE '\\root' END FROM n")
        .arg(log_rows)
        .toUtf8();
    const QByteArray bin =
      QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO sql_type_trash (trash_id, deleted_by, deleted_at, sql_id, parenid, sql_qx, sql_qx_nr, sql_user) "
        "SELECT 't' || i, 'A001', datetime('2026-11-19', '+' || (i * 25) || ' seconds'), 'b' || i || '.查询设计', 'F', "
        "'查询', 'TTTTTFFFFF', 'A001' FROM n")
        .arg(bin_rows)
        .toUtf8();
    const bool done =
      exec(db, "BEGIN") &&
      exec(db,
           "INSERT INTO sql_type (sql_id, parenid, sql_qx, sql_qx_nr, sql_nono) VALUES ('\\root', '\\root', '文件夹', "
           "'TTTTTTTTTTTTTTT', 'LWM00'), ('F', '\\root', '文件夹', 'TTTTTFFFFF', NULL)") &&
      exec(db, log.constData()) && exec(db, bin.constData()) &&
      exec(db,
           "INSERT INTO sql_stru_trash (trash_id, sql_id, seq, item_text) SELECT trash_id, sql_id, 1, 'design' FROM "
           "sql_type_trash WHERE CAST(substr(trash_id, 2) AS integer) % 10 = 0") &&
      exec(db, "COMMIT") && exec(db, "ANALYZE");
    sqlite3_close(db);
    return done;
}

// ---- the PostgreSQL server ----------------------------------------------------------------------------------------

QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

// The settings of a schema of the server, as a site of the application names it.
QByteArray postgresql_settings(const QString& schema)
{
    return QStringLiteral("[TThisdata]\nDialect=postgresql\nHost=%1\nPort=%2\nDatabase=%3\nUser=%4\nReport=%5_report\n"
                          "PasswordEnv=\nOptions=options=-csearch_path=%5\n")
      .arg(env("ZR_PG_HOST"), env("ZR_PG_PORT"), env("ZR_PG_DB"), env("ZR_PG_USER"), schema)
      .toUtf8();
}

QStringList postgresql_rows(long log_rows, long bin_rows)
{
    return {
        u"INSERT INTO sql_type (sql_id, parenid, sql_qx, sql_qx_nr, sql_nono) VALUES ('\\root', '\\root', '文件夹', "
        u"'TTTTTTTTTTTTTTT', 'LWM00'), ('F', '\\root', '文件夹', 'TTTTTFFFFF', NULL)"_s,
        u"INSERT INTO sql_type_log (log_no, log_time, user_code, command, entry, old_value, new_value) SELECT i, "
        u"to_char(timestamp '2026-01-01' + i * interval '31 seconds', 'YYYY-MM-DD HH24:MI:SS'), 'A00' || (i % 7), "
        u"CASE i % 5 WHEN 0 THEN 'rename' WHEN 1 THEN 'rights' WHEN 2 THEN 'move_up' WHEN 3 THEN 'delete' ELSE 'paste' "
        u"END, '经营分析月报第' || (i % 5000) || '号：各分公司收入与成本明细', CASE i % 5 WHEN 2 THEN 'LWM005' WHEN 1 "
        u"THEN 'TTTTTFFFFF' ELSE 'F' "
        u"END, "
        u"CASE i % 5 WHEN 2 THEN 'LWM004' WHEN 1 THEN 'TFTFTFFFFF' WHEN 3 THEN NULL ELSE '\\root' END "
        u"FROM generate_series(1, %1) AS n(i)"_s.arg(log_rows),
        u"INSERT INTO sql_type_trash (trash_id, deleted_by, deleted_at, sql_id, parenid, sql_qx, sql_qx_nr, sql_user) "
        u"SELECT 't' || i, 'A001', to_char(timestamp '2026-11-19' + i * interval '25 seconds', "
        u"'YYYY-MM-DD HH24:MI:SS'), 'b' || i || '.查询设计', 'F', '查询', 'TTTTTFFFFF', 'A001' "
        u"FROM generate_series(1, %1) AS n(i)"_s.arg(bin_rows),
        u"INSERT INTO sql_stru_trash (trash_id, sql_id, seq, item_text) SELECT 't' || i, 'b' || i || '.查询设计', 1, "
        u"'design' FROM generate_series(10, %1, 10) AS n(i)"_s.arg(bin_rows),
    };
}

const char* log_query = "SELECT log_time, user_code, command, entry, old_value, new_value FROM sql_type_log ORDER BY "
                        "log_time DESC, log_no DESC";

// ---- the child processes ------------------------------------------------------------------------------------------

struct window_run
{
    bench_host components;
    host_context context;
    std::unique_ptr<w_vorden_tool_trash> window;
};

void open_window(window_run& r, const QString& ini)
{
    r.context.components = &r.components;
    r.context.inifile = ini;
    r.context.cadre_code = u"A001"_s;
    r.context.dg_right1 = u"TTTTTTTTTTTTTTT"_s;
    const auto settings = settings_file::load(ini);
    if (settings)
        r.context.sqlca.params = connection_params_from(settings.value(), system_database_section);
    r.window = std::make_unique<w_vorden_tool_trash>(r.context);
    r.window->resize(1200, 760);
    r.window->show();
    r.window->on_open();
    QApplication::processEvents();
}

int child(const QString& mode, const QString& arg)
{
    if (mode == u"open"_s) {
        window_run r;
        open_window(r, arg);
        return 0;
    }
    if (mode == u"restore"_s) {
        window_run r;
        open_window(r, arg);
        double best = 1e18;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer clock;
            clock.start();
            r.window->restore(1);
            QApplication::processEvents();
            best = std::min(best, double(clock.nsecsElapsed()) / 1e6);
        }
        std::fprintf(stderr, "restore %.2f\n", best);
        FILE* out = std::fopen(qgetenv("ZR_BENCH_OUT").constData(), "w");
        if (out) {
            std::fprintf(out, "%.3f\n", best);
            std::fclose(out);
        }
        return 0;
    }
    if (mode == u"query"_s) {
        // The bare query through SQLite's C API, each row printed as the shell would.
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(arg.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return 1;
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, log_query, -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            for (int c = 0; c < 6; ++c) {
                const unsigned char* t = sqlite3_column_text(s, c);
                std::fputs(t ? reinterpret_cast<const char*>(t) : "", stdout);
                std::fputc(c == 5 ? '\n' : '|', stdout);
            }
        sqlite3_finalize(s);
        sqlite3_close(db);
        return 0;
    }
    return 2;
}

// ---- the parent ---------------------------------------------------------------------------------------------------

// A database made by vorden init-db for the settings in dir (SQLite files beside them, or schema on the server),
// filled with the rows.
bool make_database(const QString& dir, const QString& schema, long log_rows, long bin_rows)
{
    const QString ini = dir + u"/vorden.ini"_s;
    QFile f(ini);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(schema.isEmpty() ? QByteArray("[TThisdata]\nDialect=sqlite\nDatabase=vorden.db\nReport=report.db\n")
                             : postgresql_settings(schema));
    f.close();
    if (!schema.isEmpty())
        if (const status made =
              on_server({ u"CREATE SCHEMA %1"_s.arg(schema), u"CREATE SCHEMA %1_report"_s.arg(schema) });
            !made) {
            std::fprintf(stderr, "%s\n", qPrintable(made.error()));
            return false;
        }
    const run_figures made = measured_run({ ZR_VORDEN, "init-db", "--settings", ini.toStdString() }, "/dev/null");
    if (made.status != 0)
        return false;
    if (log_rows == 0 && bin_rows == 0)
        return true;
    if (schema.isEmpty())
        return fill(dir + u"/vorden.db"_s, log_rows, bin_rows);
    QStringList rows = postgresql_rows(log_rows, bin_rows);
    for (QString& sql : rows)
        sql = u"SET search_path = %1; "_s.arg(schema) + sql;
    rows << u"ANALYZE %1.sql_type_log"_s.arg(schema) << u"ANALYZE %1.sql_type_trash"_s.arg(schema);
    const status filled = on_server(rows);
    if (!filled)
        std::fprintf(stderr, "%s\n", qPrintable(filled.error()));
    return filled.ok();
}

void drop_schemas(const QString& schema)
{
    if (!schema.isEmpty())
        drop_server_schema(schema);
}

void report(const char* what, const run_figures& f)
{
    std::printf("%-44s %10.1f ms %9.1f MB\n", what, f.ms, double(f.peak_kb) / 1024.0);
}

int measure(const std::string& self,
            const QString& empty_path,
            const QString& full_path,
            const QString& schema,
            int rounds)
{
    const std::string empty_ini = (empty_path + u"/vorden.ini"_s).toStdString();
    const std::string full_ini = (full_path + u"/vorden.ini"_s).toStdString();
    const std::string full_db = (full_path + u"/vorden.db"_s).toStdString();
    const run_figures empty_open = best_of(rounds, [&] {
        return measured_run({ self, "--child", "open", empty_ini });
    });
    const run_figures full_open = best_of(rounds, [&] { return measured_run({ self, "--child", "open", full_ini }); });
    report("bin window, empty bin and log", empty_open);
    report("bin window, full bin and log", full_open);

    const run_figures log_run = best_of(rounds, [&] {
        return measured_run({ ZR_VORDEN, "log", "--settings", full_ini });
    });
    const QString shell = QStandardPaths::findExecutable(schema.isEmpty() ? u"sqlite3"_s : u"psql"_s);
    if (!schema.isEmpty()) {
        qputenv("PGHOST", env("ZR_PG_HOST").toUtf8());
        qputenv("PGPORT", env("ZR_PG_PORT").toUtf8());
        qputenv("PGUSER", env("ZR_PG_USER").toUtf8());
        qputenv("PGDATABASE", env("ZR_PG_DB").toUtf8());
        qputenv("PGOPTIONS", (u"-csearch_path="_s + schema).toUtf8());
    }
    const run_figures shell_run = best_of(rounds, [&] {
        if (!schema.isEmpty())
            return measured_run({ shell.toStdString(), "-X", "-A", "-t", "-q", "-c", log_query });
        return shell.isEmpty() ? measured_run({ self, "--child", "query", full_db })
                               : measured_run({ shell.toStdString(), "-readonly", full_db, log_query });
    });
    report("vorden log, every row", log_run);
    report(!schema.isEmpty() ? "the query in psql"
           : shell.isEmpty() ? "the query through SQLite's C API"
                             : "the query in the SQLite shell",
           shell_run);

    // The same rows as JSON: `vorden log --json` against the shell writing them as JSON itself (psql: row_to_json).
    const run_figures json_run = best_of(rounds, [&] {
        return measured_run({ ZR_VORDEN, "log", "--json", "--settings", full_ini });
    });
    const std::string json_query = std::string("SELECT row_to_json(l) FROM (") + log_query + ") l";
    const run_figures json_shell_run = best_of(rounds, [&] {
        if (!schema.isEmpty())
            return measured_run({ shell.toStdString(), "-X", "-A", "-t", "-q", "-c", json_query });
        return shell.isEmpty() ? run_figures{}
                               : measured_run({ shell.toStdString(), "-json", "-readonly", full_db, log_query });
    });
    report("vorden log --json, every row", json_run);
    report(!schema.isEmpty() ? "the query as JSON in psql (row_to_json)" : "the query in the SQLite shell, -json",
           json_shell_run);

    // Last, as it changes the bin: three entries restored from the open window.
    const QString out = full_path + u"/restore.txt"_s;
    qputenv("ZR_BENCH_OUT", out.toUtf8());
    const run_figures restore_run = measured_run({ self, "--child", "restore", full_ini });
    QFile r(out);
    const double restore_ms = r.open(QIODevice::ReadOnly) ? r.readAll().trimmed().toDouble() : -1;
    std::printf("%-44s %10.2f ms\n", "restore of one entry, best of three", restore_ms);

    const double peak_over = double(full_open.peak_kb - empty_open.peak_kb) / 1024.0;
    std::printf("\ngoals:\n");
    std::printf("  bin window %.2f x the empty one's time (<= 2): %s\n",
                full_open.ms / empty_open.ms,
                full_open.ms <= 2 * empty_open.ms ? "met" : "missed");
    std::printf(
      "  bin window %.1f MB over the empty one's peak (<= 100): %s\n", peak_over, peak_over <= 100 ? "met" : "missed");
    std::printf("  restore %.2f ms (<= 50): %s\n", restore_ms, restore_ms >= 0 && restore_ms <= 50 ? "met" : "missed");
    std::printf("  vorden log %.2f x the shell (<= 1.5): %s\n",
                log_run.ms / shell_run.ms,
                log_run.ms <= 1.5 * shell_run.ms ? "met" : "missed");
    std::printf("  vorden log peak %.1f MB (<= 60): %s\n",
                double(log_run.peak_kb) / 1024.0,
                log_run.peak_kb <= 60 * 1024 ? "met" : "missed");
    if (json_shell_run.status == 0) {
        std::printf("  vorden log --json %.2f x the shell's JSON (<= 1.5): %s\n",
                    json_run.ms / json_shell_run.ms,
                    json_run.ms <= 1.5 * json_shell_run.ms ? "met" : "missed");
        std::printf("  vorden log --json peak %.1f MB (<= 60): %s\n",
                    double(json_run.peak_kb) / 1024.0,
                    json_run.peak_kb <= 60 * 1024 ? "met" : "missed");
    }
    return restore_run.status;
}

int parent(const std::string& self, long log_rows, long bin_rows, int rounds, bool postgresql)
{
    QTemporaryDir empty_dir;
    QTemporaryDir full_dir;
    const QString tag = QString::number(QCoreApplication::applicationPid());
    const QString empty_schema = postgresql ? u"bench_bin_empty_"_s + tag : QString();
    const QString full_schema = postgresql ? u"bench_bin_full_"_s + tag : QString();
    std::printf("making the databases (%s): %ld log rows, %ld bin entries\n",
                postgresql ? "PostgreSQL" : "SQLite",
                log_rows,
                bin_rows);
    std::fflush(stdout);
    const bool made = make_database(empty_dir.path(), empty_schema, 0, 0) &&
                      make_database(full_dir.path(), full_schema, log_rows, bin_rows);
    const int status = made ? measure(self, empty_dir.path(), full_dir.path(), full_schema, rounds) : 1;
    if (!made)
        std::fprintf(stderr, "the databases could not be made\n");
    drop_schemas(empty_schema);
    drop_schemas(full_schema);
    return status;
}

} // namespace
} // namespace zr::bench

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--child") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return zr::bench::child(QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3]));
    }
    long log_rows = 1000000;
    long bin_rows = 100000;
    int rounds = 3;
    bool postgresql = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--postgresql") {
            postgresql = true;
            continue;
        }
        if (i + 1 >= argc)
            break;
        if (a == "--log")
            log_rows = std::atol(argv[i + 1]);
        else if (a == "--bin")
            bin_rows = std::atol(argv[i + 1]);
        else if (a == "--rounds")
            rounds = std::max(1, std::atoi(argv[i + 1]));
        ++i;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    return zr::bench::parent(
      QCoreApplication::applicationFilePath().toStdString(), log_rows, bin_rows, rounds, postgresql);
}
