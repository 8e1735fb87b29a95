// How long copy-db takes to move a catalogue of N entries (100,000 by default) with its design rows from SQLite into
// PostgreSQL, through QPSQL and through psqlODBC, check included, against loading the same rows with COPY (sqlite3's
// CSV into psql's \copy) and with pg_dump piped into psql. Every load goes into a fresh schema made by init-db.

#include "app/copy_db.h"
#include "app/database_init.h"
#include "app/database_tables.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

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

connection_params sqlite_at(const QString& dir)
{
    connection_params p;
    p.sql_dialect = dialect::sqlite;
    p.database = dir + u"/vorden.db"_s;
    p.report = dir + u"/report.db"_s;
    return p;
}

connection_params server(const QString& schema, bool odbc)
{
    connection_params p;
    p.sql_dialect = dialect::postgresql;
    p.user = env("ZR_PG_USER");
    p.database = env("ZR_PG_DB");
    p.report = schema + u"_report"_s;
    p.options = u"options=-csearch_path="_s + schema;
    if (odbc) {
        p.driver = u"QODBC"_s;
        p.odbc = u"Driver={%1};Server=%2;Port=%3;Database=%4;"_s.arg(
          env("ZR_PG_ODBC_DRIVER"), env("ZR_PG_HOST"), env("ZR_PG_PORT"), p.database);
    } else {
        p.host = env("ZR_PG_HOST");
        p.port = env("ZR_PG_PORT").toInt();
    }
    return p;
}

bool run_on_server(const QStringList& statements)
{
    transaction t;
    t.params = server(u"public"_s, false);
    t.params.options.clear();
    if (t.connect() != 0)
        return false;
    for (const QString& sql : statements)
        if (!t.execute(sql))
            return false;
    return t.disconnect().ok();
}

// A fresh schema with the system's tables; dropped again at the end.
struct schema
{
    QString name = u"bench_%1"_s.arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
    schema()
    {
        if (!run_on_server({ u"create schema "_s + name }) || !init_database(server(name, false), false))
            std::fprintf(stderr, "cannot make the schema %s\n", qPrintable(name));
    }
    ~schema()
    {
        run_on_server({ u"set local client_min_messages = warning"_s,
                        u"drop schema if exists %1 cascade"_s.arg(name),
                        u"drop schema if exists %1_report cascade"_s.arg(name) });
    }
};

std::optional<double> timed_shell(const QString& script)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(u"bash"_s, { u"-c"_s, u"set -euo pipefail\n"_s + script });
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return std::nullopt;
    return double(t.nsecsElapsed()) / 1e9;
}

QString psql()
{
    return u"psql -X -q -v ON_ERROR_STOP=1 -h '%1' -p '%2' -U '%3' '%4'"_s.arg(
      env("ZR_PG_HOST"), env("ZR_PG_PORT"), env("ZR_PG_USER"), env("ZR_PG_DB"));
}

// sqlite3 writes each table as CSV and psql loads it with \copy, all tables in one transaction.
std::optional<double> copy_through_csv(const QString& source, const QString& target)
{
    QString script = u"{ echo 'begin;'\n"_s;
    for (const system_table& t : system_tables()) {
        if (t.in_report)
            continue;
        script += u"echo '\\copy %1.%2 from stdin with (format csv)'\n"
                  u"sqlite3 -csv '%3' 'select * from %2'\necho '\\.'\n"_s.arg(target, t.name, source);
    }
    script += u"echo 'commit;'; } | "_s + psql() + u" -f -\n"_s;
    return timed_shell(script);
}

// pg_dump of the copied schema's rows, loaded into another schema in one transaction.
std::optional<double> dump_and_restore(const QString& from, const QString& to)
{
    const QString dump = u"pg_dump --data-only --no-owner --schema='%1' -h '%2' -p '%3' -U '%4' '%5'"_s.arg(
      from, env("ZR_PG_HOST"), env("ZR_PG_PORT"), env("ZR_PG_USER"), env("ZR_PG_DB"));
    return timed_shell(dump + u" | sed -E 's/^COPY %1\\./COPY %2./' | "_s.arg(from, to) + psql() +
                       u" --single-transaction -f -"_s);
}

void report(const char* what, std::optional<double> seconds, long long rows)
{
    if (!seconds)
        std::printf("%-36s failed\n", what);
    else
        std::printf("%-36s %8.2f s %10.0f rows/s\n", what, *seconds, double(rows) / *seconds);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addOption({ u"entries"_s, u"Catalogue entries (default 100000)."_s, u"n"_s, u"100000"_s });
    p.addHelpOption();
    p.process(app);
    if (env("ZR_PG_HOST").isEmpty()) {
        std::fprintf(stderr,
                     "copy_db_bench needs the PostgreSQL test server: eval \"$(scripts/pg-throwaway start DIR)\"\n");
        return 2;
    }
    const long entries = p.value(u"entries"_s).toLong();
    QTemporaryDir dir;
    const connection_params source = sqlite_at(dir.path());
    if (auto made = init_database(source, false); !made) {
        std::fprintf(stderr, "%s\n", qPrintable(made.error()));
        return 1;
    }
    {
        transaction t;
        t.params = source;
        if (t.connect() != 0)
            return 1;
        for (const QString& sql : generated_rows)
            if (auto done = t.execute(QString(sql).replace(u"{n}"_s, QString::number(entries))); !done) {
                std::fprintf(stderr, "%s\n", qPrintable(done.error()));
                return 1;
            }
        if (!t.disconnect())
            return 1;
    }

    long long rows = 0;
    std::optional<double> seconds[2];
    schema targets[2];
    for (int odbc = 0; odbc < 2; ++odbc) {
        QElapsedTimer t;
        t.start();
        const auto copied = copy_database(source, server(targets[odbc].name, odbc), {});
        if (!copied) {
            std::fprintf(stderr, "%s\n", qPrintable(copied.error()));
            continue;
        }
        seconds[odbc] = double(t.nsecsElapsed()) / 1e9;
        rows = 0;
        for (const copied_table& c : copied.value())
            rows += c.rows;
    }
    std::printf("%ld catalogue entries, %lld rows in all\n", entries, rows);
    report("copy-db SQLite -> PostgreSQL (QPSQL)", seconds[0], rows);
    report("copy-db SQLite -> PostgreSQL (ODBC)", seconds[1], rows);
    schema csv, dumped;
    report("sqlite3 CSV -> psql \\copy", copy_through_csv(source.database, csv.name), rows);
    report("pg_dump | psql", dump_and_restore(targets[0].name, dumped.name), rows);
    return 0;
}
