/*
 * Checks the progress text shown during a run and the number read from a marker line. Times are
 * passed in as fixed QDateTime values, so ten minutes of ticks take no real time. The caller keeps
 * the step count: each step that progress_step returns has to be passed into the next call.
 */
#include "network/logic/ping_progress.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

// Ticks a run every second and gives the wait window's text as it stands at each of the sampled seconds.
std::vector<QString> texts_at(const QDateTime& begun, const std::vector<int>& samples, long ping_row)
{
    // The total is twice the row count, so three rows start at "6:1", although the count itself
    // starts at 0.
    QString text = progress_text(2 * ping_row, 1);
    long wz = 0;
    std::vector<QString> shown;
    // samples must not be empty and must be ascending, since its last entry ends the loop.
    for (int s = 0; s <= samples.back(); ++s) {
        // No value means no change, and the previous text stays up.
        if (const auto step = progress_step(begun, begun.addSecs(s), wz, ping_row)) {
            wz = *step;
            text = progress_text(2 * ping_row, wz);
        }
        if (std::find(samples.begin(), samples.end(), s) != samples.end())
            shown.push_back(text);
    }
    return shown;
}

TEST(w_help_meshwork, progress_of_a_three_site_run)
{
    // At 5 seconds the step becomes 1, which the text already shows, so the first visible change
    // comes at 10 seconds with 6:2.
    const QDateTime begun(QDate(2011, 6, 20), QTime(9, 0, 0));
    // One step per 5 seconds, held at 5, one below the total, for as long as the batch runs.
    EXPECT_EQ(texts_at(begun, { 0, 4, 5, 9, 10, 15, 20, 25, 30, 60, 600 }, 3),
              (std::vector<QString>{ u"6:1"_s,
                                     u"6:1"_s,
                                     u"6:1"_s,
                                     u"6:1"_s,
                                     u"6:2"_s,
                                     u"6:3"_s,
                                     u"6:4"_s,
                                     u"6:5"_s,
                                     u"6:5"_s,
                                     u"6:5"_s,
                                     u"6:5"_s }));
}

TEST(w_help_meshwork, progress_keeps_advancing_across_midnight)
{
    const QDateTime begun(QDate(2011, 6, 20), QTime(23, 59, 58));
    // Ten seconds have passed, which makes two steps; the three seconds in the next check make
    // none. Comparing clock times without the date would give a negative span here.
    EXPECT_EQ(progress_step(begun, QDateTime(QDate(2011, 6, 21), QTime(0, 0, 8)), 0, 3), 2L);
    EXPECT_EQ(progress_step(begun, QDateTime(QDate(2011, 6, 21), QTime(0, 0, 1)), 0, 3), std::nullopt);
}

TEST(w_help_meshwork, progress_of_a_run_without_rows_stays_at_zero)
{
    const QDateTime begun(QDate(2011, 6, 20), QTime(9, 0, 0));
    // Twelve seconds would be two steps in a run with rows.
    EXPECT_EQ(texts_at(begun, { 12 }, 0), std::vector<QString>{ u"0:1"_s });
}

TEST(w_help_meshwork, marker_values)
{
    // Empty, unreadable and absent lines all give 0, the same value as a line that says 0.
    const std::pair<std::optional<QString>, int> cases[] = {
        { u"99"_s, 99 }, { u"0"_s, 0 }, { u""_s, 0 }, { u"x"_s, 0 }, { std::nullopt, 0 }, { u"1"_s, 1 },
    };
    for (const auto& [line, value] : cases)
        EXPECT_EQ(marker_value(line), value) << line.value_or(u"(none)"_s).toStdString();
}

} // namespace
} // namespace zr
