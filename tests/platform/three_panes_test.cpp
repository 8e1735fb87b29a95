/*
 * Checks the arithmetic that lays out two panes with a bar between them, where a rectangle is x,
 * y, width and height. Both suites begin with the same layout: one changes the workspace size
 * through panes_resized, the other moves the bar and calls panes_split_moved. Cases state the
 * rules they set and the complete layout expected, so comparing one with the case called plain
 * shows what its rules change.
 */
#include "platform/ui/three_panes.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace zr;

namespace {

// A tree, a bar that was dragged down a little and a right pane that does not reach the right edge yet.
const three_panes start{ { 5, 0, 1800, 600 }, { 1805, 40, 18, 248 }, { 1830, 10, 500, 600 } };

struct resize_case
{
    const char* name;
    three_pane_rules rules;
    int width;
    int height;
    three_panes expected;
    // Google Test finds this function through the argument's type and prints the name; without it
    // a failing case would be shown as raw bytes.
    friend void PrintTo(const resize_case& c, std::ostream* os) { *os << c.name; }
};

class panes_after_a_resize : public testing::TestWithParam<resize_case>
{
};

TEST_P(panes_after_a_resize, reach_the_bottom_and_the_right_edge)
{
    const resize_case& c = GetParam();
    EXPECT_EQ(panes_resized(start, c.width, c.height, c.rules), c.expected);
}

// In plain the right pane keeps its x, so it becomes 3000 - 1830 = 1170 wide and 1000 - 10 = 990
// high, and the bar takes the default width 15 in place of 18. Measured from its own top the bar
// is 1000 - 40 = 960 high. A right pane that follows the bar starts at 1805 + 15 = 1820 and is
// 1180 wide. In the tiny workspace 1000 - 1830 gives -830, which no_negative_sizes turns into 0.
INSTANTIATE_TEST_SUITE_P(
  three_panes,
  panes_after_a_resize,
  testing::Values(
    resize_case{ "plain", {}, 3000, 1000, { { 5, 0, 1800, 1000 }, { 1805, 40, 15, 1000 }, { 1830, 10, 1170, 990 } } },
    resize_case{ "bar_from_its_own_top",
                 { .bar_from_its_own_top = true },
                 3000,
                 1000,
                 { { 5, 0, 1800, 1000 }, { 1805, 40, 15, 960 }, { 1830, 10, 1170, 990 } } },
    resize_case{ "right_pane_follows_the_bar",
                 { .right_follows_bar_on_resize = true },
                 3000,
                 1000,
                 { { 5, 0, 1800, 1000 }, { 1805, 40, 15, 1000 }, { 1820, 10, 1180, 990 } } },
    resize_case{ "another_bar_width",
                 { .bar_width = 41 },
                 3000,
                 1000,
                 { { 5, 0, 1800, 1000 }, { 1805, 40, 41, 1000 }, { 1830, 10, 1170, 990 } } },
    // A workspace smaller than the panes' offsets: the arithmetic goes below 0 unless the window forbids it.
    resize_case{ "tiny_workspace", {}, 1000, 5, { { 5, 0, 1800, 5 }, { 1805, 40, 15, 5 }, { 1830, 10, -830, -5 } } },
    resize_case{ "tiny_workspace_without_negative_sizes",
                 { .bar_from_its_own_top = true, .no_negative_sizes = true },
                 1000,
                 5,
                 { { 5, 0, 1800, 5 }, { 1805, 40, 15, 0 }, { 1830, 10, 0, 0 } } }));

// Beside the rules, the place where the bar is dropped is the one input that varies; the workspace
// width stays 3000.
struct drag_case
{
    const char* name;
    three_pane_rules rules;
    int bar_x;
    three_panes expected;
    friend void PrintTo(const drag_case& c, std::ostream* os) { *os << c.name; }
};

class panes_after_a_drag : public testing::TestWithParam<drag_case>
{
};

TEST_P(panes_after_a_drag, meet_at_the_bar)
{
    const drag_case& c = GetParam();
    three_panes dragged = start;
    // Just the bar has moved at this point. The panes still have their old edges, from which
    // panes_split_moved works out the new ones.
    dragged.bar.x = c.bar_x;
    EXPECT_EQ(panes_split_moved(dragged, 3000, c.rules), c.expected);
}

// With the bar at 900 the left pane is 900 - 5 = 895 wide and the right one starts at 900 + 18 =
// 918. That leaves 2330 - 918 = 1412, or 3000 - 918 = 2082 up to the workspace edge. A drag keeps
// the bar's width of 18, unlike a resize. With the bar at 0 the left pane would be -5 wide and is
// cut to 0.
INSTANTIATE_TEST_SUITE_P(
  three_panes,
  panes_after_a_drag,
  testing::Values(
    // The right pane keeps its right edge (2330) and the bar goes back to the top.
    drag_case{ "plain", {}, 900, { { 5, 0, 895, 600 }, { 900, 0, 18, 248 }, { 918, 10, 1412, 600 } } },
    drag_case{ "right_pane_to_the_workspace_edge",
               { .right_to_workspace_edge = true },
               900,
               { { 5, 0, 895, 600 }, { 900, 0, 18, 248 }, { 918, 10, 2082, 600 } } },
    drag_case{ "bar_stays_where_it_was_dropped",
               { .bar_to_top_on_drag = false },
               900,
               { { 5, 0, 895, 600 }, { 900, 40, 18, 248 }, { 918, 10, 1412, 600 } } },
    // Dragged past the left pane's start and the right pane's end.
    drag_case{ "dragged_beyond_both_panes",
               {},
               2400,
               { { 5, 0, 2395, 600 }, { 2400, 0, 18, 248 }, { 2418, 10, -88, 600 } } },
    drag_case{ "dragged_beyond_both_panes_without_negative_sizes",
               { .no_negative_sizes = true },
               0,
               { { 5, 0, 0, 600 }, { 0, 0, 18, 248 }, { 18, 10, 2312, 600 } } }));

} // namespace
