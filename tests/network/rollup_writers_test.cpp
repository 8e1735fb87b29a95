// The availability rollup under several writers at once, on a SQLite file and on the PostgreSQL test server: four
// monitors of two probes with different HistoryDays storing and pruning side by side, each on its own connection and
// its own clock (crossing hours and days), and a store that prunes while init-db makes the rollup; afterwards the
// rollup is, row by row, the one made afresh from the history.
#include "network/logic/history_rollup.h"
#include "network/logic/meshwork_history.h"
#include "platform/core/clock.h"
#include "platform/core/seams.h"
#include "tests/network/rollup_check.h"
#include "tests/support/test_databases.h"

#include <QDateTime>

#include <atomic>
#include <barrier>
#include <chrono>
#include <random>
#include <thread>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

// Each thread's own now: SQLite's getdate() reads the application clock on the thread that runs the statement.
thread_local QDateTime thread_now;

class clock_of_each_thread final : public clock
{
public:
    QDateTime now() const override { return thread_now.isValid() ? thread_now : QDateTime::currentDateTime(); }
};

constexpr int site_count = 10;

QString site_id(int i)
{
    return u"10.0.0.%1"_s.arg(i + 1);
}

QString site_name(int i)
{
    return u"站点%1"_s.arg(i + 1);
}

// A run of every site as one probe made it: streaks of "不通" that begin and end at random, now and then a run
// behind its parent, lost echoes and round trips of 1 to 40 ms.
class run_maker
{
public:
    explicit run_maker(unsigned seed)
      : random_(seed)
    {
        down_.assign(site_count, false);
    }

    std::vector<history_row> run(const QString& probe)
    {
        std::vector<history_row> rows;
        for (int i = 0; i < site_count; ++i) {
            if (random_() % 5 == 0)
                down_[size_t(i)] = !down_[size_t(i)];
            history_row r;
            r.id = site_id(i);
            r.id_name = site_name(i);
            r.probe = probe;
            const bool down = down_[size_t(i)];
            r.grade = { down ? u"不通"_s : random_() % 6 == 0 ? u"[通]"_s : u"通"_s, u"好"_s, u"4"_s };
            for (int e = 0; e < 4; ++e)
                r.round_trips.push_back(down || (r.grade.status == u"[通]" && e % 2)
                                          ? std::nullopt
                                          : std::optional<long long>(1 + static_cast<long long>(random_() % 40)));
            r.behind_parent = down && random_() % 4 == 0;
            rows.push_back(r);
        }
        return rows;
    }

private:
    std::mt19937 random_;
    std::vector<bool> down_;
};

class rollup_writers : public ::testing::TestWithParam<dialect>
{
protected:
    void SetUp() override
    {
        db = GetParam() == dialect::sqlite ? test_db::sqlite_database() : test_db::postgresql_database();
        ZR_NEED_DATABASE(db);
        t.params = db->params;
        ASSERT_EQ(t.connect(), 0) << t.sqlerrtext.toStdString();
        for (const QString& s : test::network_schema(GetParam()))
            ASSERT_TRUE(t.execute(s)) << s.toStdString();
        ASSERT_TRUE(t.commit());
        set_app_clock(&clocks);
        // The monitors' clocks start in half a day: the PostgreSQL server's now is moved by a session's time zone,
        // which goes a day and a half either way.
        const QDateTime utc = QDateTime::currentDateTimeUtc();
        start = QDateTime(utc.date(), QTime(utc.time().hour(), 0), Qt::UTC).addSecs(-12 * 3600);
    }

    void TearDown() override
    {
        set_app_clock(nullptr);
        seams::reset();
    }

