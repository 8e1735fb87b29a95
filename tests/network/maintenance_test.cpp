// Maintenance periods: setting, listing and ending them, which runs they cover through the site tree, the runs stored
// marked, and the periods that end when their site comes back, on a SQLite file and on the PostgreSQL test server.
#include "network/logic/maintenance.h"
#include "network/logic/meshwork_history.h"
#include "network/logic/monitor_status.h"
#include "platform/core/sql_dialect.h"
#include "tests/support/schema_scripts.h"
#include "tests/support/test_databases.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

// Exercises the maintenance periods against a real schema and compares what the functions return
// with what the tables then hold. The fixture builds a small site tree on the dialect under test,
// and its helpers set a period, store a run with chosen statuses and count rows, so a database
// test reads as set, run, check. Tests and helpers share the fixture's one transaction, and SetUp
// makes a new database for each test. The duration parser and the monitor's verdict need no
// database and are tested outside the fixture.
const QString net = u"临澜市地方税务局"_s;

TEST(maintenance_duration, whole_minutes_hours_or_days_up_to_a_year)
{
    // Accepted texts are a whole number and one lower-case unit: 90m gives 90 * 60 = 5400. 366d is
    // the longest one taken, and 367d already gives no value, as do zero, a sign, a fraction, a
    // missing part or two units together.
    const std::pair<const char*, std::optional<long long>> cases[] = {
        { "90m", 5400 }, { "2h", 7200 }, { "1d", 86400 }, { "366d", 366LL * 86400 },
        { "367d", {} },  { "0h", {} },   { "2", {} },     { "h", {} },
        { "-2h", {} },   { "1.5h", {} }, { "2H", {} },    { "2h30m", {} },
    };
    for (const auto& [text, seconds] : cases)
        EXPECT_EQ(duration_seconds(QString::fromUtf8(text)), seconds) << text;
}

// The sites' tables as the schema script of the dialect makes them.
QStringList site_schema(dialect d)
{
    // The name takes in the history and maintenance tables as well, which the tests query
    // directly.
    return test_db::schema_statements(d, { u"help_meshwork"_s });
}

// Sets the status alone; quality and score stay empty, which is enough for tests that look at
// reachability.
ping_grade grade(const char* status)
{
    return { QString::fromUtf8(status), {}, {} };
}

class maintenance : public ::testing::TestWithParam<dialect>
{
protected:
    void SetUp() override
    {
        // The PostgreSQL database may be missing, so the macro has to come before the first use of
        // db.
        db = GetParam() == dialect::sqlite ? test_db::sqlite_database() : test_db::postgresql_database();
        ZR_NEED_DATABASE(db);
        t.params = db->params;
        ASSERT_EQ(t.connect(), 0) << t.sqlerrtext.toStdString();
        for (int twice = 0; twice < 2; ++twice) // the script is safe to run again
            for (const QString& s : site_schema(GetParam()))
                ASSERT_TRUE(t.execute(s)) << s.toStdString();
        // 局 at the top, 分局 under it, 所 under 分局; 旁 beside 分局; a site of another network with 所's name.
        const QString sites[][3] = { { u"10.0.0.1"_s, u"局"_s, u"\\root"_s },
                                     { u"10.0.0.2"_s, u"分局"_s, u"局"_s },
                                     { u"10.0.0.3"_s, u"所"_s, u"分局"_s },
                                     { u"10.0.0.4"_s, u"旁"_s, u"局"_s } };
        // The tree is linked by name: parent_name holds the id_name of the site above, not its
        // address.
        for (const auto& s : sites)
            ASSERT_TRUE(t.execute(u"INSERT INTO help_meshwork (meshwork_type, id, id_name, parent_name) VALUES "
                                  "(?, ?, ?, ?)"_s,
                                  { net, s[0], s[1], s[2] }));
        ASSERT_TRUE(t.execute(u"INSERT INTO help_meshwork (meshwork_type, id, id_name, parent_name) VALUES "
                              "('测试网络', '10.0.0.9', '所', '\\root')"_s));
        // Committed here so that a rollback during a test cannot take the sites away.
        ASSERT_TRUE(t.commit());
    }

    // Gives the new period's key. A refusal is recorded as a failure and gives -1, and the test
    // goes on. Without other arguments the period lasts two hours and ends by hand or by time.
    long long set(const QString& id, bool subtree, bool auto_end = false, long long seconds = 7200)
    {
        maintenance_request r;
        r.id = id;
        r.subtree = subtree;
        r.seconds = seconds;
        r.reason = u"换交换机"_s;
        r.set_by = u"A002"_s;
        r.auto_end = auto_end;
        const result<long long> key = set_maintenance(t, r);
        EXPECT_TRUE(key) << key.error().toStdString();
        return key ? *key : -1;
    }

