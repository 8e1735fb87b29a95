#include "navigator/windows/main_tool_panes.h"

#include <gtest/gtest.h>

using namespace zr;

namespace {

TEST(main_tool, panes_follow_the_window_and_the_splitter)
{
    const three_panes start{ { 0, 0, 1847, 612 }, { 1847, 0, 18, 248 }, { 1856, 0, 489, 612 } };

    const three_panes r = panes_resized(start, 3000, 1000, main_tool_pane_rules);
    EXPECT_EQ(r.bar.height, 1000);
    EXPECT_EQ(r.bar.width, 15);
    EXPECT_EQ(r.bar.x, 1847);      // the splitter stays where it is
    EXPECT_EQ(r.left.width, 1847); // and so does the tree's width
    EXPECT_EQ(r.left.height, 1000);
    EXPECT_EQ(r.right.width, 3000 - 1856);
    EXPECT_EQ(r.right.height, 1000);

    three_panes dragged = r;
    dragged.bar.x = 900;
    dragged.bar.y = 40;
    const three_panes m = panes_split_moved(dragged, 3000, main_tool_pane_rules);
    EXPECT_EQ(m.bar.y, 0);
    EXPECT_EQ(m.left.width, 900);
    EXPECT_EQ(m.right.x, 915);
    EXPECT_EQ(m.right.width, 3000 - 915);

    // A window narrower than the description box's start gives it no width rather than a negative one.
    EXPECT_EQ(panes_resized(start, 1000, 100, main_tool_pane_rules).right.width, 0);
}

} // namespace
