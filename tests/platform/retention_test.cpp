/*
 * Runs a table of stored texts through retention_from and checks both parts of the answer, the day
 * count and the problem text.
 */
#include "platform/core/retention.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

TEST(retention, a_missing_value_takes_the_default_and_an_unusable_one_keeps_everything)
{
    const retention_setting days{ u"Network"_s, u"HistoryDays"_s, 1, 36500, 90 };
    // Surrounding blanks are dropped, and both bounds count as valid. A number outside 1 to 36500
    // is not moved to the nearest bound: 0 and 36501 give no day count, just as abc does.
    const std::pair<std::optional<QString>, std::optional<int>> cases[] = {
        { std::nullopt, 90 },
        { u""_s, 90 },
        { u"  "_s, 90 },
        { u" 45 "_s, 45 },
        { u"1"_s, 1 },
        { u"36500"_s, 36500 },
        { u"0"_s, std::nullopt },
        { u"-1"_s, std::nullopt },
        { u"36501"_s, std::nullopt },
        { u"1000000000000"_s, std::nullopt },
        { u"abc"_s, std::nullopt },
        { u"9x"_s, std::nullopt },
        { u"4.5"_s, std::nullopt },
    };
    for (const auto& [text, expected] : cases) {
        const retention kept = retention_from(days, text);
        EXPECT_EQ(kept.days, expected) << text.value_or(u"(missing)"_s).toStdString();
        // Exactly one part is filled: a day count without a problem, or a problem without a day
        // count.
        EXPECT_EQ(kept.problem.isEmpty(), expected.has_value()) << text.value_or(u"(missing)"_s).toStdString();
    }
    EXPECT_EQ(retention_from(days, u"abc"_s).problem,
              u"[Network] HistoryDays=abc 不是 1 到 36500 之间的整天数：没有清理旧的记录"_s);
}

} // namespace
} // namespace zr