    // One run over every site: the marks its rows were stored with.
    std::vector<bool> run(const std::vector<const char*>& statuses)
    {
        // Addresses, names, statuses and returned marks share one order: 局, 分局, 所, 旁. At most four
        // statuses may be passed, since they index these arrays.
        const QString ids[] = { u"10.0.0.1"_s, u"10.0.0.2"_s, u"10.0.0.3"_s, u"10.0.0.4"_s };
        const QString names[] = { u"局"_s, u"分局"_s, u"所"_s, u"旁"_s };
        std::vector<history_row> rows;
        for (size_t i = 0; i < statuses.size(); ++i)
            rows.push_back({ names[i], ids[i], {}, grade(statuses[i]), false, {}, false });
        std::vector<bool> marks;
        // No retention is given here; the marks come back through the last argument, one for each
        // row.
        const status stored = store_history(t, rows, std::nullopt, &marks);
        EXPECT_TRUE(stored) << stored.error().toStdString();
        return marks;
    }

    // A failed query or a missing row gives -1, which no real count can equal.
    long long count(const QString& sql)
    {
        const auto row = t.select_row(sql);
        return row && *row ? (*row)->at(0).toLongLong() : -1;
    }

    // Declared before the transaction, so that the transaction is destroyed first, while its
    // database is still there.
    std::unique_ptr<test_db::test_database> db;
    transaction t;
};

TEST_P(maintenance, a_period_is_set_from_the_server_now_listed_and_ended)
{
    // Read before the period is set, so its start can be compared with the server's clock instead
    // of the client's.
    const result<QDateTime> now = maintenance_now(t);
    ASSERT_TRUE(now) << now.error().toStdString();
    const long long key = set(u"10.0.0.2"_s, true, true);
    const auto listed = current_maintenance(t);
    ASSERT_TRUE(listed) << listed.error().toStdString();
    ASSERT_EQ(listed->size(), 1u);
    const maintenance_period& p = listed->front();
    EXPECT_EQ(p.maint_id, key);
    EXPECT_EQ(p.id_name, u"分局"_s);
    EXPECT_TRUE(p.subtree && p.auto_end);
    EXPECT_EQ(p.reason, u"换交换机"_s);
    EXPECT_EQ(p.set_by, u"A002"_s);
    // The minute allows for the time between the two statements; the length below must be exact,
    // as the end is counted from the start.
    EXPECT_LE(qAbs(now->secsTo(p.starts_at)), 60);
    EXPECT_EQ(p.starts_at.secsTo(p.ends_at), 7200);
    EXPECT_FALSE(p.ended_at);

    // Two things are checked: the call worked, and it found a period to end.
    const result<bool> ended = end_maintenance_period(t, key);
    ASSERT_TRUE(ended && *ended);
    EXPECT_TRUE(current_maintenance(t)->empty());
    EXPECT_FALSE(*end_maintenance_period(t, key)); // an ended period is not ended again
    // Ending by address gives the number of periods ended, here none, since the site's one period
    // is already over.
    EXPECT_EQ(*end_site_maintenance(t, u"10.0.0.2"_s), 0);
}

TEST_P(maintenance, a_period_that_cannot_be_is_refused_and_nothing_is_stored)
{
    maintenance_request r;
    r.id = u"10.0.0.2"_s;
    r.seconds = 3600;
    struct refusal
    {
        const char* what;
        maintenance_request request;
    };
    // Each copy of a valid one-hour request gets one fault, so a refusal can be put down to that
    // fault.
    maintenance_request unknown = r, other_network = r, too_long = r, past = r, no_end = r;
    unknown.id = u"10.9.9.9"_s;
    other_network.id = u"10.0.0.9"_s;
    too_long.reason = QString(128, u'维'); // 256 GBK bytes
    past.seconds.reset();
    // With the seconds cleared, this time is the request's only end, a minute before the server's
    // now.
    past.until = maintenance_now(t)->addSecs(-60);
    no_end.seconds.reset();
    const refusal cases[] = { { "no such site", unknown },
                              { "a site of another network", other_network },
                              { "a reason too long", too_long },
                              { "an end already past", past },
                              { "no end", no_end } };
    for (const refusal& c : cases) {
        const result<long long> key = set_maintenance(t, c.request);
        EXPECT_FALSE(key) << c.what;
        // The error may be read only when there is no value.
        if (!key) {
            EXPECT_FALSE(key.error().isEmpty()) << c.what;
        }
    }
    EXPECT_EQ(count(u"SELECT count(*) FROM help_meshwork_maintenance"_s), 0);
}