    // Days of runs of both probes before `start`, every ten minutes, written past the store.
    void seed_history(int days)
    {
        run_maker maker(7);
        for (QDateTime at = start.addDays(-days); at < start; at = at.addSecs(600))
            for (const QString& probe : { u"a"_s, u"b"_s }) {
                QStringList rows;
                QVariantList values;
                for (const history_row& r : maker.run(probe)) {
                    rows << u"(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
                    values << zone_free_time_text(at) << r.id_name << r.id << r.grade.status;
                    for (const auto& e : r.round_trips)
                        values << (e ? QVariant(*e) : QVariant(QMetaType(QMetaType::LongLong)));
                    values << (r.behind_parent ? 1 : 0) << probe;
                }
                ASSERT_TRUE(t.execute(u"INSERT INTO help_meshwork_history (run_time, id_name, id, status, rtt1, rtt2, "
                                      u"rtt3, rtt4, behind_parent, probe) VALUES "_s +
                                        rows.join(u", "_s),
                                      values));
            }
        ASSERT_TRUE(t.commit());
    }

    // Sets the clock the stores on sqlca read: the thread's own on SQLite, the session's time zone on the server.
    static bool set_clock(transaction& sqlca, const QDateTime& at)
    {
        thread_now = QDateTime(at.date(), at.time());
        if (sqlca.sql_dialect() != dialect::postgresql)
            return true;
        const long long minutes = QDateTime::currentDateTimeUtc().secsTo(at) / 60;
        const QString offset = u"%1%2:%3"_s.arg(minutes < 0 ? u"-"_s : u"+"_s)
                                 .arg(std::abs(minutes) / 60, 2, 10, QChar(u'0'))
                                 .arg(std::abs(minutes) % 60, 2, 10, QChar(u'0'));
        return bool(sqlca.execute(u"SET TIME ZONE INTERVAL '%1' HOUR TO MINUTE"_s.arg(offset))) && bool(sqlca.commit());
    }

    long long count(const QString& sql)
    {
        const auto row = t.select_row(sql);
        const long long n = row && *row ? (*row)->at(0).toLongLong() : -1;
        (void)t.commit();
        return n;
    }

    clock_of_each_thread clocks;
    QDateTime start;
    std::unique_ptr<test_db::test_database> db;
    transaction t;
};

// Two monitors of probe a keep a day of history, two of probe b two days; each round all four store a run at once,
// a minute apart on their clocks, forty minutes after the round before, through a day and a night. Every store
// prunes: the cuts of a round fall into the same hours and days of the history, which two prunes at once must not
// take twice.
TEST_P(rollup_writers, four_monitors_of_two_probes_storing_and_pruning_at_once_keep_the_rollup_exact)
{
    seed_history(3);
    ASSERT_TRUE(rebuild_history_rollup(t));
    ASSERT_TRUE(t.commit());
    const long long seeded = count(u"SELECT COUNT(*) FROM help_meshwork_history"_s);
    struct monitor
    {
        QString probe;
        int history_days;
    };
    const monitor monitors[] = { { u"a"_s, 1 }, { u"a"_s, 1 }, { u"b"_s, 2 }, { u"b"_s, 2 } };
    constexpr int rounds = 40;
    std::barrier round_done(4);
    std::atomic_int failures{ 0 };
    std::vector<std::thread> threads;
    for (int m = 0; m < 4; ++m)
        threads.emplace_back([&, m] {
            transaction sqlca;
            sqlca.params = db->params;
            if (sqlca.connect() != 0) {
                ++failures;
                ADD_FAILURE() << sqlca.sqlerrtext.toStdString();
            }
            run_maker maker(unsigned(100 + m));
            for (int k = 0; k < rounds; ++k) {
                if (failures == 0) {
                    const QDateTime at = start.addSecs(k * 40 * 60 + m * 60);
                    const status stored =
                      set_clock(sqlca, at)
                        ? store_history(sqlca, maker.run(monitors[m].probe), monitors[m].history_days)
                        : fail(sqlca.sqlerrtext);
                    if (!stored) {
                        ++failures;
                        ADD_FAILURE() << "monitor " << m << ", round " << k << ": " << stored.error().toStdString();
                    }
                }
                round_done.arrive_and_wait();
            }
            (void)sqlca.disconnect();
        });
    for (std::thread& th : threads)
        th.join();
    ASSERT_EQ(failures, 0);
    const long long kept = count(u"SELECT COUNT(*) FROM help_meshwork_history"_s);
    EXPECT_LT(kept, seeded) << "nothing was pruned";
    EXPECT_TRUE(test::rollup_agrees_with_history(t));
}

