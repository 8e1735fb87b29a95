// The cells of the problems window.
#include "network/logic/problem_text.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

TEST(problem_cells, an_acknowledgement_without_an_end_lasts_until_recovered)
{
    current_problem p;
    p.id = u"127.0.0.2"_s;
    p.id_name = u"城区分局"_s;
    p.seconds_down = 90;
    p.probes = { u"a"_s, u"b"_s };
    // Without ack_by the cell stays empty; once it is set, with no end given, the text appears.
    EXPECT_EQ(problem_cells(p).at(8), QString());
    p.ack_by = u"000123"_s;
    p.ack_comment = u"抢修中"_s;
    EXPECT_EQ(problem_cells(p).at(8), u"恢复为止"_s);
    EXPECT_EQ(problem_cells(p).at(5), u"a、b"_s);
    // 90 seconds show as one minute: 90 / 60 is 1 and the remainder is dropped.
    EXPECT_EQ(problem_cells(p).at(4), u"1分钟"_s);
}

} // namespace
} // namespace zr
