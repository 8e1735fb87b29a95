// The availability figures at the size of a year of data: 10 M history rows of sites under one top site, each with
// a year of five-minute runs (one run in 97 down, one in 89 behind its parent, one in 101 in maintenance, round trips
// of 1 to 120 ms with a lost echo now and then, two probes), in a SQLite file and, with the PostgreSQL test server's
// environment, in a schema of their own, with the rollup the availability figures read made from them. Timed, each
// the best of three, with the data in the cache: one site and the top site's whole subtree over the last 24 hours,
// 7 days and 30 days, as the history window and `vorden availability` ask for them. Goal: each within 1 s. Before them
// the rollup is made as init-db makes it for a history kept without one, against the engine's own GROUP BY of what
// the rollup holds over the same runs, read and thrown away (goal: within 2 x) and, with --written, against the same
// rows made by the engine's GROUP BY alone and written into tables of the rollup's shape (minutes at 10 M rows);
// after them a run of 5,000 sites stored into it.
// bin/availability_bench [--rows N] [--sqlite-only] [--written]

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
#include <QElapsedTimer>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace zr;
using namespace zr::bench;

namespace {

constexpr long runs_a_year = 365L * 24 * 12; // one run every five minutes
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
status make_history(const connection_params& p, long sites, bool written_reference)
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
        .arg(seconds_ago(d, u"(r.i - 1) * 300"_s),
             site_id(u"s.i"_s),
             down,
             series(d, sites, u"s"_s),
             series(d, runs_a_year, u"r"_s));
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

QDateTime server_now(transaction& t)
{
    const auto now = t.select_row(server_time_query(t.sql_dialect()));
    return now && *now ? server_time_value((*now)->at(0)) : QDateTime();
}

int measure(const QString& title, const connection_params& p, long rows, bool written_reference)
{
    std::printf("%s\n", qPrintable(title));
    QElapsedTimer made;
    made.start();
    const long sites = std::max(1L, (rows + runs_a_year / 2) / runs_a_year);
    if (status s = init_database(p, false); !s || !(s = make_history(p, sites, written_reference))) {
        std::fprintf(stderr, "%s\n", qPrintable(s.error()));
        return 1;
    }
    transaction t;
    if (!connect_or_say(t, p))
        return 1;
    std::printf("  %lld history rows of %ld sites, made in %.1f s\n",
                row_count(t, u"help_meshwork_history"_s),
                sites,
                double(made.elapsed()) / 1000);
    const QDateTime now = server_now(t).addSecs(1);
    int failed = 0;
    for (const int days : { 1, 7, 30 })
        for (const bool subtree : { false, true }) {
            const availability_query q{ subtree ? top_name : u"站点1"_s, subtree, now.addDays(-days), now, {} };
            long long runs = 0;
            const double ms = best_of_three([&](int) {
                const result<availability_report> r = read_availability(t, q, false);
                if (!r)
                    return fail(r.error());
                runs = r->total.runs;
                return ok_status();
            });
            const QByteArray what =
              u"%1, %2 d (%3 runs)"_s.arg(subtree ? u"the whole network's subtree"_s : u"one site"_s)
                .arg(days)
                .arg(runs)
                .toUtf8();
            if (ms < 0)
                std::printf("  %-52s failed\n", what.constData());
            else
                std::printf("  %-52s %10.2f ms  (goal <= 1000 ms)\n", what.constData(), ms);
            failed |= ms < 0 || ms > 1000;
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
    p.addOption({ u"sqlite-only"_s, u"Leave the PostgreSQL test server out."_s });
    p.addOption({ u"written"_s, u"Also time the rollup's rows made by GROUP BY alone and written (slow)."_s });
    p.addOption({ u"statement"_s,
                  u"Print the whole network's statement of a dialect and end, to look at its plan."_s,
                  u"dialect"_s });
    p.addHelpOption();
    p.process(app);
    if (p.isSet(u"statement"_s)) {
        // The whole network over the last 30 days, its values written in where they stand.
        const QDateTime to = QDateTime::currentDateTime();
        const bound_sql st = availability_sql::figures(
          dialect_from_name(p.value(u"statement"_s)), { top_name, true, to.addDays(-30), to, {} }, false);
        QString sql = st.sql;
        for (const QVariant& v : st.values)
            sql.replace(sql.indexOf(u'?'), 1, u"'"_s + v.toString() + u"'"_s);
        std::printf("%s\n", qPrintable(sql));
        return 0;
    }
    const long rows = p.value(u"rows"_s).toLong();
    if (rows < 1) {
        std::fprintf(stderr, "--rows must be at least 1\n");
        return 2;
    }
    return measure_on_each(
      u"bench_availability"_s, p.isSet(u"sqlite-only"_s), [&](const QString& title, const connection_params& at) {
          return measure(title, at, rows, p.isSet(u"written"_s));
      });
}
