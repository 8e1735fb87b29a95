// How long copy-db takes to move a catalogue of N entries with its design rows (some 3.97 rows an entry) in each
// direction the test server allows, check included, against the engines' own bulk tools over the same rows:
//   SQLite -> PostgreSQL      sqlite3's CSV into psql's \copy
//   PostgreSQL -> PostgreSQL  pg_dump piped into psql
//   PostgreSQL -> SQLite      psql's \copy out to CSV, then sqlite3's .import
// Every load goes into a fresh schema or file made by init-db. Each is run three times and the best time kept; each
// copy-db runs in a process of its own, so that its peak memory is its own.
//
//   bin/copy_db_bench [--entries 100000,1000000] [--odbc]
//
// --entries takes one size or several, comma-separated: the default makes 397 k rows, then 3.97 M. --odbc also times
// SQLite -> PostgreSQL through psqlODBC. Needs the PostgreSQL test server's environment
// (eval "$(scripts/pg-throwaway start DIR)") and the sqlite3, psql and pg_dump programs.

#include "app/copy_db.h"
#include "app/database_init.h"
#include "app/database_tables.h"
#include "bench/bench_common/bench_common.h"
#include "platform/testing/test_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include <sys/resource.h>

using namespace Qt::StringLiterals;
using namespace zr;

namespace {

QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

// The rows: every hundredth entry a folder, the others query entries with two rows of sql_stru and one of sql_all.
const QStringList generated_rows = {
    u"with recursive n(i) as (select 1 union all select i + 1 from n where i < {n}) "
    u"insert into sql_type (sql_id, parenid, sql_qx, sql_qx_nr, sql_user, sql_branch, sql_date, sql_no, sql_nono, "
    u"sql_data, sql_datahere, sql_datawinstru) "
    u"select printf('查询条目%06d.查询设计', i), case when i % 100 = 1 then '\\root' else "
    u"printf('查询条目%06d.查询设计', i - i % 100 + 1) end, case when i % 100 = 1 then '文件夹' else '查询' end, "
    u"'TTTTTFFFFF', 'A001', '信息中心:张明', '2011年03月02日', printf('按登记日期查询纳税人户籍，第 %d 号。', i), "
    u"NULL, 'Tthisdata', 'Tthisdata', NULL from n"_s,
    u"with recursive n(i) as (select 1 union all select i + 1 from n where i < {n}) "
    u"insert into sql_stru (sql_id, seq, item_name, item_text) "
    u"select printf('查询条目%06d.查询设计', i), s, 'column', printf('select nsrsbh, nsrmc from dj_nsrxx where "
    u"djrq >= :rq and fl = %d -- 第 %d 列', i, s) from n, (select 1 as s union all select 2) where i % 100 <> 1"_s,
    u"with recursive n(i) as (select 1 union all select i + 1 from n where i < {n}) "
    u"insert into sql_all (sql_id, seq, item_name, item_text) "
    u"select printf('查询条目%06d.查询设计', i), 1, 'sql', printf('select * from dj_nsrxx where fl = %d', i) "
    u"from n where i % 100 <> 1"_s,
};

connection_params server(const QString& schema, bool odbc = false)
{
    connection_params p = test_server::params(test_server::from_environment().value_or(test_server::server{}), odbc);
    p.report = schema + u"_report"_s;
    p.options = u"options=-csearch_path="_s + schema;
    return p;
}

// A database given on the command line of the copying process: "sqlite:DIR", "pg:SCHEMA" or "odbc:SCHEMA".
std::optional<connection_params> database_named(const QString& name)
{
    const QString where = name.section(u':', 1);
    if (name.startsWith(u"sqlite:"_s))
        return zr::bench::sqlite_in(where);
    if (name.startsWith(u"pg:"_s) || name.startsWith(u"odbc:"_s))
        return server(where, name.startsWith(u"odbc:"_s));
    return std::nullopt;
}

// A fresh target with the system's tables, gone again at the end: a schema on the server or a folder of SQLite
// files.
struct target
{
    virtual ~target() = default;
    virtual QString name() const = 0; // as database_named() reads it
};

struct server_schema : target
{
    QString schema = u"bench_%1"_s.arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
    server_schema()
    {
        if (!zr::bench::on_server({ u"create schema "_s + schema }) || !init_database(server(schema), false))
            std::fprintf(stderr, "cannot make the schema %s\n", qPrintable(schema));
    }
    ~server_schema() override { zr::bench::drop_server_schema(schema); }
    QString name() const override { return u"pg:"_s + schema; }
};

struct sqlite_files : target
{
    QTemporaryDir dir;
    sqlite_files()
    {
        if (!init_database(zr::bench::sqlite_in(dir.path()), false))
            std::fprintf(stderr, "cannot make the SQLite files in %s\n", qPrintable(dir.path()));
    }
    QString name() const override { return u"sqlite:"_s + dir.path(); }
};

struct measure
{
    double seconds = 0;
    long peak_kb = 0;
};

std::optional<measure> better(std::optional<measure> best, std::optional<measure> next)
{
    if (!best || (next && next->seconds < best->seconds))
        return next;
    return best;
}

// A copy-db in a process of its own: its time and its peak memory.
std::optional<measure> timed_copy(const QString& from, const QString& to)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), { u"--copy"_s, from, to });
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return std::nullopt;
    const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts);
    if (out.size() != 2)
        return std::nullopt;
    return measure{ out.at(0).toDouble(), out.at(1).toLong() };
}

