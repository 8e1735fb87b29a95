// The axes of a site's history chart at every latency a site may have, from loopback to a slow line, and over
// every span of runs: ticks that read right, labels that never repeat, and every run where its time and round trip
// put it.
#include "network/logic/history_chart.h"

#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

using trips = std::vector<std::optional<long long>>;
const std::optional<long long> gone;

history_run run_at(const QDateTime& at, trips t, bool behind_parent = false)
{
    return { at, std::move(t), {}, behind_parent, {} };
}

// Runs every `gap` seconds from a fixed start, each with the round trips that `trips_of` gives the run's index.
std::vector<history_run> runs_every(int count, qint64 gap, const std::function<trips(int)>& trips_of)
{
    const QDateTime start(QDate(2011, 6, 20), QTime(9, 0, 7));
    std::vector<history_run> runs;
    for (int i = 0; i < count; ++i)
        runs.push_back(run_at(start.addSecs(i * gap), trips_of(i)));
    return runs;
}

struct axes_case
{
    const char* what;
    std::vector<history_run> runs;
    double top;               // where the round-trip axis ends
    std::vector<QString> ms;  // the round-trip labels above the lane of the unreachable runs
    QString first_time_label; // the first label of the time axis, in its form
};

bool strictly_increasing(const std::vector<chart_tick>& ticks)
{
    for (size_t i = 1; i < ticks.size(); ++i)
        if (!(ticks[i - 1].value < ticks[i].value))
            return false;
    return true;
}

bool all_different(const std::vector<chart_tick>& ticks)
{
    QSet<QString> seen;
    for (const chart_tick& t : ticks)
        seen.insert(t.label);
    return seen.size() == qsizetype(ticks.size());
}

TEST(history_chart, axes_read_right_at_every_latency_and_span)
{
    const axes_case cases[] = {
        { "all under 2 ms",
          runs_every(12,
                     600,
                     [](int i) {
                         return trips{ 0, 1, i % 2, 1 };
                     }),
          2,
          { u"0"_s, u"1"_s, u"2"_s },
          u"09:00"_s },
        { "1 to 9 ms",
          runs_every(8,
                     1800,
                     [](int i) {
                         return trips{ 1 + i, 2, 9, 3 };
                     }),
          10,
          { u"0"_s, u"2"_s, u"4"_s, u"6"_s, u"8"_s, u"10"_s },
          u"09:00"_s },
        { "50 to 400 ms",
          runs_every(6,
                     3600,
                     [](int i) {
                         return trips{ 50, 120 + 40 * i, 400, gone };
                     }),
          500,
          { u"0"_s, u"100"_s, u"200"_s, u"300"_s, u"400"_s, u"500"_s },
          u"09:00"_s },
        { "one run",
          runs_every(1,
                     0,
                     [](int) {
                         return trips{ 1, 1, 1, 1 };
                     }),
          2,
          { u"0"_s, u"1"_s, u"2"_s },
          u"08:56"_s },
        { "runs over three days",
          runs_every(7,
                     12 * 3600,
                     [](int i) {
                         return trips{ 3, 4, 5 + i % 2, 4 };
                     }),
          8,
          { u"0"_s, u"2"_s, u"4"_s, u"6"_s, u"8"_s },
          u"06-21 00:00"_s },
        { "runs half a minute apart",
          runs_every(5,
                     30,
                     [](int) {
                         return trips{ 2, 2, 2, 2 };
                     }),
          3,
          { u"0"_s, u"1"_s, u"2"_s, u"3"_s },
          u"09:00:00"_s },
        { "all lost",
          runs_every(4,
                     600,
                     [](int) {
                         return trips{ gone, gone, gone, gone };
                     }),
          2,
          { u"0"_s, u"1"_s, u"2"_s },
          u"09:00"_s },
    };
    for (const axes_case& c : cases) {
        const history_chart chart = plan_history_chart(u"城区分局"_s, c.runs);
        EXPECT_TRUE(chart.ms_title.contains(u"毫秒"_s)) << c.what;
        EXPECT_TRUE(strictly_increasing(chart.ms_ticks)) << c.what;
        EXPECT_TRUE(strictly_increasing(chart.time_ticks)) << c.what;
        EXPECT_TRUE(all_different(chart.ms_ticks)) << c.what;
        EXPECT_TRUE(all_different(chart.time_ticks)) << c.what;
        EXPECT_GE(chart.time_ticks.size(), 2u) << c.what;
        EXPECT_EQ(chart.time_ticks.front().label, c.first_time_label) << c.what;
        EXPECT_EQ(chart.ms_max, c.top) << c.what;

        // The unreachable runs' lane lies below 0 and is named; every other tick stands at the value it reads.
        ASSERT_GE(chart.ms_ticks.size(), 2u) << c.what;
        EXPECT_EQ(chart.ms_ticks.front().label, u"不通"_s) << c.what;
        EXPECT_EQ(chart.ms_ticks.front().value, chart.lane) << c.what;
        EXPECT_LT(chart.ms_min, chart.lane) << c.what;
        EXPECT_LT(chart.lane, 0) << c.what;
        std::vector<QString> ms;
        for (size_t i = 1; i < chart.ms_ticks.size(); ++i) {
            ms.push_back(chart.ms_ticks[i].label);
            EXPECT_EQ(chart.ms_ticks[i].label.toDouble(), chart.ms_ticks[i].value) << c.what;
        }
        EXPECT_EQ(ms, c.ms) << c.what;
        EXPECT_EQ(chart.ms_ticks.back().value, chart.ms_max) << c.what;

        ASSERT_EQ(chart.runs.size(), c.runs.size()) << c.what;
        for (size_t i = 0; i < chart.runs.size(); ++i) {
            const chart_run& r = chart.runs[i];
            EXPECT_EQ(r.x, double(c.runs[i].run_time.toMSecsSinceEpoch())) << c.what << " run " << i;
            EXPECT_GT(r.x, chart.time_min) << c.what << " run " << i;
            EXPECT_LT(r.x, chart.time_max) << c.what << " run " << i;
            EXPECT_LT(r.from, r.x) << c.what << " run " << i;
            EXPECT_GT(r.to, r.x) << c.what << " run " << i;
            if (i > 0) {
                EXPECT_GT(r.from, chart.runs[i - 1].x) << c.what << " run " << i;
            }
            if (i + 1 < chart.runs.size()) {
                EXPECT_LT(r.to, chart.runs[i + 1].x) << c.what << " run " << i;
            }
            if (r.high) {
                EXPECT_LT(*r.high, chart.ms_max) << c.what << " run " << i;
            }
        }
    }
}

