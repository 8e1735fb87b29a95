// The network monitor's history and the catalogue's bin at the size of a year of data: 10 M history rows (sites with
// a year of five-minute runs, one site of 90 days, one of 50 runs) in a SQLite file and, with the PostgreSQL test
// server's environment, in a schema of their own. Timed, each the best of three, with the data in the cache:
// - the prune that every stored run starts with, with nothing old enough to delete, against its floor (the bare
//   DELETE with a literal cutoff), and with --without-index once more without the run_time index;
// - the history of the 90-day site (HistoryRuns = 50 runs shown) against the site that has only 50 runs;
// - a delete in the catalogue (which purges the bin first) with an empty bin and with 100 k entries in the bin.
// bin/history_bench [--rows N] [--bin N] [--sqlite-only] [--without-index]

#include "app/database_init.h"
#include "bench/bench_common/bench_common.h"
#include "catalogue/logic/commands/catalogue_checks.h"
#include "catalogue/logic/commands/catalogue_writes.h"
#include "catalogue/logic/journal_log.h"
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
constexpr long runs_in_90_days = 25923;      // 90 days of them, and the runs of the last quarter of an hour
constexpr int runs_shown = 50;               // HistoryRuns as shipped
constexpr int history_days = 400;            // longer than the history: the prune finds nothing
constexpr int trash_days = 30;               // longer than the bin's entries are old: the purge finds nothing
constexpr long catalogue_entries = 1000;

const QString ninety_day_id = u"10.2.0.1"_s, ninety_day_name = u"九十天站点"_s;
const QString fifty_run_id = u"10.2.0.2"_s, fifty_run_name = u"五十次站点"_s;

void print_time(const char* what, double ms)
{
    if (ms < 0)
        std::printf("  %-52s failed\n", what);
    else
        std::printf("  %-52s %10.2f ms\n", what, ms);
}

void print_ratio(const char* what, double ms, double base, const char* goal)
{
    if (ms < 0 || base <= 0)
        std::printf("  %-52s failed\n", what);
    else
        std::printf("  %-52s %10.2f ms  ratio %.2f  (%s)\n", what, ms, ms / base, goal);
}

// `sites` sites of `runs` runs each, one every five minutes back from now; the addresses and names from a prefix and
// the site's number (or the prefix alone for one site).
QString history_rows(dialect d, long sites, long runs, const QString& id, const QString& name)
{
    const QString site_id = sites == 1 ? u"'%1'"_s.arg(id) : u"'%1' || (s.i / 256) || '.' || (s.i % 256)"_s.arg(id);
    const QString site_name = sites == 1 ? u"'%1'"_s.arg(name) : u"'%1' || s.i"_s.arg(name);
    return u"INSERT INTO help_meshwork_history (run_time, id_name, id, rtt1, rtt2, rtt3, rtt4, status, quality, "
           u"score, behind_parent) SELECT %1, %2, %3, 1, 2, 3, 4, '通', '好', '4', 0 FROM %4 CROSS JOIN %5"_s.arg(
             seconds_ago(d, u"(r.i - 1) * 300"_s, false),
             site_name,
             site_id,
             series(d, sites, u"s"_s),
             series(d, runs, u"r"_s));
}

// The history filled with the site indexes dropped and made again by init-db afterwards, which is faster than
// keeping them up row by row; init-db running on the filled database is the upgrade of an existing one too.
status make_history(const connection_params& p, long rows)
{
    transaction t;
    t.params = p;
    if (t.connect() != 0)
        return fail(t.sqlerrtext);
    // The nearest number of whole sites.
    const long year_sites = std::max(0L, (rows - runs_in_90_days - runs_shown + runs_a_year / 2) / runs_a_year);
    QStringList fill{ u"DROP INDEX help_meshwork_history_site"_s, u"DROP INDEX help_meshwork_history_run_time"_s };
    if (year_sites > 0)
        fill << history_rows(p.sql_dialect, year_sites, runs_a_year, u"10.1."_s, u"站点"_s);
    fill << history_rows(p.sql_dialect, 1, runs_in_90_days, ninety_day_id, ninety_day_name)
         << history_rows(p.sql_dialect, 1, runs_shown, fifty_run_id, fifty_run_name);
    if (status s = run_all(t, fill); !s)
        return s;
    if (status s = t.disconnect(); !s)
        return s;
    if (status s = init_database(p, false); !s)
        return s;
    if (p.sql_dialect == dialect::postgresql && t.connect() == 0) // as autovacuum would have done by now
        return run_all(t, { u"ANALYZE help_meshwork_history"_s });
    return ok_status();
}