TEST_P(maintenance, a_period_covers_its_site_and_with_its_subtree_every_site_below)
{
    struct cover_case
    {
        const char* what;
        QString id;
        bool subtree;
        std::vector<bool> marks; // 局, 分局, 所, 旁
    };
    const cover_case cases[] = {
        { "the site alone", u"10.0.0.2"_s, false, { false, true, false, false } },
        { "the site and its subtree", u"10.0.0.2"_s, true, { false, true, true, false } },
        { "the top and all below", u"10.0.0.1"_s, true, { true, true, true, true } },
        { "a leaf with its (empty) subtree", u"10.0.0.3"_s, true, { false, false, true, false } },
    };
    for (const cover_case& c : cases) {
        const long long key = set(c.id, c.subtree);
        EXPECT_EQ(run({ "通", "通", "不通", "通" }), c.marks) << c.what;
        // Ended before the next case, or the periods would overlap and their marks add up.
        ASSERT_TRUE(*end_maintenance_period(t, key));
    }
    EXPECT_EQ(run({ "通", "通", "不通", "通" }), std::vector<bool>(4, false)) << "every period ended";
    // The rows keep their marks: 5 runs of 4 sites, 1 + 2 + 4 + 1 of them marked.
    EXPECT_EQ(count(u"SELECT count(*) FROM help_meshwork_history WHERE in_maintenance = 1"_s), 8);
    // Ten is more than the five stored runs, so none is cut off.
    const auto read = read_history(t, u"10.0.0.3"_s, u"所"_s, 10);
    ASSERT_TRUE(read) << read.error().toStdString();
    std::vector<bool> shown;
    for (const history_run& h : *read)
        shown.push_back(h.in_maintenance);
    // Oldest first: 所 is not covered by 分局 alone, then it is covered through 分局, through 局 and by
    // itself, and the last run had no period.
    EXPECT_EQ(shown, (std::vector<bool>{ false, true, true, true, false }));
}

TEST_P(maintenance, an_auto_ending_period_ends_at_the_first_run_that_finds_its_site_back)
{
    const long long automatic = set(u"10.0.0.2"_s, true, true);
    const long long by_hand = set(u"10.0.0.4"_s, false, false);
    // True once the period with this key has an end recorded; the key makes the count 0 or 1.
    auto ended = [&](long long key) {
        return count(u"SELECT count(*) FROM help_meshwork_maintenance WHERE ended_at IS NOT NULL AND maint_id = "_s +
                     QString::number(key)) == 1;
    };
    // Still reachable when the work has not begun: the period goes on.
    EXPECT_EQ(run({ "通", "通", "通", "通" }), (std::vector<bool>{ false, true, true, true }));
    EXPECT_FALSE(ended(automatic));
    // The first run that finds 分局 down; from here on an answer from it counts as a recovery.
    EXPECT_EQ(run({ "通", "不通", "不通", "不通" }), (std::vector<bool>{ false, true, true, true }));
    EXPECT_FALSE(ended(automatic));
    // Back: this run is still marked, and the period ends with it; one ended by hand only is left alone.
    EXPECT_EQ(run({ "通", "[通]", "通", "通" }), (std::vector<bool>{ false, true, true, true }));
    EXPECT_TRUE(ended(automatic));
    EXPECT_FALSE(ended(by_hand));
    // 分局 and 所 are down again but no longer marked: the ended period does not start anew.
    EXPECT_EQ(run({ "通", "不通", "不通", "通" }), (std::vector<bool>{ false, false, false, true }));
    const auto listed = current_maintenance(t);
    ASSERT_TRUE(listed && listed->size() == 1u);
    EXPECT_EQ(listed->front().maint_id, by_hand);
}

TEST(maintenance_monitor, sites_in_maintenance_raise_no_state)
{
    const std::vector<std::optional<long long>> lost(4, std::nullopt);
    const std::vector<std::optional<long long>> fine(4, 1LL);
    const ping_grade down = grade("不通");
    const ping_grade up{ u"通"_s, u"好"_s, u"4"_s };
    // The last field of a row is the maintenance mark; it is what turns a dead site into one that
    // raises no state.
    const monitor_verdict v =
      judge_run({ { up, fine, false, u"局"_s, {}, false }, { down, lost, false, u"所"_s, {}, true } });
    EXPECT_EQ(v.state, monitor_state::ok) << v.line.toStdString();
    // The site in maintenance is left out of the figures too: it lost all four echoes, yet pl is
    // 0%.
    EXPECT_EQ(
      v.line.toStdString(),
      u"PING OK - 1 of 2 通; 1 in maintenance | rta=1.000ms;100.000;500.000;0 pl=0%;20;60;0;100 rtmax=1.000ms rtmin=1.000ms jitter=0.000ms"_s
        .toStdString());
    const monitor_verdict all = judge_run({ { down, lost, false, u"所"_s, {}, true } });
    EXPECT_EQ(all.state, monitor_state::ok) << all.line.toStdString();
    // The same two rows with the mark cleared show that the mark alone made the difference.
    EXPECT_EQ(judge_run({ { up, fine, false, u"局"_s, {}, false }, { down, lost, false, u"所"_s, {}, false } }).state,
              monitor_state::critical);
}

// Every TEST_P above runs once under each of these two names.
INSTANTIATE_TEST_SUITE_P(sqlite, maintenance, ::testing::Values(dialect::sqlite));
INSTANTIATE_TEST_SUITE_P(postgresql, maintenance, ::testing::Values(dialect::postgresql));

} // namespace
} // namespace zr
