#pragma once

namespace zr {

struct pane
{
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const pane&) const = default;
};

// The monitor's three visible panes, left to right: the site tree, the splitter bar and the result grid.
struct meshwork_panes
{
    pane tv_1, st_splitx, dw_tool;
    bool operator==(const meshwork_panes&) const = default;
};

// After the window was resized: the splitter keeps its place and the tree its width; all reach the bottom and the
// grid fills the rest.
meshwork_panes meshwork_resized(meshwork_panes p, int workspace_width, int workspace_height);

// After the splitter was dragged: the tree ends at it and the grid starts right after it.
meshwork_panes meshwork_split_moved(meshwork_panes p, int workspace_width);

} // namespace zr
