// The availability figures at the size of a month of a whole network: 5,000 sites under one top site, 10 M history
// rows (2,000 runs a site, spread over 30 days; one run in 97 down, one in 89 behind its parent, one in 101 in
// maintenance, round trips of 1 to 120 ms with a lost echo now and then, two probes), in a SQLite file and, with the
// PostgreSQL test server's environment, in a schema of its own, with the rollup the availability figures read made
// from them as init-db makes it for a history kept without one. Both are kept under /tmp (the file) and on the
// server (the schema), named by their sizes, and used again by the next run.
//
// Timed, each the best of three and each a process of its own with its own peak memory (as /usr/bin/time reads it):
// `vorden availability` of the whole network's subtree with every site's line, over the last day and the last 30 days
// of the data, as a user runs it, beside a hand-written statement over the same rollup in the engine's own shell
// (sqlite3, psql) that computes the same figures but the longest outages (each site's counts, each site's and the
// network's median and 95th percentile of the round trips), and, for reference, a simpler one: the sites' counts
// summed from the hours' and the days' rows and one histogram of the round trips of the days touched, summed over the
// sites. Goals: within 1 s and within 2 x the first. Then, inside this process, one site and the subtree over
// 1, 7 and 30 days as the history window asks for them, and a run of 5,000 sites stored into the rollup. When the data
// is made, the making of the rollup is timed against the engine's own GROUP BY of what the rollup holds over the same
// runs, read and thrown away (goal: within 2 x) and, with --written, against the same rows made by the engine's GROUP
// BY alone and written into tables of the rollup's shape (minutes at 10 M rows). bin/availability_bench [--sites N]
// [--rows N] [--sqlite-only | --postgresql-only] [--written] [--fresh]

#include "app/database_init.h"
#include "app/database_setup.h"
#include "bench/bench_common/bench_common.h"
#include "host/feature_registry.h"
#include "library/zura_riri.h"
#include "network/logic/availability.h"
#include "network/logic/availability_statements.h"
#include "network/logic/d_help_mashwork.h"
#include "network/logic/history_rollup.h"
#include "network/logic/meshwork_history.h"
#include "platform/core/sql_dialect.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

using namespace Qt::StringLiterals;
using namespace zr;
using namespace zr::bench;

