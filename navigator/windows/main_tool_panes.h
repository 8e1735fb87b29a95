#pragma once

#include "platform/ui/three_panes.h"

namespace zr {

// The tree, the splitter and the description box: on a resize the splitter spans the workspace's height; a drag
// puts it back at the top and the description box reaches the window's right edge; no size goes below 0.
inline constexpr three_pane_rules main_tool_pane_rules{ .right_to_workspace_edge = true, .no_negative_sizes = true };

} // namespace zr
