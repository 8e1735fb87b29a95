#include "platform/core/gbk.h"
#include "tests/support/u8.h"

#include <gtest/gtest.h>

using namespace zr;

TEST(gbk_text, lengths_count_gbk_bytes)
{
    EXPECT_EQ(gbk::length(u8(".查询设计")), 9);
    EXPECT_EQ(gbk::length(u8("abc")), 3);
    EXPECT_EQ(gbk::length(QString()), 0);
    // A character GBK lacks counts as GB18030 encodes it: four bytes, in and outside the basic plane.
    EXPECT_EQ(gbk::length(u8("\u0E01")), 4);
    EXPECT_EQ(gbk::length(u8("a\U0001F600")), 5);
}

TEST(gbk_text, cuts_never_split_a_character)
{
    struct cut_case
    {
        const char* text;
        long long n;
        const char* left;
        const char* right;
    };
    const cut_case cases[] = {
        { "A.查询设计", 9, "A.查询设", ".查询设计" },
        { "A.查询设计", 4, "A.查", "设计" },
        { "A.查询设计", 3, "A.", "计" }, // a cut that would end inside a character stops before it
        { "查询", 1, "", "" },
        { "查询", 0, "", "" },
        { "abc", 10, "abc", "abc" },
    };
    for (const cut_case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(gbk::left(u8(c.text), c.n), u8(c.left)) << c.n;
        EXPECT_EQ(gbk::right(u8(c.text), c.n), u8(c.right)) << c.n;
    }
}

TEST(gbk_text, middle_and_positions_count_bytes)
{
    const QString s = u8("ab查询cd");
    EXPECT_EQ(gbk::mid(s, 3, 2), u8("查"));
    EXPECT_EQ(gbk::mid(s, 3), u8("查询cd"));
    EXPECT_EQ(gbk::mid(s, 4, 3), u8("询c")); // starting inside a character skips it
    EXPECT_EQ(gbk::pos(s, u8("cd")), 7);
    EXPECT_EQ(gbk::pos(s, u8("询")), 5);
    EXPECT_EQ(gbk::pos(s, u8("x")), 0);
    EXPECT_EQ(gbk::pos(u8("a:b:c"), u8(":"), 3), 4);
}

TEST(gbk_text, comparison_is_byte_by_byte)
{
    EXPECT_LT(gbk::compare(u8("\\ LWM00\\ LWM001\\"), u8("\\ LWM00\\00002\\")), 0); // space before digits
    EXPECT_LT(gbk::compare(u8("\\ LWM00\\"), u8("\\ LWM00\\00002\\")), 0);          // a prefix sorts first
    EXPECT_LT(gbk::compare(u8("\\ LWM00\\99999\\"), u8("\\zzzz\\\\")), 0);
    EXPECT_LT(gbk::compare(u8("zz"), u8("啊")), 0); // GBK lead bytes follow ASCII
    EXPECT_LT(gbk::compare(u8("啊"), u8("吧")), 0); // GBK order, not Unicode order
    EXPECT_EQ(gbk::compare(u8("查询"), u8("查询")), 0);
}
