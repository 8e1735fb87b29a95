// The history of the runs: which sites are unreachable through their parent, what a run appends, how the retention
// prunes, and that a store that fails leaves nothing behind, on a SQLite file and on the PostgreSQL test server.
#include "network/logic/history_rollup.h"
#include "network/logic/history_statements.h"
#include "network/logic/meshwork_history.h"
#include "network/logic/monitor_status.h"
#include "platform/core/sql_dialect.h"
#include "tests/support/query_plan.h"
#include "tests/support/schema_scripts.h"
#include "tests/support/seeds.h"
#include "tests/support/test_databases.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

const QString down = u"不通"_s;
const QString up = u"通"_s;

// Each site is given as its name, its parent's name and its status, and the marks come back in the
// order of the sites.
TEST(behind_parent_marks, only_an_unreachable_site_under_an_unreachable_parent_of_the_same_run)
{
    struct mark_case
    {
        const char* what;
        std::vector<run_site> sites;
        std::vector<bool> marks;
    };
    // A site is marked when a row of the same run bears its parent's name and both are down. 城区
    // itself stays unmarked because its parent, top, has no row. The parent 东城x differs from 东城 by
    // one letter and must not match it, and a site that names itself as its parent is not behind
    // itself.
    const mark_case cases[] = {
        { "parent and child down", { { u"城区"_s, u"top"_s, down }, { u"东城"_s, u"城区"_s, down } }, { false, true } },
        { "parent up, child down", { { u"城区"_s, u"top"_s, up }, { u"东城"_s, u"城区"_s, down } }, { false, false } },
        { "parent down, child up", { { u"城区"_s, u"top"_s, down }, { u"东城"_s, u"城区"_s, up } }, { false, false } },
        { "parent not in the run",
          { { u"东城"_s, u"城区"_s, down }, { u"西城"_s, u"城区"_s, down } },
          { false, false } },
        { "a sibling is no parent",
          { { u"城区"_s, u"top"_s, down }, { u"东城"_s, u"城区"_s, down }, { u"西城"_s, u"东城x"_s, down } },
          { false, true, false } },
        { "a site named as its own parent", { { u"环"_s, u"环"_s, down } }, { false } },
    };
    for (const mark_case& c : cases)
        EXPECT_EQ(behind_parent_marks(c.sites), c.marks) << c.what;
}

// The history table, and the maintenance periods a store reads, as the schema script of the dialect makes them.
// The history's tables, and the sites' table that the events of a run read their parents from.
QStringList history_schema(dialect d)
{
    return test_db::schema_statements(d, { u"help_meshwork ("_s, u"help_meshwork_"_s });
}

class history_store : public ::testing::TestWithParam<dialect>
{
protected:
    void SetUp() override
    {
        db = GetParam() == dialect::sqlite ? test_db::sqlite_database() : test_db::postgresql_database();
        ZR_NEED_DATABASE(db);
        t.params = db->params;
        ASSERT_EQ(t.connect(), 0) << t.sqlerrtext.toStdString();
        const QStringList schema = history_schema(GetParam());
        // With the sites, the rollup's record (and on PostgreSQL the lock its first row is written under), and the
        // events, their acknowledgements and their state with the indexes of the events, and the sites' index by
        // parent.
        ASSERT_EQ(schema.size(), GetParam() == dialect::sqlite ? 21 : 22);
        for (int twice = 0; twice < 2; ++twice) // the script is safe to run again
            for (const QString& s : schema)
                ASSERT_TRUE(t.execute(s)) << s.toStdString();
        ASSERT_TRUE(t.commit());
    }

    // The database's own clock, so that the ages given to seeded runs do not depend on the clock
    // or zone of the test machine. A failed query gives an invalid time, which tests can check
    // before they build on it.
    QDateTime server_now()
    {
        const auto now = t.select_row(server_time_query(t.sql_dialect()));
        return now && *now ? server_time_value((*now)->at(0)) : QDateTime();
    }

    long long rows()
    {
        return t.select_row(u"SELECT count(*) FROM help_meshwork_history"_s)->value().at(0).toLongLong();
    }

    // Stores one run at a chosen time and commits it, so a store that rolls back later cannot
    // remove it. Tests that need to tell runs apart put a run's number in rtt1.
    void insert_at(const QDateTime& when, const QString& id, const QString& id_name = u"old"_s, int rtt1 = 0)
    {
        ASSERT_TRUE(test::seed_old_run(t, zone_free_time_text(when), id, id_name, rtt1));
        ASSERT_TRUE(t.commit());
    }