status make_catalogue(transaction& t)
{
    return run_all(
      t,
      { u"INSERT INTO sql_type (sql_id, parenid, sql_qx) VALUES ('\\root', '\\root', '文件夹'), ('F', '\\root', "
        u"'文件夹')"_s,
        u"INSERT INTO sql_type (sql_id, parenid, sql_qx, sql_user) SELECT 'Q' || n.i || '.查询设计', 'F', '查询', "
        u"'A001' FROM %1"_s.arg(series(t.sql_dialect(), catalogue_entries, u"n"_s)),
        u"INSERT INTO sql_stru (sql_id, seq, item_name, item_text) SELECT 'Q' || n.i || '.查询设计', 1, 'sql', "
        u"'select 1' FROM %1"_s.arg(series(t.sql_dialect(), catalogue_entries, u"n"_s)) });
}

// Young entries in the bin, each with a design row: none is old enough for the purge.
status fill_bin(transaction& t, long entries)
{
    const QString n = series(t.sql_dialect(), entries, u"n"_s);
    return run_all(
      t,
      { u"INSERT INTO sql_type_trash (trash_id, deleted_by, deleted_at, sql_id, parenid, sql_qx) SELECT 'bin' || n.i, "
        u"'A001', %1, 'B' || n.i || '.查询设计', 'F', '查询' FROM %2"_s.arg(
          seconds_ago(t.sql_dialect(), u"(n.i % 20) * 86400"_s, true), n),
        u"INSERT INTO sql_stru_trash (trash_id, sql_id, seq, item_name, item_text) SELECT 'bin' || n.i, 'B' || n.i "
        u"|| '.查询设计', 1, 'sql', 'select 1' FROM %1"_s.arg(n) });
}

// The catalogue's delete of a query entry as the command runs it: the lock and the checks, the bin's purge and copy,
// the rows and the log row, one commit.
status delete_one(transaction& t, const QString& entry)
{
    const command_record record{ u"A001"_s, u"delete"_s, trash_days };
    write_outcome o = check_catalogue(t, { entry_exists(entry), has_no_children(entry) });
    if (o.end == write_end::done)
        o = delete_entry(t, { .name = entry }, record);
    return o.end == write_end::done ? ok_status()
                                    : fail(u"the delete of %1 did not go through: %2"_s.arg(entry, o.error));
}

QString cutoff_literal(transaction& t)
{
    const auto now = t.select_row(server_time_query(t.sql_dialect()));
    const QDateTime at = now && *now ? server_time_value((*now)->at(0)).addDays(-history_days) : QDateTime();
    const QString text = u"'%1'"_s.arg(zone_free_time_text(at));
    return t.sql_dialect() == dialect::postgresql ? u"TIMESTAMP "_s + text : text;
}

