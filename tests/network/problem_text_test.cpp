// How long an outage has lasted, as the problems window and the events list say it.
#include "network/logic/problem_text.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

TEST(outage_length_text, says_the_two_largest_units_and_leaves_a_zero_second_out)
{
    const struct
    {
        long long seconds;
        QString text;
    } cases[] = {
        { -5, u"0秒"_s },
        { 0, u"0秒"_s },
        { 59, u"59秒"_s },
        { 60, u"1分钟"_s },
        { 3599, u"59分钟"_s },
        { 3600, u"1小时"_s },
        { 3660, u"1小时1分钟"_s },
        { 86399, u"23小时59分钟"_s },
        { 86400, u"1天"_s },
        { 86400 + 3599, u"1天"_s },
        { 2 * 86400 + 3 * 3600 + 59, u"2天3小时"_s },
    };
    for (const auto& c : cases)
        EXPECT_EQ(outage_length_text(c.seconds), c.text) << c.seconds;
}

TEST(problem_cells, an_acknowledgement_without_an_end_lasts_until_recovered)
{
    current_problem p;
    p.id = u"127.0.0.2"_s;
    p.id_name = u"城区分局"_s;
    p.seconds_down = 90;
    p.probes = { u"a"_s, u"b"_s };
    EXPECT_EQ(problem_cells(p).at(8), QString());
    p.ack_by = u"000123"_s;
    p.ack_comment = u"抢修中"_s;
    EXPECT_EQ(problem_cells(p).at(8), u"恢复为止"_s);
    EXPECT_EQ(problem_cells(p).at(5), u"a、b"_s);
    EXPECT_EQ(problem_cells(p).at(4), u"1分钟"_s);
}

} // namespace
} // namespace zr