// init-db makes the rollup of six days of history kept without one, a day's runs a part (on PostgreSQL four parts
// side by side); meanwhile a monitor with one day of history stores a run and prunes five days of it. What the prune
// took is in no row of the rollup, and its own run is in it once.
TEST_P(rollup_writers, a_prune_during_the_first_making_leaves_no_pruned_run_counted)
{
    seed_history(6);
    ASSERT_TRUE(t.execute(u"DELETE FROM help_meshwork_rollup_state"_s));
    ASSERT_TRUE(t.commit());
    std::atomic_int statements{ 0 };
    std::atomic_bool go{ false }, stored{ false };
    // In the making's third part (a part is a day of runs here), the store is let go and given time to wait for the
    // making's lock, or to slip in between two parts.
    seams::set_statement_hook([&](const QString& sql) {
        if (!sql.startsWith(u"DELETE FROM help_meshwork_hour WHERE 1 = 1"_s) || ++statements != 3)
            return;
        go = true;
        for (int i = 0; i < 30 && !stored; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    status pruning = ok_status();
    std::thread monitor([&] {
        transaction sqlca;
        sqlca.params = db->params;
        while (!go)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (sqlca.connect() != 0) {
            pruning = fail(sqlca.sqlerrtext);
        } else {
            run_maker maker(5);
            pruning = set_clock(sqlca, start.addSecs(300)) ? store_history(sqlca, maker.run(u"a"_s), 1)
                                                           : fail(sqlca.sqlerrtext);
            (void)sqlca.disconnect();
        }
        stored = true;
    });
    transaction maker;
    maker.params = db->params;
    ASSERT_EQ(maker.connect(), 0);
    std::vector<int> progress;
    const status made = make_history_rollup(
      maker, [&](int per_cent) { progress.push_back(per_cent); }, 1000);
    if (!go) // a making that never came to its third part would leave the monitor waiting
        go = true;
    monitor.join();
    (void)maker.disconnect();
    seams::reset();
    ASSERT_TRUE(made) << made.error().toStdString();
    ASSERT_TRUE(pruning) << pruning.error().toStdString();
    ASSERT_GE(statements, 3) << "the making had fewer parts than the test needs";
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM help_meshwork_history WHERE run_time < '%1'"_s.arg(
                zone_free_time_text(start.addSecs(300).addDays(-1)))),
              0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM help_meshwork_rollup_state WHERE made = 1"_s), 1);
    EXPECT_TRUE(test::rollup_agrees_with_history(t));
}

// Made by init-db from a history kept without it, the rollup has the planner's statistics on PostgreSQL: a period of
// a whole network is then planned for the rows it has, not for a handful.
TEST_P(rollup_writers, the_making_leaves_the_planner_statistics_of_the_rollup)
{
    if (GetParam() != dialect::postgresql)
        GTEST_SKIP() << "SQLite's statements fix their joins' order";
    seed_history(2);
    ASSERT_TRUE(t.execute(u"DELETE FROM help_meshwork_rollup_state"_s));
    ASSERT_TRUE(t.commit());
    transaction maker;
    maker.params = db->params;
    ASSERT_EQ(maker.connect(), 0);
    const status made = make_history_rollup(maker, {});
    (void)maker.disconnect();
    ASSERT_TRUE(made) << made.error().toStdString();
    EXPECT_EQ(count(u"SELECT COUNT(DISTINCT tablename) FROM pg_stats WHERE schemaname = current_schema() AND "
                    u"tablename IN ('help_meshwork_hour', 'help_meshwork_day', 'help_meshwork_day_rtt')"_s),
              3);
}

INSTANTIATE_TEST_SUITE_P(dialects,
                         rollup_writers,
                         ::testing::Values(dialect::sqlite, dialect::postgresql),
                         [](const auto& info) { return dialect_name(info.param).toStdString(); });

} // namespace
} // namespace zr
