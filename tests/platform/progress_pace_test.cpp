/*
 * Runs a progress_pace against a clock the test moves by hand and compares the texts it hands to
 * its callback, each "total:step", with the expected list. The fixture installs that clock for the
 * whole application, so no test waits for real time.
 */
#include "platform/core/clock.h"
#include "platform/core/progress_pace.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

// One job as the clock sees it: the milliseconds that pass before each step, the steps, then the end.
struct paced_job
{
    const char* what;
    long total;
    long steps;
    int ms_per_step;
    int steps_between_looks;
    QStringList shown;
};

class progress_pace_test : public ::testing::Test
{
protected:
    void SetUp() override { set_app_clock(&clock_); }
    // Takes the clock away before the fixture, which owns it, is destroyed.
    void TearDown() override { set_app_clock(nullptr); }

    fixed_clock clock_{ QDateTime(QDate(2026, 3, 1), QTime(8, 0)) };
};

TEST_F(progress_pace_test, shows_the_first_step_then_a_few_a_second_and_always_the_last)
{
    // At 30 ms a step, step 1 shows at 30 ms; step 4 is only 90 ms later, step 5 is 120 ms later
    // and shows. With looks 64 steps apart, step 65 comes too early and step 129 is next.
    const std::vector<paced_job> jobs = {
        { "a clock standing still", 100, 100, 0, 1, { u"100:1"_s, u"100:100"_s } },
        { "30 ms a step", 10, 10, 30, 1, { u"10:1"_s, u"10:5"_s, u"10:9"_s, u"10:10"_s } },
        { "the last step falls due itself", 4, 4, 100, 1, { u"4:1"_s, u"4:2"_s, u"4:3"_s, u"4:4"_s } },
        { "looks every 64 steps", 400, 300, 1, 64, { u"400:1"_s, u"400:129"_s, u"400:257"_s, u"400:300"_s } },
        { "no step at all", 0, 0, 0, 1, {} },
    };
    for (const paced_job& job : jobs) {
        SCOPED_TRACE(job.what);
        QStringList shown;
        progress_pace pace([&shown](const QString& t) { shown << t; }, 100, job.steps_between_looks);
        pace.start(job.total);
        for (long s = 1; s <= job.steps; ++s) {
            clock_.advance_ms(job.ms_per_step);
            pace.step(s);
        }
        pace.finish();
        EXPECT_EQ(shown, job.shown);
    }
}

TEST_F(progress_pace_test, a_new_job_shows_its_first_step_at_once_and_a_clock_set_back_does_not_stop_the_texts)
{
    QStringList shown;
    progress_pace pace([&shown](const QString& t) { shown << t; }, 100, 1);
    pace.start(8);
    pace.step(1);
    pace.step(2);
    pace.finish();
    // A second finish adds no text, as 8:2 is already shown.
    pace.finish();
    pace.start(12);
    pace.step(1);
    clock_.advance_ms(-5000);
    pace.step(2);
    pace.finish();
    EXPECT_EQ(shown, (QStringList{ u"8:1"_s, u"8:2"_s, u"12:1"_s, u"12:2"_s }));
}

} // namespace
} // namespace zr