namespace {

constexpr long period_seconds = 30L * 24 * 3600; // the runs of each site are spread over 30 days
const QString top_name = u"全网"_s;

QString site_id(const QString& n)
{
    return u"'10.1.' || (%1 / 256) || '.' || (%1 % 256)"_s.arg(n);
}

// A run's kind as the rollup counts it, in SQL over a history row: in maintenance, behind its parent, reachable,
// down or untested.
const QString run_kind = u"CASE WHEN in_maintenance <> 0 THEN 'm' WHEN behind_parent <> 0 THEN 'b' WHEN status IN "
                         u"('通', '[通]') THEN 'u' WHEN status = '不通' THEN 'd' ELSE 'x' END"_s;
const QString lost_echoes = u"CASE WHEN rtt1 IS NULL THEN 1 ELSE 0 END + CASE WHEN rtt2 IS NULL THEN 1 ELSE 0 END + "
                            u"CASE WHEN rtt3 IS NULL THEN 1 ELSE 0 END + CASE WHEN rtt4 IS NULL THEN 1 ELSE 0 END"_s;

// The start of the hour or of the day of a run, as the rollup keys its rows.
QString span_of(dialect d, bool day)
{
    if (d == dialect::sqlite)
        return day ? u"substr(run_time, 1, 10) || ' 00:00:00'"_s : u"substr(run_time, 1, 13) || ':00:00'"_s;
    return day ? u"date_trunc('day', run_time)"_s : u"date_trunc('hour', run_time)"_s;
}

// The engine's own GROUP BY of what the rollup holds, over the whole history, in three statements: the runs per
// site, probe and hour counted by kind, with their lost echoes and first and last times; the same per day; and the
// round trips of the measured runs per site, probe and day as a histogram of milliseconds. Each statement's rows are
// read (PostgreSQL's through a cursor, planned as a whole query) and thrown away; nothing is written. What the first
// making of the rollup is measured against; its time in seconds.
result<double> time_group_by(transaction& t)
{
    const dialect d = t.sql_dialect();
    const auto counts = [&](bool day) {
        return u"SELECT id, id_name, probe, s, COUNT(*), SUM(CASE WHEN k IN ('u', 'd') THEN 1 ELSE 0 END), SUM(CASE "
               u"WHEN k = 'u' THEN 1 ELSE 0 END), SUM(CASE WHEN k = 'b' THEN 1 ELSE 0 END), SUM(CASE WHEN k = 'm' "
               u"THEN 1 ELSE 0 END), SUM(CASE WHEN k IN ('u', 'd') THEN l ELSE 0 END), MIN(run_time), MAX(run_time) "
               u"FROM (SELECT id, id_name, probe, run_time, %1 AS s, %2 AS k, %3 AS l FROM help_meshwork_history "
               u"WHERE id_name IS NOT NULL) r GROUP BY id, id_name, probe, s"_s.arg(
                 span_of(d, day), run_kind, lost_echoes);
    };
    const QString histogram =
      u"SELECT id, id_name, probe, s, v, COUNT(*) FROM (SELECT r.id, r.id_name, r.probe, r.s, CASE e.n WHEN 1 THEN "
      u"r.rtt1 WHEN 2 THEN r.rtt2 WHEN 3 THEN r.rtt3 ELSE r.rtt4 END AS v FROM (SELECT id, id_name, probe, %1 AS s, "
      u"rtt1, rtt2, rtt3, rtt4 FROM help_meshwork_history WHERE id_name IS NOT NULL AND in_maintenance = 0 AND "
      u"behind_parent = 0 AND status IN ('通', '[通]', '不通')) r CROSS JOIN (SELECT 1 AS n UNION ALL SELECT 2 UNION "
      u"ALL SELECT 3 UNION ALL SELECT 4) e) x WHERE v IS NOT NULL GROUP BY id, id_name, probe, s, v"_s.arg(
        span_of(d, true));
    // A cursor is planned for its first rows unless told otherwise; the rows are all read here.
    if (d == dialect::postgresql)
        if (const auto set = t.execute(u"SET cursor_tuple_fraction = 1"_s); !set)
            return result<double>::failure(set.error());
    double total = 0;
    for (const auto& [what, sql] : { std::pair("runs per site, probe and hour, by kind", counts(false)),
                                     std::pair("runs per site, probe and day, by kind", counts(true)),
                                     std::pair("round trips per site, probe, day and ms", histogram) }) {
        long long groups = 0;
        const cell_reader count = [&](const raw_cell*) { ++groups; };
        QElapsedTimer timer;
        timer.start();
        if (auto cursor = t.read_cursor_cells(sql, {}, 50000, 1, count)) {
            if (!*cursor)
                return result<double>::failure(cursor->error());
        } else if (const auto read = t.read_cells(sql, {}, 1, count); !read) {
            return result<double>::failure(read.error());
        }
        const double seconds = double(timer.elapsed()) / 1000;
        total += seconds;
        std::printf("  the engine's GROUP BY, %-40s %9lld rows in %5.2f s\n", what, groups, seconds);
    }
    std::printf("  the engine's GROUP BY of what the rollup holds, the three together:     %5.2f s\n", total);
    if (const status s = t.commit(); !s)
        return result<double>::failure(s.error());
    return success(total);
}

// The same rows as the rollup's, made by the engine's GROUP BY alone and written into tables of the rollup's shape
// (their keys and indexes, made from the schema script under other names): the hours and the days of each site, per
// probe and for every probe, counted by kind, and the round trips' histogram; no streaks. What writing the rollup's
// rows costs the engine by itself; its time in seconds.
result<double> time_group_by_written(transaction& t)
{
    const dialect d = t.sql_dialect();
    QStringList ddl;
    for (const QString& st :
         script_statements(carried_script(d == dialect::sqlite ? u"sqlite/schema.sql"_s : u"postgresql/schema.sql"_s)))
        for (const char* table : { "help_meshwork_hour", "help_meshwork_day", "help_meshwork_day_rtt" })
            if (st.contains(QString::fromLatin1(table) + u" ("_s))
                ddl << QString(st).replace(u"help_meshwork_"_s, u"ref_meshwork_"_s);
    ddl.removeDuplicates();
    if (status s = run_all(t, ddl); !s)
        return result<double>::failure(s.error());
    const auto span = [&](bool day) { return span_of(d, day); };
    const QString& kind = run_kind;
    const QString& lost = lost_echoes;
    QStringList fill;
    for (const bool day : { false, true })
        for (const bool every : { true, false }) {
            const QString table = day ? u"ref_meshwork_day"_s : u"ref_meshwork_hour"_s;
            const QString probe = every ? u"''"_s : u"probe"_s;
            fill
              << u"INSERT INTO %1 (id, id_name, every_probe, probe, span_start, span_end, runs, measured, reachable, "
                 u"behind, maint, lost, first_time, last_time, lead_len, trail_len, best_len, in_order) SELECT id, "
                 u"id_name, %2, %3, s, MAX(run_time), COUNT(*), SUM(CASE WHEN k IN ('u', 'd') THEN 1 ELSE 0 END), "
                 u"SUM(CASE WHEN k = 'u' THEN 1 ELSE 0 END), SUM(CASE WHEN k = 'b' THEN 1 ELSE 0 END), SUM(CASE "
                 u"WHEN k = 'm' THEN 1 ELSE 0 END), SUM(CASE WHEN k IN ('u', 'd') THEN l ELSE 0 END), "
                 u"MIN(run_time), MAX(run_time), 0, 0, 0, 1 FROM (SELECT id, id_name, probe, run_time, %4 AS s, %5 "
                 u"AS k, %6 AS l FROM help_meshwork_history WHERE id_name IS NOT NULL%7) r GROUP BY id, id_name, "
                 u"%8s"_s.arg(table,
                              every ? u"1"_s : u"0"_s,
                              probe,
                              span(day),
                              kind,
                              lost,
                              every ? QString() : u" AND probe IS NOT NULL"_s,
                              every ? QString() : u"probe, "_s);
        }
    QStringList echoes;
    for (int e = 1; e <= 4; ++e)
        echoes << u"SELECT id, id_name, COALESCE(probe, '') AS probe, %1 AS s, rtt%2 AS v FROM help_meshwork_history "
                  u"WHERE id_name IS NOT NULL AND rtt%2 IS NOT NULL AND in_maintenance = 0 AND behind_parent = 0 AND "
                  u"status IN ('通', '[通]', '不通')"_s.arg(span(true))
                    .arg(e);
    fill << u"INSERT INTO ref_meshwork_day_rtt (id, id_name, probe, day_start, rtt, echoes) SELECT id, id_name, probe, "
            u"s, v, COUNT(*) FROM (%1) e GROUP BY id, id_name, probe, s, v"_s.arg(echoes.join(u" UNION ALL "_s));
    QElapsedTimer timer;
    timer.start();
    if (status s = run_all(t, fill); !s)
        return result<double>::failure(s.error());
    const double seconds = double(timer.elapsed()) / 1000;
    std::printf("  the same rows by the engine's GROUP BY alone, written into tables of their shape: %.1f s\n",
                seconds);
    if (status s = run_all(t,
                           { u"DROP TABLE ref_meshwork_hour"_s,
                             u"DROP TABLE ref_meshwork_day"_s,
                             u"DROP TABLE ref_meshwork_day_rtt"_s });
        !s)
        return result<double>::failure(s.error());
    return success(seconds);
}

// The sites under the top one, then their runs, the indexes dropped while filling and made again by init-db.
status make_history(const connection_params& p, long sites, long runs, bool written_reference)
{
    transaction t;
    t.params = p;
    if (t.connect() != 0)
        return fail(t.sqlerrtext);
    const dialect d = p.sql_dialect;
    const QString down = u"CASE WHEN r.i % 97 = 0 THEN NULL ELSE "_s;
    const QString rows =
      u"INSERT INTO help_meshwork_history (run_time, id_name, id, rtt1, rtt2, rtt3, rtt4, status, quality, score, "
      u"behind_parent, in_maintenance, probe) SELECT %1, '站点' || s.i, %2, %3 1 + (r.i * 7 + s.i) % 120 END, %3 1 + "
      u"(r.i * 13) % 120 END, %3 CASE WHEN r.i % 31 = 0 THEN NULL ELSE 1 + (r.i * 3) % 110 END END, %3 2 + r.i % 90 "
      u"END, CASE WHEN r.i % 97 = 0 THEN '不通' ELSE '通' END, '好', '4', CASE WHEN r.i % 89 = 0 THEN 1 ELSE 0 END, "
      u"CASE WHEN r.i % 101 = 0 THEN 1 ELSE 0 END, CASE WHEN r.i % 2 = 0 THEN 'a' ELSE 'b' END FROM %4 CROSS JOIN %5"_s
        .arg(seconds_ago(d, u"(r.i - 1) * %1"_s.arg(std::max(1L, period_seconds / runs))),
             site_id(u"s.i"_s),
             down,
             series(d, sites, u"s"_s),
             series(d, runs, u"r"_s));
    const QStringList fill{
        u"DROP INDEX help_meshwork_history_site"_s,
        u"DROP INDEX help_meshwork_history_run_time"_s,
        u"INSERT INTO help_meshwork (meshwork_type, id, id_name, parent_name) VALUES ('%1', '10.0.0.1', '%2', "
        u"'\\root')"_s.arg(organisation_network(), top_name),
        u"INSERT INTO help_meshwork (meshwork_type, id, id_name, parent_name) SELECT '%1', %2, '站点' || s.i, '%3' "
        u"FROM %4"_s.arg(organisation_network(), site_id(u"s.i"_s), top_name, series(d, sites, u"s"_s)),
        rows,
        // Written past the store, as a version before the rollup kept the runs: nothing is made.
        u"DELETE FROM help_meshwork_rollup_state"_s,
    };
    if (status s = run_all(t, fill); !s)
        return s;
    if (status s = t.disconnect(); !s)
        return s;
    if (status s = init_database(p, false); !s)
        return s;
    if (t.connect() != 0)
        return fail(t.sqlerrtext);
    if (d == dialect::postgresql)
        if (status s = run_all(t, { u"ANALYZE help_meshwork_history"_s }); !s)
            return s;
    const result<double> group_by = time_group_by(t);
    if (!group_by)
        return fail(group_by.error());
    const result<double> written = written_reference ? time_group_by_written(t) : success(0.0);
    if (!written)
        return fail(written.error());
    (void)t.disconnect();
    // The rollup of the runs, as init-db makes it after an upgrade.
    feature_registry features;
    register_library(features);
    QElapsedTimer made;
    made.start();
    if (status s = init_database(
          p, false, features.upgrades, [](const QString& line) { std::fprintf(stderr, "  %s\n", qPrintable(line)); });
        !s)
        return s;
    const double making = double(made.elapsed()) / 1000;
    std::printf("  the rollup made by init-db (the making), from the same history:         %5.2f s\n", making);
    std::printf("  the making against the engine's GROUP BY of what the rollup holds: %5.2f x  (goal <= 2 x)\n",
                making / *group_by);
    if (written_reference)
        std::printf("  %-52s %10.1f x\n", "the making against the same rows written by GROUP BY", making / *written);
    if (t.connect() != 0)
        return fail(t.sqlerrtext);
    if (d == dialect::postgresql)
        return run_all(t,
                       { u"ANALYZE help_meshwork_history"_s,
                         u"ANALYZE help_meshwork"_s,
                         u"ANALYZE help_meshwork_hour"_s,
                         u"ANALYZE help_meshwork_day_rtt"_s });
    return ok_status();
}

// The best time of three runs, and the highest peak among them; a failed run ends it with its status.
run_figures best_of_three_runs(const std::vector<std::string>& argv)
{
    run_figures best;
    best.ms = 1e18;
    for (int i = 0; i < 3; ++i) {
        const run_figures f = measured_run(argv);
        if (f.status != 0)
            return f;
        best.ms = std::min(best.ms, f.ms);
        best.peak_kb = std::max(best.peak_kb, f.peak_kb);
        best.status = 0;
    }
    return best;
}

// Where data of these sizes is kept between runs: a folder under /tmp with the settings and the SQLite files, or a
// schema of the test server; ready once the data and its rollup were made whole.
struct kept_data
{
    connection_params params;
    QString folder; // the settings file vorden.ini is here
    QString schema; // on the server; empty for SQLite
};

QString sizes_tag(long sites, long runs)
{
    return u"%1x%2"_s.arg(sites).arg(runs);
}

QByteArray settings_text(const kept_data& k)
{
    if (k.schema.isEmpty())
        return "[TThisdata]\nDialect=sqlite\nDatabase=vorden.db\nReport=report.db\n[User]\nSitePattern=%\n";
    const connection_params& p = k.params;
    return u"[TThisdata]\nDialect=postgresql\nHost=%1\nPort=%2\nDatabase=%3\nUser=%4\nReport=%5_report\nPasswordEnv=\n"
           u"Options=options=-csearch_path=%5\n[User]\nSitePattern=%\n"_s.arg(p.host)
             .arg(p.port)
             .arg(p.database, p.user, k.schema)
             .toUtf8();
}

bool kept_ready(const kept_data& k)
{
    if (k.schema.isEmpty())
        return QFile::exists(k.folder + u"/ready"_s);
    transaction t;
    t.params = k.params;
    if (t.connect() != 0)
        return false;
    const auto ready = t.select_row(u"SELECT COUNT(*) FROM bench_ready"_s);
    (void)t.disconnect();
    return ready && *ready;
}

// The data of these sizes, made when it is not kept yet (or fresh is asked for): the history, then its rollup.
result<kept_data> kept_history(const connection_params& engine, long sites, long runs, bool written, bool fresh)
{
    using out_t = result<kept_data>;
    kept_data k;
    const QString tag = sizes_tag(sites, runs);
    k.folder = u"/tmp/zr-bench-availability-%1-%2"_s.arg(
      engine.sql_dialect == dialect::sqlite ? u"sqlite"_s : u"postgresql"_s, tag);
    if (engine.sql_dialect == dialect::sqlite) {
        k.params = sqlite_in(k.folder);
    } else {
        k.schema = u"bench_availability_"_s + tag;
        k.params = server_schema(k.schema);
    }
    if (!fresh && kept_ready(k))
        return success(std::move(k));
    std::printf("  making %ld sites of %ld runs each (kept for the next runs in %s)\n",
                sites,
                runs,
                qPrintable(k.schema.isEmpty() ? k.folder : u"schema "_s + k.schema));
    std::fflush(stdout);
    QDir(k.folder).removeRecursively();
    if (!QDir().mkpath(k.folder))
        return out_t::failure(u"cannot make "_s + k.folder);
    QFile ini(k.folder + u"/vorden.ini"_s);
    if (!ini.open(QIODevice::WriteOnly) || ini.write(settings_text(k)) < 0 || !ini.flush())
        return out_t::failure(u"cannot write "_s + ini.fileName());
    ini.close();
    if (!k.schema.isEmpty()) {
        drop_server_schema(k.schema);
        if (status s = on_server({ u"CREATE SCHEMA "_s + k.schema, u"CREATE SCHEMA %1_report"_s.arg(k.schema) }); !s)
            return out_t::failure(s.error());
    }
    if (status s = init_database(k.params, false); !s || !(s = make_history(k.params, sites, runs, written)))
        return out_t::failure(s.error());
    if (k.schema.isEmpty()) {
        QFile ready(k.folder + u"/ready"_s);
        if (!ready.open(QIODevice::WriteOnly))
            return out_t::failure(u"cannot write "_s + ready.fileName());
    } else if (status s = on_server({ u"CREATE TABLE %1.bench_ready (made integer)"_s.arg(k.schema),
                                      u"INSERT INTO %1.bench_ready VALUES (1)"_s.arg(k.schema) });
               !s) {
        return out_t::failure(s.error());
    }
    return success(std::move(k));
}

QString time_literal(const QDateTime& t)
{
    return u"'"_s + t.toString(u"yyyy-MM-dd HH:mm:ss"_s) + u"'"_s;
}

// The simpler hand-written statement of the whole network over [from, to) in the rollup, for reference: each site's
// counts from the hours' rows of the hours wholly inside the period and the days' rows of its whole days, and the
// round trips' histogram of the days it touches summed over every site.
QString hand_written(const QDateTime& from, const QDateTime& to)
{
    QDateTime first_hour = hour_of(from);
    if (first_hour < from)
        first_hour = first_hour.addSecs(3600);
    const QDateTime last_hour = hour_of(to);
    QDateTime first_day = day_of(from);
    if (first_day < from)
        first_day = first_day.addDays(1);
    QDateTime last_day = day_of(to);
    if (first_day >= last_day)
        first_day = last_day = last_hour;
    const QString columns = u"id, id_name, runs, measured, reachable, behind, maint, lost, best_len"_s;
    const auto part = [&](const char* table, const QDateTime& a, const QDateTime& b) {
        return u"SELECT %1 FROM %2 WHERE every_probe = 1 AND span_start >= %3 AND span_start < %4"_s.arg(
          columns, QString::fromLatin1(table), time_literal(a), time_literal(b));
    };
    return u"SELECT id, id_name, SUM(runs), SUM(measured), SUM(reachable), SUM(behind), SUM(maint), SUM(lost), "
           u"MAX(best_len) FROM ("_s +
           part("help_meshwork_hour", first_hour, first_day) + u" UNION ALL "_s +
           part("help_meshwork_day", first_day, last_day) + u" UNION ALL "_s +
           part("help_meshwork_hour", last_day, last_hour) +
           u") x GROUP BY id, id_name ORDER BY id_name, id; SELECT rtt, SUM(echoes) FROM help_meshwork_day_rtt WHERE "
           u"day_start >= %1 AND day_start < %2 GROUP BY rtt ORDER BY rtt;"_s.arg(time_literal(day_of(from)),
                                                                                  time_literal(day_of(to).addDays(1)));
}

// The hand-written statement of the same figures as vorden's but the longest outages: each site's counts as above
// with the runs of the hours the period cuts, and the median and the 95th percentile of each site's round trips and
// of the whole network's, from the days' histograms of the whole days inside the period and the echoes of the runs
// of the days it cuts; each site's line and the network's total.
QString hand_written_same(const QDateTime& from, const QDateTime& to, bool sqlite)
{
    QDateTime first_hour = hour_of(from);
    if (first_hour < from)
        first_hour = first_hour.addSecs(3600);
    const QDateTime last_hour = hour_of(to);
    QDateTime first_day = day_of(from);
    if (first_day < from)
        first_day = first_day.addDays(1);
    QDateTime last_day = day_of(to);
    if (first_day >= last_day)
        first_day = last_day = last_hour;
    // The days whose echoes are read from the runs: the whole period when no day lies wholly inside it.
    const QDateTime echo_first = first_day == last_day ? to : first_day;
    const QDateTime echo_last = first_day == last_day ? to : last_day;
    const auto lit = [](const QDateTime& t) { return time_literal(t); };
    const QString columns = u"id, id_name, runs, measured, reachable, behind, maint, lost"_s;
    const auto part = [&](const char* table, const QDateTime& a, const QDateTime& b) {
        return u"SELECT %1 FROM %2 WHERE every_probe = 1 AND span_start >= %3 AND span_start < %4"_s.arg(
          columns, QString::fromLatin1(table), lit(a), lit(b));
    };
    const auto runs_of = [&](const QDateTime& a, const QDateTime& b) {
        return u"SELECT id, id_name, 1, CASE WHEN k IN ('u', 'd') THEN 1 ELSE 0 END, CASE WHEN k = 'u' THEN 1 ELSE 0 "
               u"END, CASE WHEN k = 'b' THEN 1 ELSE 0 END, CASE WHEN k = 'm' THEN 1 ELSE 0 END, CASE WHEN k IN ('u', "
               u"'d') THEN l ELSE 0 END FROM (SELECT id, id_name, %1 AS k, %2 AS l FROM help_meshwork_history WHERE "
               u"run_time >= %3 AND run_time < %4) r"_s.arg(run_kind, lost_echoes, lit(a), lit(b));
    };
    QStringList echoes;
    for (int e = 1; e <= 4; ++e)
        for (const auto& [a, b] : { std::pair(from, echo_first), std::pair(echo_last, to) })
            echoes << u"SELECT id, id_name, rtt%1 AS v FROM help_meshwork_history WHERE run_time >= %2 AND run_time < "
                      u"%3 AND rtt%1 IS NOT NULL AND in_maintenance = 0 AND behind_parent = 0 AND status IN ('通', "
                      u"'[通]', '不通')"_s.arg(e)
                        .arg(lit(a), lit(b));
    const auto place = [&](const char* p) {
        return sqlite ? u"CAST(%1 * (n - 1) AS INTEGER)"_s.arg(QString::fromLatin1(p))
                      : u"FLOOR(%1 * (n - 1))"_s.arg(QString::fromLatin1(p));
    };
    const auto sides = [&](const char* p, const char* tag) {
        return u"MIN(CASE WHEN upto > %1 THEN v END) AS lo%2, MIN(CASE WHEN upto > %1 + 1 THEN v END) AS hi%2"_s.arg(
          place(p), QString::fromLatin1(tag));
    };
    const auto value = [&](const char* p, const char* tag) {
        const QString at = u"%1 * (p.n - 1)"_s.arg(QString::fromLatin1(p));
        return u"p.lo%1 + (%2 - %3) * (COALESCE(p.hi%1, p.lo%1) - p.lo%1)"_s.arg(
          QString::fromLatin1(tag), at, QString(place(p)).replace(u"(n - 1)"_s, u"(p.n - 1)"_s));
    };
    return u"WITH parts AS ("_s + part("help_meshwork_hour", first_hour, first_day) + u" UNION ALL "_s +
           part("help_meshwork_day", first_day, last_day) + u" UNION ALL "_s +
           part("help_meshwork_hour", last_day, last_hour) + u" UNION ALL "_s + runs_of(from, first_hour) +
           u" UNION ALL "_s + runs_of(last_hour, to) +
           u"), counts AS (SELECT 0 AS w, id, id_name, SUM(runs) AS runs, SUM(measured) AS measured, SUM(reachable) "
           u"AS reachable, SUM(behind) AS behind, SUM(maint) AS maint, SUM(lost) AS lost FROM parts GROUP BY id, "
           u"id_name UNION ALL SELECT 1, '', '', SUM(runs), SUM(measured), SUM(reachable), SUM(behind), SUM(maint), "
           u"SUM(lost) FROM parts), hist AS (SELECT id, id_name, v, COUNT(*) AS c FROM ("_s +
           echoes.join(u" UNION ALL "_s) +
           u") e GROUP BY id, id_name, v UNION ALL SELECT id, id_name, rtt, SUM(echoes) FROM help_meshwork_day_rtt "
           u"WHERE day_start >= %1 AND day_start < %2 GROUP BY id, id_name, rtt), site_hist AS (SELECT id, id_name, v, "
           u"SUM(c) AS c FROM hist GROUP BY id, id_name, v), both_hist AS (SELECT 0 AS w, id, id_name, v, c FROM "
           u"site_hist UNION ALL SELECT 1, '', '', v, SUM(c) FROM site_hist GROUP BY v), cum AS (SELECT w, id, "
           u"id_name, v, SUM(c) OVER (PARTITION BY w, id, id_name ORDER BY v ROWS UNBOUNDED PRECEDING) AS upto, "
           u"SUM(c) OVER (PARTITION BY w, id, id_name) AS n FROM both_hist), pct AS (SELECT w, id, id_name, "_s.arg(
             lit(first_day), lit(last_day)) +
           sides("0.5", "50") + u", "_s + sides("0.95", "95") +
           u", MAX(n) AS n FROM cum GROUP BY w, id, id_name) SELECT c.w, c.id, c.id_name, c.runs, c.measured, "
           u"c.reachable, c.behind, c.maint, c.lost, "_s +
           value("0.5", "50") + u", "_s + value("0.95", "95") +
           u" FROM counts c LEFT JOIN pct p ON p.w = c.w AND p.id = c.id AND p.id_name = c.id_name ORDER BY c.w DESC, "
           u"c.id_name, c.id;"_s;
}

QDateTime last_run(transaction& t)
{
    const auto last = t.select_row(u"SELECT MAX(run_time) FROM help_meshwork_history"_s);
    return last && *last ? server_time_value((*last)->at(0)) : QDateTime();
}

// `vorden availability` of the whole network beside the hand-written statement in the engine's shell, as processes.
int measure_processes(const kept_data& k, const QDateTime& to)
{
    const QString shell = QStandardPaths::findExecutable(k.schema.isEmpty() ? u"sqlite3"_s : u"psql"_s);
    if (!k.schema.isEmpty()) {
        qputenv("PGHOST", k.params.host.toUtf8());
        qputenv("PGPORT", QByteArray::number(k.params.port));
        qputenv("PGUSER", k.params.user.toUtf8());
        qputenv("PGDATABASE", k.params.database.toUtf8());
        qputenv("PGOPTIONS", (u"-csearch_path="_s + k.schema).toUtf8());
    }
    int failed = 0;
    for (const int days : { 1, 30 }) {
        const QDateTime from = to.addDays(-days);
        const std::string ini = (k.folder + u"/vorden.ini"_s).toStdString();
        const run_figures ours = best_of_three_runs({ ZR_VORDEN,
                                                      "availability",
                                                      top_name.toStdString(),
                                                      "--subtree",
                                                      "--from",
                                                      from.toString(u"yyyy-MM-dd HH:mm:ss"_s).toStdString(),
                                                      "--to",
                                                      to.toString(u"yyyy-MM-dd HH:mm:ss"_s).toStdString(),
                                                      "--settings",
                                                      ini });
        const auto in_shell = [&](const std::string& sql) {
            return shell.isEmpty() ? run_figures{}
                   : k.schema.isEmpty()
                     ? best_of_three_runs(
                         { shell.toStdString(), "-readonly", (k.folder + u"/vorden.db"_s).toStdString(), sql })
                     : best_of_three_runs({ shell.toStdString(), "-X", "-A", "-t", "-q", "-c", sql });
        };
        const run_figures floor = in_shell(hand_written_same(from, to, k.schema.isEmpty()).toStdString());
        const run_figures simpler = in_shell(hand_written(from, to).toStdString());
        if (ours.status != 0) {
            std::printf("  vorden availability, whole network, %2d d: failed (status %d)\n", days, ours.status);
            failed = 1;
            continue;
        }
        std::printf("  vorden availability, whole network, %2d d %10.1f ms %8.1f MB\n",
                    days,
                    ours.ms,
                    double(ours.peak_kb) / 1024);
        if (floor.status != 0) {
            std::printf("  the hand-written statement in %s: not run\n", shell.isEmpty() ? "the shell" : "its shell");
            continue;
        }
        const double ratio = ours.ms / floor.ms;
        std::printf("  the hand-written statement in %-6s %2d d %10.1f ms %8.1f MB  %.2f x (goal <= 1000 ms, <= 2 x)\n",
                    k.schema.isEmpty() ? "sqlite3" : "psql",
                    days,
                    floor.ms,
                    double(floor.peak_kb) / 1024,
                    ratio);
        if (simpler.status == 0)
            std::printf("  %-43s %2d d %10.1f ms %8.1f MB  %.2f x (for reference)\n",
                        "the simpler: counts, one network histogram",
                        days,
                        simpler.ms,
                        double(simpler.peak_kb) / 1024,
                        ours.ms / simpler.ms);
        failed |= ours.ms > 1000 || ratio > 2;
    }
    return failed;
}

int measure(const QString& title, const connection_params& engine, long sites, long rows, bool written, bool fresh)
{
    std::printf("%s\n", qPrintable(title));
    const long runs = std::max(1L, rows / sites);
    const result<kept_data> k = kept_history(engine, sites, runs, written, fresh);
    if (!k) {
        std::fprintf(stderr, "%s\n", qPrintable(k.error()));
        return 1;
    }
    const connection_params& p = k->params;
    transaction t;
    if (!connect_or_say(t, p))
        return 1;
    std::printf("  %lld history rows of %ld sites\n", row_count(t, u"help_meshwork_history"_s), sites);
    const QDateTime now = last_run(t).addSecs(1);
    (void)t.rollback();
    int failed = measure_processes(*k, now);
    std::printf("  inside this process:\n");
    for (const int days : { 1, 7, 30 })
        for (const bool subtree : { false, true }) {
            const availability_query q{ subtree ? top_name : u"站点1"_s, subtree, now.addDays(-days), now, {} };
            long long runs_read = 0;
            const double ms = best_of_three([&](int) {
                const result<availability_report> r = read_availability(t, q, subtree);
                if (!r)
                    return fail(r.error());
                runs_read = r->total.runs;
                return ok_status();
            });
            const QByteArray what =
              u"%1, %2 d (%3 runs)"_s.arg(subtree ? u"the whole network, every site's line"_s : u"one site"_s)
                .arg(days)
                .arg(runs_read)
                .toUtf8();
            if (ms < 0)
                std::printf("  %-52s failed\n", what.constData());
            else
                std::printf("  %-52s %10.2f ms  (goal <= 1000 ms)\n", what.constData(), ms);
            failed |= ms < 0 || ms > 1000;
        }
    if (!fresh) {
        (void)t.disconnect();
        return failed;
    }
    // What the rollup adds to a run: a run of 5,000 sites stored with it, against the same rows inserted bare.
    std::vector<history_row> run;
    for (int i = 0; i < 5000; ++i)
        run.push_back({ u"大站%1"_s.arg(i),
                        u"10.9.%1.%2"_s.arg(i / 256).arg(i % 256),
                        { 1 + i % 7, 2 + i % 5, i % 13 ? std::optional<long long>(3) : std::nullopt, 1 },
                        { u"通"_s, u"好"_s, u"4"_s },
                        false,
                        u"a"_s });
    const double stored = best_of_three([&](int) { return store_history(t, run, std::nullopt); });
    const double bare = best_of_three([&](int) {
        for (const history_row& r : run)
            if (const auto done =
                  t.execute(u"INSERT INTO help_meshwork_history (run_time, id_name, id, rtt1, rtt2, "
                            u"rtt3, rtt4, status, probe) VALUES (%1, ?, ?, ?, ?, ?, ?, ?, ?)"_s.arg(
                              t.sql_dialect() == dialect::sqlite ? u"getdate()"_s : u"localtimestamp(0)"_s),
                            { r.id_name, r.id, 1, 2, 3, 1, r.grade.status, r.probe });
                !done)
                return fail(done.error());
        return t.commit();
    });
    std::printf("  %-52s %10.2f ms\n", "a run of 5,000 sites stored (store_history)", stored);
    std::printf("  %-52s %10.2f ms  (for reference)\n", "the same rows inserted bare", bare);
    std::printf("  %-52s %10.1f MB\n", "peak memory", double(peak_memory_kb()) / 1024);
    (void)t.disconnect();
    return failed;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addOption({ u"rows"_s, u"History rows (default 10000000)."_s, u"n"_s, u"10000000"_s });
    p.addOption({ u"sites"_s, u"Sites under the top one (default 5000)."_s, u"n"_s, u"5000"_s });
    p.addOption({ u"fresh"_s, u"Make the data anew, and time a run stored into it."_s });
    p.addOption({ u"sqlite-only"_s, u"Leave the PostgreSQL test server out."_s });
    p.addOption({ u"postgresql-only"_s, u"Leave SQLite out."_s });
    p.addOption({ u"written"_s, u"Also time the rollup's rows made by GROUP BY alone and written (slow)."_s });
    p.addOption({ u"statement"_s,
                  u"Print the whole network's statement of a dialect and end, to look at its plan."_s,
                  u"dialect"_s });
    p.addOption({ u"floor"_s,
                  u"Print the hand-written statement of the same figures of a dialect up to --to and end."_s,
                  u"dialect"_s });
    p.addOption({ u"to"_s, u"The end of the period --floor prints (default now)."_s, u"time"_s });
    p.addOption({ u"days"_s, u"The days of the period --statement prints (default 30)."_s, u"n"_s, u"30"_s });
    p.addHelpOption();
    p.process(app);
    if (p.isSet(u"statement"_s)) {
        // The whole network with every site's line over the last --days days (30 unless given), its values written
        // in where they stand.
        const QDateTime to = QDateTime::currentDateTime();
        const bound_sql st =
          availability_sql::figures(dialect_from_name(p.value(u"statement"_s)),
                                    { top_name, true, to.addDays(-p.value(u"days"_s).toInt()), to, {} },
                                    true);
        QString sql = st.sql;
        for (const QVariant& v : st.values)
            sql.replace(sql.indexOf(u'?'), 1, u"'"_s + v.toString() + u"'"_s);
        std::printf("%s\n", qPrintable(sql));
        return 0;
    }
    if (p.isSet(u"floor"_s)) {
        const QDateTime to = p.isSet(u"to"_s) ? QDateTime::fromString(p.value(u"to"_s), u"yyyy-MM-dd HH:mm:ss"_s)
                                              : QDateTime::currentDateTime();
        std::printf("%s\n",
                    qPrintable(hand_written_same(to.addDays(-p.value(u"days"_s).toInt()),
                                                 to,
                                                 dialect_from_name(p.value(u"floor"_s)) == dialect::sqlite)));
        return 0;
    }
    const long rows = p.value(u"rows"_s).toLong();
    const long sites = p.value(u"sites"_s).toLong();
    if (rows < 1 || sites < 1) {
        std::fprintf(stderr, "--rows and --sites must be at least 1\n");
        return 2;
    }
    // Data kept from an earlier run is not written to: a store into it is timed only on data made by this run.
    if (p.isSet(u"postgresql-only"_s)) {
        if (!have_test_server()) {
            std::fprintf(stderr, "no test server (eval \"$(scripts/pg-throwaway start DIR)\")\n");
            return 1;
        }
        return measure(
          u"PostgreSQL (QPSQL)"_s, server_schema({}), sites, rows, p.isSet(u"written"_s), p.isSet(u"fresh"_s));
    }
    return measure_on_each(
      u"bench_availability"_s, p.isSet(u"sqlite-only"_s), [&](const QString& title, const connection_params& at) {
          return measure(title, at, sites, rows, p.isSet(u"written"_s), p.isSet(u"fresh"_s));
      });
}
