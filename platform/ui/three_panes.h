#pragma once

namespace zr {

// A pane's place in layout units.
struct pane_box
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const pane_box&) const = default;
};

// Three panes side by side: a left pane, the splitter bar, and a right pane.
struct three_panes
{
    pane_box left;
    pane_box bar;
    pane_box right;
    bool operator==(const three_panes&) const = default;
};

// Where the windows that share this layout differ. The defaults are the plainest form: every pane reaches the
// bottom, the bar as high as the workspace, the right pane left where it is on a resize and keeping its right edge
// after a drag, sizes as the arithmetic gives them.
struct three_pane_rules
{
    int bar_width = 15;                       // the bar's width after a resize
    bool bar_from_its_own_top = false;        // the bar reaches the bottom from its own y, not from the top
    bool right_follows_bar_on_resize = false; // a resize also puts the right pane just after the bar
    bool bar_to_top_on_drag = true;           // a drag puts the bar back at the top of the workspace
    bool right_to_workspace_edge = false;     // after a drag the right pane reaches the workspace's right edge
    bool no_negative_sizes = false;           // a workspace smaller than a pane's offset leaves it 0, not less
};

// The window was resized: the panes reach the bottom, the right pane the right edge; the left pane keeps its width.
three_panes panes_resized(three_panes p, int workspace_width, int workspace_height, const three_pane_rules& rules);

// The bar was dragged to its current x: the left pane ends at it, the right pane starts right after it.
three_panes panes_split_moved(three_panes p, int workspace_width, const three_pane_rules& rules);

// The place of a control (anything with x(), y(), width(), height(), move() and resize()), a control moved to a
// place, and the same for the three panes at once.
template<typename C>
pane_box box_of(const C& c)
{
    return { c.x(), c.y(), c.width(), c.height() };
}

template<typename C>
void place(C& c, const pane_box& b)
{
    c.move(b.x, b.y);
    c.resize(b.width, b.height);
}

template<typename L, typename B, typename R>
three_panes panes_of(const L& left, const B& bar, const R& right)
{
    return { box_of(left), box_of(bar), box_of(right) };
}

template<typename L, typename B, typename R>
void place_panes(L& left, B& bar, R& right, const three_panes& p)
{
    place(left, p.left);
    place(bar, p.bar);
    place(right, p.right);
}

} // namespace zr