    std::unique_ptr<test_db::test_database> db;
    transaction t;
};

TEST_P(history_store, a_run_is_appended_with_its_round_trips_and_read_back_oldest_first)
{
    const std::vector<history_row> run = {
        { u"城区分局"_s,
          u"127.0.0.2"_s,
          { 1, 2, std::nullopt, 4 },
          { u"[通]"_s, u"极差"_s, QString() },
          false,
          {},
          false,
          1.5 },
        { u"东城税务所"_s,
          u"127.0.0.3"_s,
          { std::nullopt, std::nullopt, std::nullopt, std::nullopt },
          { down, {}, {} },
          true,
          {} },
        { u"西城税务所"_s, u"127.0.0.4"_s, {}, { u"未测"_s, {}, {} }, false, {} },
    };
    // Both stores are done, in this order, before the first result is looked at, because the
    // braced list is built in full first. The three rows of the first and the single row of the
    // second make the 4 counted below.
    for (const auto& stored : { store_history(t, run, 90), store_history(t, { run[0] }, 90) })
        ASSERT_TRUE(stored) << stored.error().toStdString();
    EXPECT_EQ(rows(), 4);
    const auto read = read_history(t, u"127.0.0.2"_s, u"城区分局"_s, 10);
    ASSERT_TRUE(read) << read.error().toStdString();
    ASSERT_EQ(read->size(), 2u);
    const history_run& h = read->front();
    // The lost third echo comes back as an empty value in its own place, so the fourth reply does
    // not move up.
    EXPECT_EQ(h.round_trips, (std::vector<std::optional<long long>>{ 1, 2, std::nullopt, 4 }));
    EXPECT_EQ(h.grade, (ping_grade{ u"[通]"_s, u"极差"_s, QString() }));
    EXPECT_FALSE(h.behind_parent);
    EXPECT_EQ(h.jitter, 1.5);
    EXPECT_LE(qAbs(h.run_time.secsTo(server_now())), 60);
    const auto behind = read_history(t, u"127.0.0.3"_s, u"东城税务所"_s, 10);
    ASSERT_TRUE(behind && behind->size() == 1u);
    EXPECT_TRUE(behind->front().behind_parent);
    // A site that lost every echo still reads as four empty values, not as an empty list, and a
    // row stored without a jitter reads back without one.
    EXPECT_EQ(behind->front().round_trips, std::vector<std::optional<long long>>(4, std::nullopt));
    EXPECT_EQ(behind->front().jitter, std::nullopt);
    const auto limited = read_history(t, u"127.0.0.2"_s, u"城区分局"_s, 1);
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->size(), 1u);
}

TEST_P(history_store, a_site_with_more_runs_than_shown_gives_its_newest_runs_oldest_first)
{
    // The seven runs lie ten days back and one minute apart, so their order by time is the order
    // of their numbers, while the order of the inserts is mixed.
    const QDateTime now = server_now();
    ASSERT_TRUE(now.isValid());
    // Stored out of order, the run's number in rtt1; the same address under another name and another address under
    // the same name, both newer than every run of the site, must not take a place among its runs.
    for (int run : { 3, 7, 1, 5, 2, 6, 4 })
        insert_at(now.addDays(-10).addSecs(run * 60), u"10.0.0.1"_s, u"城区分局"_s, run);
    insert_at(now, u"10.0.0.1"_s, u"东城税务所"_s, 99);
    insert_at(now, u"10.0.0.2"_s, u"城区分局"_s, 98);
    struct shown_case
    {
        int runs;
        std::vector<long long> shown;
    };
    // A limit of 5 must drop the oldest runs, 1 and 2, and still give the rest oldest first.
    // Taking the first five in ascending order would wrongly show 1 to 5. A limit above the seven
    // stored gives all of them, and a limit of 0 gives none.
    const shown_case cases[] = { { 5, { 3, 4, 5, 6, 7 } },
                                 { 1, { 7 } },
                                 { 7, { 1, 2, 3, 4, 5, 6, 7 } },
                                 { 50, { 1, 2, 3, 4, 5, 6, 7 } },
                                 { 0, {} } };
    for (const shown_case& c : cases) {
        const auto read = read_history(t, u"10.0.0.1"_s, u"城区分局"_s, c.runs);
        ASSERT_TRUE(read) << read.error().toStdString();
        std::vector<long long> shown;
        for (const history_run& h : *read)
            shown.push_back(h.round_trips.at(0).value_or(-1));
        EXPECT_EQ(shown, c.shown) << c.runs << " runs";
    }
}

