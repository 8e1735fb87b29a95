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

#include <QByteArrayView>

#include <algorithm>
#include <vector>

namespace zr {

namespace col = vorden_tool_col;

namespace {

// The rows whose parent cell holds name, in grid order.
std::vector<long> rows_naming_parent(const grid& g, const QString& name)
{
    std::vector<long> rows;
    const QByteArray wanted = name.toUtf8();
    for (long i = 1; i <= g.row_count(); ++i) {
        QByteArrayView bytes;
        if (g.utf8(i, col::parenid, &bytes) ? bytes == QByteArrayView(wanted) : g.text(i, col::parenid) == name)
            rows.push_back(i);
    }
    return rows;
}

} // namespace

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
    if (!rows_naming_parent(g, to).empty())
        return false;

    const long was_current = tv_1->current_item();
    QString current_name = was_current != 0 ? stored_name(was_current) : QString();
    if (current_name == from)
        current_name = to;
    const std::vector<QString> open = open_folders(to, from);

    // The children follow their parent's name, as the command wrote them; a row that a rebuild hung below the
    // root because it closed a loop stays there, as the next rebuild would hang it again.
    g.set_item(r, col::sql_id, to);
    for (long child : rows_naming_parent(g, from))
        g.set_item(child, col::parenid, to);
    tv_1->set_label(item, to);
    seen_log_ = last;

    // What a rebuild opens: the root, the task-menu folders it opens, the entry and its parents.
    tv_1->set_redraw(false);
    std::vector<long> opened{ tv_1->first_item() };
    opened.insert(opened.end(), task_menus_opened_.begin(), task_menus_opened_.end());
    for (long row : tree_->ancestors(to).rows)
        opened.push_back(long(g.item(row, col::item_handle).toLongLong()));
    std::sort(opened.begin(), opened.end());
    for (long h : tv_1->expanded_items())
        if (!std::binary_search(opened.begin(), opened.end(), h))
            tv_1->collapse(h);
    for (long h : opened)
        tv_1->expand(h);
    tv_1->set_redraw(true);
    restore_place(open, to, current_name);
    return true;
}

} // namespace zr
