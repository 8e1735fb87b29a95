// The availability figures at the size of a year of data: 10 M history rows of sites under one top site, each with
// a year of five-minute runs (one run in 97 down, one in 89 behind its parent, one in 101 in maintenance, round trips
// of 1 to 120 ms with a lost echo now and then, two probes), in a SQLite file and, with the PostgreSQL test server's
// environment, in a schema of their own, with the rollup the availability figures read made from them. Timed, each
// the best of three, with the data in the cache: one site and the top site's whole subtree over the last 24 hours,
// 7 days and 30 days, as the history window and `vorden availability` ask for them. Goal: each within 1 s. Before them
// the rollup is made as init-db makes it for a history kept without one, against the engine's own GROUP BY of the
// same runs (goal: within 2 x); after them a run of 5,000 sites stored into it.
// bin/availability_bench [--rows N] [--sqlite-only]

#include "app/database_init.h"
#include "bench/bench_common/bench_common.h"
#include "host/feature_registry.h"
#include "library/zura_riri.h"
#include "network/logic/availability.h"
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

// The engine's own GROUP BY over the whole history: the runs counted per site, probe and hour by kind, with their
// lost echoes, as the hours of the rollup count them. What the first making of the rollup is measured against; its
// time in seconds.
result<double> time_group_by(transaction& t)
{
    const dialect d = t.sql_dialect();
    const QString hour = d == dialect::sqlite ? u"substr(run_time, 1, 13)"_s : u"date_trunc('hour', run_time)"_s;
    const QString sql =
      u"SELECT COUNT(*) FROM (SELECT id, id_name, probe, %1, COUNT(*) AS runs, SUM(CASE WHEN status IN ('通', '[通]') "
      u"THEN 1 ELSE 0 END) AS reachable, SUM(CASE WHEN in_maintenance <> 0 THEN 1 ELSE 0 END) AS maint, SUM(CASE WHEN "
      u"rtt1 IS NULL THEN 1 ELSE 0 END + CASE WHEN rtt2 IS NULL THEN 1 ELSE 0 END + CASE WHEN rtt3 IS NULL THEN 1 ELSE "
      u"0 END + CASE WHEN rtt4 IS NULL THEN 1 ELSE 0 END) AS lost FROM help_meshwork_history GROUP BY id, id_name, "
      u"probe, %1) g"_s.arg(hour);
    QElapsedTimer timer;
    timer.start();
    const auto groups = t.select_row(sql);
    if (!groups)
        return result<double>::failure(groups.error());
    const double seconds = double(timer.elapsed()) / 1000;
    std::printf("  the engine's GROUP BY of the runs per site, probe and hour: %lld groups in %.1f s\n",
                *groups ? (*groups)->at(0).toLongLong() : 0LL,
                seconds);
    if (const status s = t.commit(); !s)
        return result<double>::failure(s.error());
    return success(seconds);
}

// The sites under the top one, then their runs, the indexes dropped while filling and made again by init-db.
status make_history(const connection_params& p, long sites)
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
        rows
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
    (void)t.disconnect();
    // The rollup of the runs, as init-db makes it after an upgrade.
    feature_registry features;
    register_library(features);
    QElapsedTimer made;
    made.start();
    if (status s = init_database(p, false, features.upgrades, [](const QString& line) {
            std::fprintf(stderr, "  %s\n", qPrintable(line));
        });
        !s)
        return s;
    const double making = double(made.elapsed()) / 1000;
    std::printf("  the rollup made by init-db in %.1f s: %.1f x the GROUP BY  (goal <= 2 x)\n", making, making / *group_by);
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

int measure(const QString& title, const connection_params& p, long rows)
{
    std::printf("%s\n", qPrintable(title));
    QElapsedTimer made;
    made.start();
    const long sites = std::max(1L, (rows + runs_a_year / 2) / runs_a_year);
    if (status s = init_database(p, false); !s || !(s = make_history(p, sites))) {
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
            if (const auto done = t.execute(u"INSERT INTO help_meshwork_history (run_time, id_name, id, rtt1, rtt2, "
                                            u"rtt3, rtt4, status, probe) VALUES (%1, ?, ?, ?, ?, ?, ?, ?, ?)"_s.arg(
                                              t.sql_dialect() == dialect::sqlite ? u"getdate()"_s
                                                                                 : u"localtimestamp(0)"_s),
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
    p.addOption(
      { u"statement"_s, u"Print the whole network's statement of a dialect and end, to look at its plan."_s, u"dialect"_s });
    p.addHelpOption();
    p.process(app);
    if (p.isSet(u"statement"_s)) {
        // The whole network over the last 30 days, its values written in where they stand.
        const QDateTime to = QDateTime::currentDateTime();
        const bound_sql st = availability_statement(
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
    return measure_on_each(u"bench_availability"_s,
                           p.isSet(u"sqlite-only"_s),
                           [&](const QString& title, const connection_params& at) { return measure(title, at, rows); });
}
