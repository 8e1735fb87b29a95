/*
 * Works out the pane rectangles as plain arithmetic on a copy, so the caller passes in the current
 * ones and places the returned ones itself.
 */
#include "network/meshwork_layout.h"

namespace zr {

meshwork_panes meshwork_resized(meshwork_panes p, int workspace_width, int workspace_height)
{
    p.st_splitx.width = 15;
    p.tv_1.height = workspace_height - p.tv_1.y;
    p.st_splitx.height = workspace_height - p.st_splitx.y;
    // With the splitter at x 965 and width 15, the grid starts at 980.
    p.dw_tool.x = p.st_splitx.x + p.st_splitx.width;
    p.dw_tool.width = workspace_width - p.dw_tool.x;
    p.dw_tool.height = workspace_height - p.dw_tool.y;
    return p;
}

meshwork_panes meshwork_split_moved(meshwork_panes p, int workspace_width)
{
    p.tv_1.width = p.st_splitx.x - p.tv_1.x;
    p.dw_tool.x = p.st_splitx.x + p.st_splitx.width;
    p.dw_tool.width = workspace_width - p.dw_tool.x;
    return p;
}

} // namespace zr