int measure(const QString& title, const connection_params& p, long rows, long bin, bool without_index)
{
    std::printf("%s\n", qPrintable(title));
    QElapsedTimer made;
    made.start();
    if (status s = init_database(p, false); !s || !(s = make_history(p, rows))) {
        std::fprintf(stderr, "%s\n", qPrintable(s.error()));
        return 1;
    }
    transaction t;
    if (!connect_or_say(t, p))
        return 1;
    std::printf(
      "  %lld history rows, made in %.1f s\n", row_count(t, u"help_meshwork_history"_s), double(made.elapsed()) / 1000);

    (void)store_history(t, {}, history_days); // the index into the cache
    const double prune = best_of_three([&](int) { return store_history(t, {}, history_days); });
    const QString floor_statement = u"DELETE FROM help_meshwork_history WHERE run_time < "_s + cutoff_literal(t);
    const double floor = best_of_three([&](int) {
        const auto done = t.execute(floor_statement);
        return done ? t.commit() : fail(done.error());
    });
    print_time("prune floor: the bare DELETE", floor);
    print_ratio("prune, nothing to delete (store_history)", prune, floor, "goal <= 10 ms");

    auto history_of = [&](const QString& id, const QString& name) {
        return [&t, id, name](int) {
            const auto read = read_history(t, id, name, runs_shown);
            if (!read)
                return fail(read.error());
            return read->size() == size_t(runs_shown) ? ok_status() : fail(u"%1 gave too few runs"_s.arg(name));
        };
    };
    (void)best_of_three(history_of(ninety_day_id, ninety_day_name));
    const double fifty = best_of_three(history_of(fifty_run_id, fifty_run_name));
    const double ninety = best_of_three(history_of(ninety_day_id, ninety_day_name));
    print_time("history of a site of 50 runs", fifty);
    print_ratio("history of the 90-day site (25923 runs), 50 shown", ninety, fifty, "goal <= 2");

    // One run only: without the index SQLite calls getdate() once a row, which takes minutes at 10 M rows.
    if (without_index && t.execute(u"DROP INDEX help_meshwork_history_run_time"_s) && t.commit()) {
        QElapsedTimer clock;
        clock.start();
        const status s = store_history(t, {}, history_days);
        print_time("prune without the run_time index (one run)", s ? double(clock.nsecsElapsed()) / 1e6 : -1);
    }

    if (status s = make_catalogue(t); !s) {
        std::fprintf(stderr, "%s\n", qPrintable(s.error()));
        return 1;
    }
    (void)delete_one(t, u"Q1000.查询设计"_s);
    const double empty = best_of_three([&](int i) { return delete_one(t, u"Q%1.查询设计"_s.arg(i + 1)); });
    if (status s = fill_bin(t, bin); !s) {
        std::fprintf(stderr, "%s\n", qPrintable(s.error()));
        return 1;
    }
    (void)delete_one(t, u"Q999.查询设计"_s);
    const double full = best_of_three([&](int i) { return delete_one(t, u"Q%1.查询设计"_s.arg(i + 11)); });
    print_time("delete, the bin empty", empty);
    const QByteArray full_title = u"delete, %1 entries in the bin"_s.arg(bin).toUtf8();
    print_ratio(full_title.constData(), full, empty, "goal <= 2");
    std::printf("  %-52s %10.1f MB\n", "peak memory", double(peak_memory_kb()) / 1024);
    (void)t.disconnect();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addOption({ u"rows"_s, u"History rows (default 10000000)."_s, u"n"_s, u"10000000"_s });
    p.addOption({ u"bin"_s, u"Entries in the bin for the second delete (default 100000)."_s, u"n"_s, u"100000"_s });
    p.addOption({ u"sqlite-only"_s, u"Leave the PostgreSQL test server out."_s });
    p.addOption({ u"without-index"_s, u"Also time one prune without the run_time index."_s });
    p.addHelpOption();
    p.process(app);
    const long rows = p.value(u"rows"_s).toLong(), bin = p.value(u"bin"_s).toLong();
    if (rows < runs_in_90_days + runs_shown || bin < 1) {
        std::fprintf(stderr, "--rows must be at least %ld and --bin at least 1\n", runs_in_90_days + runs_shown);
        return 2;
    }
    const bool without_index = p.isSet(u"without-index"_s);
    return measure_on_each(
      u"bench_history"_s, p.isSet(u"sqlite-only"_s), [&](const QString& title, const connection_params& at) {
          return measure(title, at, rows, bin, without_index);
      });
}