TEST_P(history_store, storing_prunes_what_is_older_than_the_retention)
{
    const QDateTime now = server_now();
    ASSERT_TRUE(now.isValid());
    // With 30 days of retention, the runs of 400 and 31 days go and the one of 29 days stays. The
    // full day on either side of the limit keeps the moment of the test from deciding the outcome.
    insert_at(now.addDays(-400), u"10.0.0.1"_s);
    insert_at(now.addDays(-31), u"10.0.0.2"_s);
    insert_at(now.addDays(-29), u"10.0.0.3"_s);
    // No separate prune is called: storing this one run is what removes the old ones, and its own
    // row must survive.
    ASSERT_TRUE(
      store_history(t, { { u"a"_s, u"10.0.0.9"_s, { 1, 1, 1, 1 }, { up, u"好"_s, u"4"_s }, false, {} } }, 30));
    const auto kept = t.select(u"SELECT id FROM help_meshwork_history ORDER BY id"_s);
    ASSERT_TRUE(kept);
    QStringList ids;
    for (const row_values& v : *kept)
        ids << v.at(0).toString();
    EXPECT_EQ(ids, (QStringList{ u"10.0.0.3"_s, u"10.0.0.9"_s }));
}

// Every run prunes before it stores: with a year of runs, a prune that read the whole history would cost every run.
TEST_P(history_store, each_probe_reads_its_own_newest_runs_and_all_read_every_run)
{
    const QDateTime now = server_now();
    ASSERT_TRUE(now.isValid());
    // The run's number in rtt1: 0 stored before runs named their probe, then the two probes by turns; another site's
    // probe must not be offered for this one.
    auto insert = [&](int run, const QVariant& probe, const QString& id) {
        // Written with plain SQL so that the probe column can hold a true null, as the runs
        // without a probe have.
        ASSERT_TRUE(t.execute(u"INSERT INTO help_meshwork_history (run_time, id_name, id, rtt1, status, probe) "
                              "VALUES (?, '城区分局', ?, ?, '通', ?)"_s,
                              { zone_free_time_text(now.addDays(-1).addSecs(run * 60)), id, run, probe }));
    };
    // A null that still carries the string type, bound as the probe of run 0.
    insert(0, QVariant(QMetaType(QMetaType::QString)), u"10.0.0.1"_s);
    for (int run = 1; run <= 6; ++run)
        insert(run, run % 2 ? u"probe-north"_s : u"probe-south"_s, u"10.0.0.1"_s);
    insert(7, u"probe-east"_s, u"10.0.0.2"_s);
    ASSERT_TRUE(t.commit());
    struct probe_case
    {
        std::optional<QString> probe;
        int runs;
        std::vector<long long> shown;
    };
    // Odd runs belong to probe-north and even ones to probe-south. The limit counts runs of the
    // chosen probe: two of probe-north are 3 and 5, not whichever of its runs fall among the
    // newest two. With no probe given, run 0 is included as well. probe-east has runs at another
    // address only, so it gives nothing here.
    const probe_case cases[] = {
        { u"probe-north"_s, 2, { 3, 5 } }, { u"probe-south"_s, 5, { 2, 4, 6 } },
        { std::nullopt, 3, { 4, 5, 6 } },  { std::nullopt, 10, { 0, 1, 2, 3, 4, 5, 6 } },
        { u"probe-east"_s, 10, {} },
    };
    for (const probe_case& c : cases) {
        const auto read = read_history(t, u"10.0.0.1"_s, u"城区分局"_s, c.runs, c.probe);
        ASSERT_TRUE(read) << read.error().toStdString();
        std::vector<long long> shown;
        for (const history_run& h : *read) {
            shown.push_back(h.round_trips.at(0).value_or(-1));
            const long long run = shown.back();
            // A null probe reads back as an empty string.
            EXPECT_EQ(h.probe, run == 0 ? QString() : run % 2 ? u"probe-north"_s : u"probe-south"_s) << run;
        }
        EXPECT_EQ(shown, c.shown) << c.probe.value_or(u"all"_s).toStdString() << ", " << c.runs << " runs";
    }
    // Neither the null of run 0 nor the probe of the other site may appear among the names.
    const auto probes = read_history_probes(t, u"10.0.0.1"_s, u"城区分局"_s);
    ASSERT_TRUE(probes) << probes.error().toStdString();
    EXPECT_EQ(*probes, (QStringList{ u"probe-north"_s, u"probe-south"_s }));
}

