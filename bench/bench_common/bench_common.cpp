/*
 * Helpers for benchmark programs: they time work in this process or a whole program run as a
 * child, build SQL that differs by dialect, and prepare the databases to measure on.
 * measure_on_each joins the database parts: SQLite files in a temporary directory come first, then
 * a randomly named schema that is created, measured and dropped, with on_server running the
 * statements at both ends. Failures come back as a status or result, or as a plain value such as
 * -1 or false.
 */
#include "bench/bench_common/bench_common.h"
#include "platform/testing/test_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace zr::bench {

long memory_kb(const char* field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // From "VmHWM: 5120 kB" the field name is cut, the padding trimmed and the text up to the next
    // space, 5120, converted. The field must include its colon, or the colon left in front would
    // make toLong give 0.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').front().toLong();
    return -1;
}

long peak_memory_kb()
{
    return memory_kb("VmHWM:");
}

double best_of_three(const std::function<status(int)>& run)
{
    double best = -1;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer clock;
        clock.start();
        const status s = run(i);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (!s) {
            std::fprintf(stderr, "%s\n", qPrintable(s.error()));
            return -1;
        }
        // A negative best means no run has finished yet, and std::min alone would keep it. Times
        // of 12, 9 and 11 ms give 9.
        best = best < 0 ? ms : std::min(best, ms);
    }
    return best;
}

QString series(dialect d, long n, const QString& alias)
{
    // n should be at least 1: the recursive form yields its first row before it tests the limit,
    // while generate_series(1, 0) yields none.
    if (d == dialect::postgresql)
        return u"generate_series(1, %1) AS %2(i)"_s.arg(n).arg(alias);
    return u"(WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %1) SELECT i FROM k) AS %2"_s
      .arg(n)
      .arg(alias);
}

QString seconds_ago(dialect d, const QString& seconds, bool text)
{
    if (d == dialect::sqlite)
        return u"datetime(getdate(), '-' || (%1) || ' seconds')"_s.arg(seconds);
    // The parentheses keep an expression such as i * 60 + 5 whole; without them only the 5 would
    // be multiplied by the interval.
    const QString t = u"(localtimestamp(0) - (%1) * interval '1 second')"_s.arg(seconds);
    return text ? u"to_char(%1, 'YYYY-MM-DD HH24:MI:SS')"_s.arg(t) : t;
}

status run_all(transaction& t, const QStringList& statements)
{
    // The first failure ends the loop with the transaction still open, so the caller has to roll
    // back, as on_server does.
    for (const QString& sql : statements)
        if (auto done = t.execute(sql); !done)
            return fail(done.error() + u" (in: "_s + sql.left(100) + u')');
    return t.commit();
}

connection_params sqlite_in(const QString& dir)
{
    connection_params p;
    p.sql_dialect = dialect::sqlite;
    p.database = dir + u"/vorden.db"_s;
    p.report = dir + u"/report.db"_s;
    return p;
}

bool have_test_server()
{
    return test_server::from_environment().has_value();
}

connection_params server_schema(const QString& schema)
{
    // Without a server in the environment a default-constructed one is used, so callers check
    // have_test_server first.
    connection_params p = test_server::params(test_server::from_environment().value_or(test_server::server{}));
    p.report = schema + u"_report"_s;
    // The single quotes hold both space-separated flags together as one options value. The search
    // path lets unqualified table names resolve to the schema.
    p.options = schema.isEmpty() ? u"options='-cclient_min_messages=warning'"_s
                                 : u"options='-csearch_path=%1 -cclient_min_messages=warning'"_s.arg(schema);
    return p;
}

status on_server(const QStringList& statements)
{
    transaction t;
    t.params = server_schema({});
    if (t.connect() != 0)
        return fail(t.sqlerrtext);
    // The results of the clean-up are dropped so that the caller gets the error of the statement
    // itself.
    if (status s = run_all(t, statements); !s) {
        (void)t.rollback();
        (void)t.disconnect();
        return s;
    }
    return t.disconnect();
}