// The copying process: copies, prints the seconds and its peak memory in kB.
int copy_child(const QString& from, const QString& to)
{
    const auto source = database_named(from), target = database_named(to);
    if (!source || !target)
        return 2;
    QElapsedTimer t;
    t.start();
    const auto copied = copy_database(*source, *target, {});
    if (!copied) {
        std::fprintf(stderr, "%s\n", qPrintable(copied.error()));
        return 1;
    }
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.3f %ld\n", seconds, long(usage.ru_maxrss));
    return 0;
}

// A shell pipeline under GNU time, which tells the peak memory of its largest process.
std::optional<measure> timed_shell(const QString& script)
{
    QTemporaryDir dir;
    const QString memory = dir.filePath(u"peak"_s);
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(u"/usr/bin/time"_s,
            { u"-f"_s, u"%M"_s, u"-o"_s, memory, u"bash"_s, u"-c"_s, u"set -euo pipefail\n"_s + script });
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return std::nullopt;
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    QFile f(memory);
    const long peak = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed().toLong() : 0;
    return measure{ seconds, peak };
}

QString psql()
{
    return u"psql -X -q -v ON_ERROR_STOP=1 -h '%1' -p '%2' -U '%3' '%4'"_s.arg(
      env("ZR_PG_HOST"), env("ZR_PG_PORT"), env("ZR_PG_USER"), env("ZR_PG_DB"));
}

std::vector<system_table> main_tables()
{
    std::vector<system_table> tables = system_tables();
    std::erase_if(tables, [](const system_table& t) { return t.in_report; });
    return tables;
}

// sqlite3 writes each table as CSV and psql loads it with \copy, all tables in one transaction.
std::optional<measure> csv_into_server(const QString& source_dir, const QString& schema)
{
    QString script = u"{ echo 'begin;'\n"_s;
    for (const system_table& t : main_tables())
        script += u"echo '\\copy %1.%2 from stdin with (format csv)'\n"
                  u"sqlite3 -csv '%3/vorden.db' 'select * from %2'\necho '\\.'\n"_s.arg(schema, t.name, source_dir);
    script += u"echo 'commit;'; } | "_s + psql() + u" -f -\n"_s;
    return timed_shell(script);
}

// pg_dump of one schema's rows, loaded into another schema in one transaction.
std::optional<measure> dump_and_restore(const QString& from, const QString& to)
{
    const QString dump = u"pg_dump --data-only --no-owner --schema='%1' -h '%2' -p '%3' -U '%4' '%5'"_s.arg(
      from, env("ZR_PG_HOST"), env("ZR_PG_PORT"), env("ZR_PG_USER"), env("ZR_PG_DB"));
    return timed_shell(dump + u" | sed -E 's/^COPY %1\\./COPY %2./' | "_s.arg(from, to) + psql() +
                       u" --single-transaction -f -"_s);
}

// psql writes each table as CSV, and sqlite3 imports the files in one transaction.
std::optional<measure> server_into_csv(const QString& schema, const QString& target_dir)
{
    QString exports, imports;
    for (const system_table& t : main_tables()) {
        exports += u"\\copy %1.%2 to '%2.csv' with (format csv)\n"_s.arg(schema, t.name);
        imports += u".import --csv %1.csv %1\n"_s.arg(t.name);
    }
    return timed_shell(u"cd '%1'\n"_s.arg(target_dir) + psql() + u" -f - <<'END'\n"_s + exports +
                       u"END\nsqlite3 vorden.db <<'END'\nbegin;\n"_s + imports + u"commit;\nEND\n"_s);
}

