// After the window's own command the tree is changed where the command wrote, instead of being built again from
// every row: what the window then shows is what a rebuild would show. Whenever the change reaches further than
// the rows written, or someone else wrote meanwhile, the command rebuilds as before.
#include "catalogue/logic/catalogue_names.h"
#include "catalogue/logic/catalogue_order.h"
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

std::optional<long long> w_vorden_tool::only_own_change() const
{
    // The log holds one more row, the command's own, or something else may have changed too.
    const std::optional<long long> last = last_log_number(host().sqlca);
    if (!seen_log_ || !last || *last != *seen_log_ + 1)
        return std::nullopt;
    return last;
}

void w_vorden_tool::show_place(const QString& target, const std::vector<QString>& open, const QString& current_name)
{
    // What a rebuild opens: the root, the task-menu folders it opens, the target and its parents, then the folders
    // that were open. Only the items whose state differs change, in the tree as it is shown: hiding it would lay
    // out every item again.
    const grid& g = dw_1->data();
    std::vector<long> wanted{ tv_1->first_item() };
    wanted.insert(wanted.end(), task_menus_opened_.begin(), task_menus_opened_.end());
    for (long row : tree_->ancestors(target).rows)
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
    long current = item_of(target);
    if (!tv_1->is_item(current))
        current = item_of(current_name);
    if (tv_1->is_item(current))
        make_current(current);
}

bool w_vorden_tool::show_renamed(const QString& from, const QString& to)
{
    // The retrieval has no order: SQLite's rows come as they were inserted, and an update keeps a row's place, but
    // PostgreSQL puts the new version of an updated row elsewhere and Transact-SQL keeps the rows in the order of
    // their names, so that a rebuild there may show the renamed entry and its children in other places.
    if (host().sqlca.sql_dialect() != dialect::sqlite)
        return false;
    const std::optional<long long> last = only_own_change();
    if (!last)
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

    show_place(to, open, current_name);
    return true;
}

void w_vorden_tool::note_own_change()
{
    seen_log_ = only_own_change();
}

bool w_vorden_tool::show_deleted(const QString& id, const QString& parent)
{
    const std::optional<long long> last = only_own_change();
    if (!last || !keys_)
        return false;
    grid& g = dw_1->data();
    const long r = row_of(id);
    if (r < 2 || id.isNull() || tree_->has_repeated_names() || first_child_row(id) > 0 || g.deferred_number(r) < 1)
        return false;
    const long item = item_of(id);
    if (!tv_1->is_item(item) || tv_1->label(item) != id || !tv_1->children(item).empty())
        return false;
    // The parent's other children are the rows that name it too; a row whose parent no row has, or that a rebuild
    // hung below the root, has none to be told from.
    const long parent_item = tv_1->parent_item(item);
    if (parent_item != item_of(parent) || g.text(r, col::parenid) != parent)
        return false;
    long next_sibling = 0;
    bool task_menu_left = false;
    for (long sibling : tv_1->children(parent_item)) {
        if (sibling == item)
            continue;
        const long row = row_of(tv_1->label(sibling));
        if (row < 1)
            return false;
        if (g.text(row, col::parenid) != parent)
            continue;
        if (row > r && (next_sibling == 0 || row < next_sibling))
            next_sibling = row;
        task_menu_left = task_menu_left || is_task_menu_code(g.text(row, col::sql_nono));
    }

    const long was_current = tv_1->current_item();
    const QString current_name = was_current != 0 ? stored_name(was_current) : QString();
    const std::vector<QString> open = open_folders(parent, QString());
    // The keys number the rows after it one less, as the retrieval will; a task-menu folder opens only while it
    // holds a task-menu folder.
    keys_->drop(g.deferred_number(r));
    std::erase(task_menus_opened_, item);
    if (!task_menu_left)
        std::erase(task_menus_opened_, parent_item);
    tree_->delete_row(g, r, next_sibling);
    tv_1->delete_item(item);
    seen_log_ = last;
    show_place(parent, open, current_name);
    return true;
}

bool w_vorden_tool::show_created(const QString& name, const QString& parent)
{
    // SQLite's retrieval brings a row just written after every other, as the last key part of its parent's; other
    // engines may put it in the room an earlier row left.
    if (host().sqlca.sql_dialect() != dialect::sqlite)
        return false;
    const std::optional<long long> last = only_own_change();
    if (!last || !keys_ || name.isNull() || parent.isNull())
        return false;
    grid& g = dw_1->data();
    // Rows naming the new entry as their missing parent hang below it now.
    if (tree_->has_repeated_names() || row_of(name) > 0 || first_child_row(name) > 0)
        return false;
    const bool at_root = parent == root_sql_id();
    const long parent_row = at_root ? 1 : row_of(parent);
    if (parent_row < (at_root ? 1 : 2) || g.deferred_number(parent_row) < 1)
        return false;
    // Below a row that closes a loop or lost its parent, rows share keys and hang by their parents instead.
    if (!at_root &&
        (tree_->ancestors(parent).end != walk_end::root || !g.text(parent_row, col::order_key).startsWith(root_key())))
        return false;
    const long parent_item = item_of(parent);
    if (!tv_1->is_item(parent_item))
        return false;

    grid written;
    written.set_dataobject(&d_vorden_tool_entry());
    written.set_transaction(&host().sqlca);
    if (written.retrieve({ name }) != 1)
        return false;
    std::vector<QVariant> values;
    for (int c = 1; c <= written.column_count(); ++c)
        values.push_back(written.item(1, c));
    const QString sql_nono = values[size_t(col::sql_nono - 1)].toString();
    // A task-menu folder's key part is its code, which sorts it among its siblings' codes.
    if (values[size_t(col::parenid - 1)].toString() != parent || is_task_menu_code(sql_nono))
        return false;

    // Its key comes after every key below its parent's: its item is the parent's last, its row after the last row
    // of the parent's subtree. Below the root, rows that close a loop or lost their parent come after it.
    std::vector<long> children = tv_1->children(parent_item);
    long below = parent_row;
    if (!children.empty()) {
        const long row = row_of(tv_1->label(children.back()));
        if (row < 2 || (at_root && !g.text(row, col::order_key).startsWith(root_key())))
            return false;
        below = row;
        for (children = tv_1->children(children.back()); !children.empty();
             children = tv_1->children(children.back())) {
            below = row_of(tv_1->label(children.back()));
            if (below < 2)
                return false;
        }
    }

    const long was_current = tv_1->current_item();
    const QString current_name = was_current != 0 ? stored_name(was_current) : QString();
    const std::vector<QString> open = open_folders(name, QString());
    const long keys_row = keys_->append(g.deferred_number(parent_row));
    const int picture = item_picture(is_folder(values[size_t(col::sql_qx - 1)].toString()), sql_nono);
    const long r = tree_->insert_row(g, below + 1, std::move(values), keys_row);
    const long item = tv_1->insert_item_last(parent_item, name, picture);
    g.set_item(r, col::item_handle, qlonglong(item));
    seen_log_ = last;
    show_place(name, open, current_name);
    return true;
}

} // namespace zr
