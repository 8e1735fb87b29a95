/*
 * Works out new places for three panes after a resize or a bar drag, as plain arithmetic on
 * copies, so the caller has to place the result on its controls.
 */
#include "platform/ui/three_panes.h"

#include <algorithm>

namespace zr {

namespace {

int size_of(int arithmetic, const three_pane_rules& rules)
{
    return rules.no_negative_sizes ? std::max(0, arithmetic) : arithmetic;
}

} // namespace

three_panes panes_resized(three_panes p, int workspace_width, int workspace_height, const three_pane_rules& rules)
{
    p.bar.width = rules.bar_width;
    p.bar.height = size_of(workspace_height - (rules.bar_from_its_own_top ? p.bar.y : 0), rules);
    p.left.height = size_of(workspace_height - p.left.y, rules);
    if (rules.right_follows_bar_on_resize)
        p.right.x = p.bar.x + p.bar.width;
    p.right.width = size_of(workspace_width - p.right.x, rules);
    p.right.height = size_of(workspace_height - p.right.y, rules);
    return p;
}

three_panes panes_split_moved(three_panes p, int workspace_width, const three_pane_rules& rules)
{
    if (rules.bar_to_top_on_drag)
        p.bar.y = 0;
    p.left.width = size_of(p.bar.x - p.left.x, rules);
    // Read before right.x changes: a pane at 215, 585 wide, has its edge at 800; a 15-wide bar at
    // 300 puts it at 315 with width 485.
    const int right_edge = rules.right_to_workspace_edge ? workspace_width : p.right.x + p.right.width;
    p.right.x = p.bar.x + p.bar.width;
    p.right.width = size_of(right_edge - p.right.x, rules);
    return p;
}

} // namespace zr