TEST(history_chart, a_run_is_drawn_at_the_median_of_its_echoes_and_an_unreachable_run_on_its_lane)
{
    const QDateTime at(QDate(2011, 6, 20), QTime(9, 0));
    const history_chart chart = plan_history_chart(u"城区分局"_s,
                                                   { run_at(at, { 1, 1, 1, 1 }),
                                                     run_at(at.addSecs(600), { 4, 1, gone, 2 }),
                                                     run_at(at.addSecs(1200), { gone, gone, gone, gone }, true),
                                                     run_at(at.addSecs(1800), {}) });
    EXPECT_EQ(chart.runs[0].median, 1.0);
    EXPECT_EQ(chart.runs[0].lost, 0);
    EXPECT_EQ(chart.runs[1].median, 2.0);
    EXPECT_EQ(chart.runs[1].low, 1.0);
    EXPECT_EQ(chart.runs[1].high, 4.0);
    EXPECT_EQ(chart.runs[1].lost, 1);
    EXPECT_FALSE(chart.runs[1].unreachable);
    EXPECT_TRUE(chart.runs[2].unreachable);
    EXPECT_FALSE(chart.runs[2].median);
    EXPECT_TRUE(chart.runs[2].behind_parent);
    // A run that was never tested has no echo to show and is not counted unreachable either.
    EXPECT_FALSE(chart.runs[3].unreachable);
    EXPECT_FALSE(chart.runs[3].median);
    EXPECT_EQ(chart.title, u"城区分局 最近4次测试的往返时间"_s);
}

// Runs stored in maintenance one after another are shaded as one stretch, from halfway to the run before the first
// to halfway to the run after the last; a run outside breaks the shade.
TEST(history_chart, runs_in_maintenance_are_shaded_as_one_stretch_each)
{
    const QDateTime at(QDate(2011, 6, 20), QTime(9, 0));
    std::vector<history_run> runs;
    for (const bool maintained : { false, true, true, false, true })
        runs.push_back({ at.addSecs(600 * qint64(runs.size())), { 1, 1, 1, 1 }, {}, false, {}, maintained });
    const history_chart chart = plan_history_chart(u"城区分局"_s, runs);
    ASSERT_EQ(chart.maintenance.size(), 2u);
    const double x0 = double(at.toMSecsSinceEpoch());
    const double gap = 600 * 1000.0;
    EXPECT_EQ(chart.maintenance[0].from, x0 + gap / 2);
    EXPECT_EQ(chart.maintenance[0].to, x0 + 2.5 * gap);
    EXPECT_EQ(chart.maintenance[1].from, x0 + 3.5 * gap);
    EXPECT_EQ(chart.maintenance[1].to, chart.time_max);
    EXPECT_TRUE(plan_history_chart(u"城区分局"_s, { runs[0] }).maintenance.empty());
}

TEST(history_chart, a_site_without_runs_says_so)
{
    const history_chart chart = plan_history_chart(u"城区分局"_s, {});
    EXPECT_EQ(chart.title, u"暂无测试记录"_s);
    EXPECT_TRUE(chart.runs.empty());
    EXPECT_TRUE(strictly_increasing(chart.ms_ticks));
}

} // namespace
} // namespace zr
