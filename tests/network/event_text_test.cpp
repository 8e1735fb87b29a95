// The words of the events as the notices and the windows say them, each from one home.
#include "network/logic/event_notices.h"
#include "network/logic/event_text.h"
#include "network/logic/problem_text.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

// The short form cuts down and does not round up: 3599 seconds read 59分钟, not 1小时. It shows at
// most two neighbouring units and drops a zero, so 86400 + 3599 is just 1天. The exact form starts
// at the largest unit that is not zero and then keeps every smaller one, zeros included: 2 * 86400
// + 3 * 3600 + 59 gives 2天3小时0分59秒. A negative length reads 0秒 in both.
TEST(outage_length_text, rounds_to_the_two_largest_units_for_the_windows_and_keeps_every_second_for_the_notices)
{
    const struct
    {
        long long seconds;
        QString rounded;
        QString exact;
    } cases[] = {
        { -5, u"0秒"_s, u"0秒"_s },
        { 0, u"0秒"_s, u"0秒"_s },
        { 59, u"59秒"_s, u"59秒"_s },
        { 60, u"1分钟"_s, u"1分0秒"_s },
        { 3599, u"59分钟"_s, u"59分59秒"_s },
        { 3600, u"1小时"_s, u"1小时0分0秒"_s },
        { 3660, u"1小时1分钟"_s, u"1小时1分0秒"_s },
        { 7500, u"2小时5分钟"_s, u"2小时5分0秒"_s },
        { 86399, u"23小时59分钟"_s, u"23小时59分59秒"_s },
        { 86400, u"1天"_s, u"1天0小时0分0秒"_s },
        { 86400 + 3599, u"1天"_s, u"1天0小时59分59秒"_s },
        { 2 * 86400 + 3 * 3600 + 59, u"2天3小时"_s, u"2天3小时0分59秒"_s },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outage_length_text(c.seconds), c.rounded) << c.seconds;
        EXPECT_EQ(outage_length_exact_text(c.seconds), c.exact) << c.seconds;
    }
}

TEST(event_kind_text, the_notices_and_the_history_window_name_a_kind_alike)
{
    const struct
    {
        event_kind kind;
        QString text;
    } cases[] = {
        { event_kind::down, u"不通"_s },         { event_kind::up, u"恢复"_s },
        { event_kind::flapping, u"频繁变化"_s }, { event_kind::settled, u"不再频繁变化"_s },
        { event_kind::ack, u"已确认"_s },        { event_kind::unack, u"取消确认"_s },
        { event_kind::repeat, u"仍然不通"_s },
    };
    // One event serves all cases and only its kind changes, so any difference between two subjects
    // comes from the kind.
    site_event e;
    e.id = u"127.0.0.2"_s;
    e.id_name = u"城区分局"_s;
    for (const auto& c : cases) {
        e.kind = c.kind;
        EXPECT_EQ(event_kind_text(c.kind), c.text);
        EXPECT_EQ(notice_subject(e), u"网点城区分局（127.0.0.2）"_s + c.text);
        // The kind is the second cell of a row; a change in the order of the cells must change
        // this index too.
        EXPECT_EQ(event_cells(e).at(1), c.text);
    }
}

} // namespace
} // namespace zr