TEST_P(history_store, a_stored_run_names_its_probe)
{
    const ping_grade answered{ up, u"好"_s, u"4"_s };
    ASSERT_TRUE(store_history(t,
                              { { u"a"_s, u"10.0.0.8"_s, { 1, 1, 1, 1 }, answered, false, u"北区机房"_s },
                                { u"b"_s, u"10.0.0.9"_s, { 1, 1, 1, 1 }, answered, false, {} } },
                              90));
    const auto stored = t.select(u"SELECT probe FROM help_meshwork_history ORDER BY id"_s);
    ASSERT_TRUE(stored) << stored.error().toStdString();
    ASSERT_EQ(stored->size(), 2u);
    EXPECT_EQ(stored->at(0).at(0).toString(), u"北区机房"_s);
    // An empty probe is stored as null, not as an empty text, so runs without a probe have one
    // form in the table.
    EXPECT_TRUE(stored->at(1).at(0).isNull());
}

TEST_P(history_store, the_prune_finds_the_old_runs_and_their_rollup_through_indexes)
{
    for (const prune_statement& p : history_prune_statements(GetParam(), server_now()))
        EXPECT_TRUE(test_db::served_by_index(t, p.sql, u"'2026-01-01 00:00:00'"_s, p.index)) << p.sql.toStdString();
}

// A site's runs are read newest first from its index and stop at the runs shown, of one probe or of all.
TEST_P(history_store, the_read_takes_a_sites_newest_runs_through_its_index)
{
    for (const bool one_probe : { false, true }) {
        const QString read =
          history_sql::newest_runs(GetParam(), {}, {}, 50, one_probe ? std::optional(u"a"_s) : std::nullopt).sql;
        EXPECT_TRUE(read.endsWith(u" LIMIT 50"_s)) << read.toStdString();
        EXPECT_TRUE(test_db::served_by_index(t, read, u"'10.0.0.1'"_s, u"help_meshwork_history_site"_s));
    }
}

TEST_P(history_store, a_store_that_fails_leaves_the_history_as_it_was)
{
    const QDateTime now = server_now();
    // A run old enough for the 90-day prune. If it is still there at the end, the prune was undone
    // together with the inserts.
    insert_at(now.addDays(-400), u"10.0.0.1"_s);
    // The second row's address is longer than the column takes on the server; on SQLite a check refuses it.
    if (GetParam() == dialect::sqlite) {
        // SQLite does not enforce the declared length of a text column, so a trigger refuses the
        // row there. It is committed on its own, outside the transaction of the store that is
        // going to fail.
        ASSERT_TRUE(t.execute(u"CREATE TRIGGER refuse BEFORE INSERT ON help_meshwork_history WHEN NEW.id = 'bad' "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s));
        ASSERT_TRUE(t.commit());
    }
    const QString bad = GetParam() == dialect::sqlite ? u"bad"_s : QString(30, u'9');
    // The good row comes first, so that there is something to undo when the second is refused.
    const status stored = store_history(t,
                                        { { u"a"_s, u"10.0.0.9"_s, { 1, 1, 1, 1 }, { up, u"好"_s, u"4"_s }, false, {} },
                                          { u"b"_s, bad, { 1, 1, 1, 1 }, { up, u"好"_s, u"4"_s }, false, {} } },
                                        90);
    EXPECT_FALSE(stored);
    EXPECT_FALSE(stored.error().isEmpty());
    EXPECT_EQ(rows(), 1); // neither the prune nor the first row stayed
}

TEST_P(history_store, a_missing_table_is_a_failure_with_the_database_text)
{
    // Dropping the table makes the store fail in the database itself. The error must name the
    // table, so the database's text has to reach the caller.
    ASSERT_TRUE(t.execute(u"DROP TABLE help_meshwork_history"_s));
    ASSERT_TRUE(t.commit());
    const status stored = store_history(t, { { u"a"_s, u"10.0.0.9"_s, {}, { u"未测"_s, {}, {} }, false, {} } }, 90);
    EXPECT_FALSE(stored);
    EXPECT_TRUE(stored.error().contains(u"help_meshwork_history"_s)) << stored.error().toStdString();
}

INSTANTIATE_TEST_SUITE_P(sqlite, history_store, ::testing::Values(dialect::sqlite));
INSTANTIATE_TEST_SUITE_P(postgresql, history_store, ::testing::Values(dialect::postgresql));

} // namespace
} // namespace zr
