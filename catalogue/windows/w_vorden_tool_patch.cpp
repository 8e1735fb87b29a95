// After the window's own command the tree is changed where the command wrote, instead of being built again from
// every row: what the window then shows is what a rebuild would show. Whenever the change reaches further than
// the rows written, or someone else wrote meanwhile, the command rebuilds as before.
#include "catalogue/logic/catalogue_names.h"
#include "catalogue/logic/catalogue_tree.h"
#include "catalogue/logic/commands/catalogue_reads.h"
#include "catalogue/logic/d_vorden_tool.h"
#include "catalogue/windows/w_vorden_tool.h"
#include "host/host_context.h"
#include "platform/core/grid.h"
#include "platform/ui/dw_control.h"
#include "platform/ui/tree_control.h"

#include <algorithm>
#include <vector>

namespace zr {

namespace col = vorden_tool_col;

bool w_vorden_tool::show_renamed(const QString& from, const QString& to)
{
    // The log holds one more row, the command's own, or something else may have changed too.
    const std::optional<long long> last = last_log_number(host().sqlca);
    if (!seen_log_ || !last || *last != *seen_log_ + 1)
        return false;
    grid& g = dw_1->data();
    const long r = row_of(from);
    // Row 1 shows the organisation's name, not its own; with repeated names the rename reaches every row of the
    // name, and which row is first may change.
    if (r < 2 || from.isNull() || to.isNull() || from == to || row_of(to) > 0 || tree_->has_repeated_names())
        return false;
    const long item = item_of(from);
    if (!tv_1->is_item(item) || tv_1->label(item) != from)
        return false;
    // Rows that already name the new name as their parent hang elsewhere now and would come below the entry.
    if (first_child_row(to) > 0)
        return false;
    // The rows naming the entry as parent are the item's children: a rebuild hangs each below its parent's item,
    // and a row that closed a loop names the root in the grid.
    std::vector<long> children;
    for (long child : tv_1->children(item)) {
        const long row = row_of(tv_1->label(child));
        if (row < 1 || g.text(row, col::parenid) != from)
            return false;
        children.push_back(row);
    }

    const long was_current = tv_1->current_item();
    QString current_name = was_current != 0 ? stored_name(was_current) : QString();
    if (current_name == from)
        current_name = to;
    const std::vector<QString> open = open_folders(to, from);

    // The children follow their parent's name, as the command wrote them; a row that a rebuild hung below the
    // root because it closed a loop stays there, as the next rebuild would hang it again.
    tree_->rename_row(g, r, to, children);
    tv_1->set_label(item, to);
    seen_log_ = last;

    // What a rebuild opens: the root, the task-menu folders it opens, the entry and its parents, then the folders
    // that were open. Only the items whose state differs change, in the tree as it is shown: hiding it would lay
    // out every item again.
    std::vector<long> wanted{ tv_1->first_item() };
    wanted.insert(wanted.end(), task_menus_opened_.begin(), task_menus_opened_.end());
    for (long row : tree_->ancestors(to).rows)
        wanted.push_back(long(g.item(row, col::item_handle).toLongLong()));
    for (const QString& name : open)
        wanted.push_back(item_of(name));
    std::sort(wanted.begin(), wanted.end());
    std::vector<long> close, opening;
    for (long h : tv_1->expanded_items())
        if (!std::binary_search(wanted.begin(), wanted.end(), h))
            close.push_back(h);
    for (long h : wanted)
        if (tv_1->is_item(h) && !tv_1->expanded(h))
            opening.push_back(h);
    tv_1->change_expanded(close, opening);
    long current = item_of(to);
    if (!tv_1->is_item(current))
        current = item_of(current_name);
    if (tv_1->is_item(current))
        make_current(current);
    return true;
}

} // namespace zr