result<QString> make_server_schema(const QString& prefix)
{
    // A random value of 0xab gives prefix_000000ab. The name enters the SQL unquoted, so the
    // prefix must be a plain identifier.
    const QString schema = u"%1_%2"_s.arg(prefix).arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
    if (status s = on_server({ u"CREATE SCHEMA "_s + schema }); !s)
        return result<QString>::failure(s.error());
    return success(schema);
}

void drop_server_schema(const QString& schema)
{
    (void)on_server(
      { u"DROP SCHEMA IF EXISTS %1 CASCADE"_s.arg(schema), u"DROP SCHEMA IF EXISTS %1_report CASCADE"_s.arg(schema) });
}

bool connect_or_say(transaction& t, const connection_params& p)
{
    t.params = p;
    if (t.connect() == 0)
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(t.sqlerrtext));
    return false;
}

long long row_count(transaction& t, const QString& table)
{
    const auto counted = t.select_row(u"SELECT count(*) FROM "_s + table);
    return counted && *counted ? (*counted)->at(0).toLongLong() : -1LL;
}

int measure_on_each(const QString& schema_prefix,
                    bool sqlite_only,
                    const std::function<int(const QString& title, const connection_params& p)>& measure)
{
    int failed = 0;
    {
        // The inner block removes the directory and its files before the PostgreSQL part starts.
        QTemporaryDir dir;
        failed |= measure(u"SQLite"_s, sqlite_in(dir.path()));
    }
    if (sqlite_only)
        return failed;
    if (!have_test_server()) {
        std::printf("PostgreSQL left out: no test server (eval \"$(scripts/pg-throwaway start DIR)\")\n");
        return failed;
    }
    const result<QString> schema = make_server_schema(schema_prefix);
    if (!schema) {
        std::fprintf(stderr, "%s\n", qPrintable(schema.error()));
        return 1;
    }
    // The bits are combined, so a failure on SQLite still counts after PostgreSQL succeeds, and
    // the schema is dropped whatever measure returns.
    failed |= measure(u"PostgreSQL (QPSQL)"_s, server_schema(*schema));
    drop_server_schema(*schema);
    return failed;
}

run_figures measured_run(const std::vector<std::string>& argv, const char* out_path)
{
    // The peak is the one /usr/bin/time reads for its child: a child spawned from this process would be charged the
    // memory this process holds at the spawn (the kernel counts the memory a child starts with into its peak).
    const QString peak_file = QDir::tempPath() + u"/zr-bench-peak-%1"_s.arg(QCoreApplication::applicationPid());
    // The process id keeps benchmarks running side by side apart, but calls within one process
    // share the file and must not overlap.
    const std::string peak_path = peak_file.toStdString();
    std::vector<std::string> timed{ "/usr/bin/time", "-f", "%M", "-o", peak_path };
    timed.insert(timed.end(), argv.begin(), argv.end());
    std::vector<char*> args;
    for (const std::string& a : timed)
        args.push_back(const_cast<char*>(a.c_str()));
    // The pointers lead into the strings of timed, which must stay unchanged until the spawn; the
    // null ends the list.
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QElapsedTimer clock;
    // Started before the spawn, so the time includes starting both the timing tool and the
    // program.
    clock.start();
    pid_t pid = 0;
    run_figures f;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return f;
    int status = 0;
    waitpid(pid, &status, 0);
    f.ms = double(clock.nsecsElapsed()) / 1e6;
    QFile peak(peak_file);
    if (peak.open(QIODevice::ReadOnly)) {
        // The last line: a child that failed has a line of its status before it.
        const QList<QByteArray> lines = peak.readAll().trimmed().split('\n');
        f.peak_kb = lines.last().trimmed().toLong();
    }
    QFile::remove(peak_file);
    // The timing tool passes on the exit status of the program it ran.
    f.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return f;
}

} // namespace zr::bench