void report(const char* what, std::optional<measure> product, std::optional<measure> floor, long long rows)
{
    const auto shown = [](std::optional<measure> m) {
        return m ? u"%1 s %2 MB"_s.arg(m->seconds, 7, 'f', 2).arg(double(m->peak_kb) / 1024, 6, 'f', 1)
                 : u"failed"_s.leftJustified(17);
    };
    QString line =
      u"%1  copy-db %2  floor %3"_s.arg(QString::fromLatin1(what).leftJustified(26), shown(product), shown(floor));
    if (product && floor)
        line += u"  ratio %1  %2 rows/s"_s.arg(product->seconds / floor->seconds, 0, 'f', 2)
                  .arg(double(rows) / product->seconds, 0, 'f', 0);
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

constexpr int runs = 3;

// The best of three copies into fresh targets, each made by make().
template<typename make_target>
std::optional<measure> best_copy(const QString& from, make_target make)
{
    std::optional<measure> best;
    for (int i = 0; i < runs; ++i) {
        const auto to = make();
        best = better(best, timed_copy(from, to->name()));
    }
    return best;
}

template<typename make_target, typename load>
std::optional<measure> best_floor(make_target make, load run)
{
    std::optional<measure> best;
    for (int i = 0; i < runs; ++i) {
        const auto to = make();
        best = better(best, run(*to));
    }
    return best;
}

bool generate(const connection_params& source, long entries)
{
    if (auto made = init_database(source, false); !made) {
        std::fprintf(stderr, "%s\n", qPrintable(made.error()));
        return false;
    }
    transaction t;
    t.params = source;
    if (t.connect() != 0)
        return false;
    for (const QString& sql : generated_rows)
        if (auto done = t.execute(QString(sql).replace(u"{n}"_s, QString::number(entries))); !done) {
            std::fprintf(stderr, "%s\n", qPrintable(done.error()));
            return false;
        }
    return t.disconnect().ok();
}

void bench_entries(long entries, bool odbc)
{
    QTemporaryDir dir;
    if (!generate(zr::bench::sqlite_in(dir.path()), entries))
        return;
    const QString sqlite_source = u"sqlite:"_s + dir.path();
    const auto on_server = [] { return std::make_unique<server_schema>(); };
    const auto in_files = [] { return std::make_unique<sqlite_files>(); };
    // The copies on the server that the other directions read from.
    const server_schema server_source;
    const auto first = timed_copy(sqlite_source, server_source.name());
    if (!first)
        return;
    long long rows = 0;
    {
        transaction t;
        t.params = zr::bench::sqlite_in(dir.path());
        if (t.connect() != 0)
            return;
        for (const system_table& table : system_tables())
            if (const auto n = t.select_row(u"select count(*) from "_s + qualified_name(t, table)); n && n.value())
                rows += n.value()->at(0).toLongLong();
    }
    std::printf("%ld catalogue entries, %lld rows in all; best of %d\n", entries, rows, runs);
    report("SQLite -> PostgreSQL",
           better(first, best_copy(sqlite_source, on_server)),
           best_floor(on_server, [&](const server_schema& to) { return csv_into_server(dir.path(), to.schema); }),
           rows);
    if (odbc)
        report("SQLite -> PostgreSQL ODBC",
               timed_copy(sqlite_source, u"odbc:"_s + server_schema().schema),
               std::nullopt,
               rows);
    report(
      "PostgreSQL -> PostgreSQL",
      best_copy(server_source.name(), on_server),
      best_floor(on_server, [&](const server_schema& to) { return dump_and_restore(server_source.schema, to.schema); }),
      rows);
    report("PostgreSQL -> SQLite",
           best_copy(server_source.name(), in_files),
           best_floor(in_files,
                      [&](const sqlite_files& to) { return server_into_csv(server_source.schema, to.dir.path()); }),
           rows);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addOption(
      { u"entries"_s, u"Catalogue entries, one size or several comma-separated."_s, u"n"_s, u"100000,1000000"_s });
    p.addOption({ u"odbc"_s, u"Also time copy-db into PostgreSQL through psqlODBC."_s });
    p.addOption({ u"copy"_s, u"(internal) Copy one database into another and print time and memory."_s });
    p.addPositionalArgument(u"databases"_s, u"With --copy: FROM TO."_s);
    p.addHelpOption();
    p.process(app);
    if (env("ZR_PG_HOST").isEmpty()) {
        std::fprintf(stderr,
                     "copy_db_bench needs the PostgreSQL test server: eval \"$(scripts/pg-throwaway start DIR)\"\n");
        return 2;
    }
    if (p.isSet(u"copy"_s)) {
        const QStringList args = p.positionalArguments();
        return args.size() == 2 ? copy_child(args.at(0), args.at(1)) : 2;
    }
    for (const QString& size : p.value(u"entries"_s).split(u',', Qt::SkipEmptyParts))
        bench_entries(size.toLong(), p.isSet(u"odbc"_s));
    return 0;
}
