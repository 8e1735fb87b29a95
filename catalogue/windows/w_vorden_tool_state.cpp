// The catalogue window's tree keeps the user's place over a rebuild that a command or a refresh from outside asks
// for: the open folders, the current entry and the details box follow the catalogue as it now is. wf_type itself, as
// the first opening uses it, is in w_vorden_tool.cpp.
#include "catalogue/logic/catalogue_names.h"
#include "catalogue/logic/d_vorden_tool.h"
#include "catalogue/windows/w_vorden_tool.h"
#include "platform/core/grid.h"
#include "platform/ui/dw_control.h"
#include "platform/ui/tree_control.h"

#include <QGuiApplication>

#include <vector>

namespace zr {

namespace col = vorden_tool_col;

QString w_vorden_tool::stored_name(long handle) const
{
    // The root item is labelled with the organisation's name; its row is stored as "\root".
    if (handle != 0 && handle == tv_1->first_item())
        return root_sql_id();
    return tv_1->label(handle);
}

long w_vorden_tool::item_of(const QString& name) const
{
    if (name.isNull())
        return 0;
    if (name == root_sql_id())
        return tv_1->first_item();
    const long r = row_of(name);
    return r > 0 ? long(dw_1->data().item(r, col::item_handle).toLongLong()) : 0;
}

bool w_vorden_tool::shows_folder(long handle) const
{
    // A reveal expands the revealed entry itself, a query entry too; only a folder's being open is the user's.
    if (handle == tv_1->first_item())
        return true;
    const long r = row_of(tv_1->label(handle));
    return r > 0 && is_folder(dw_1->data().text(r, col::sql_qx));
}

std::vector<QString> w_vorden_tool::open_folders(const QString& acted_on, const QString& renamed_from) const
{
    std::vector<QString> open;
    for (long h : tv_1->expanded_items())
        if (shows_folder(h)) {
            QString name = stored_name(h);
            open.push_back(!renamed_from.isNull() && name == renamed_from ? acted_on : std::move(name));
        }
    return open;
}

int w_vorden_tool::rebuild_keeping_state(const QString& acted_on, const QString& renamed_from)
{
    // The items go with the old tree: what the user had is kept by the entries' names, which the new tree finds
    // again wherever a move put them.
    const long was_current = tv_1->current_item();
    QString current_name = was_current != 0 ? stored_name(was_current) : QString();
    if (!renamed_from.isNull() && current_name == renamed_from)
        current_name = acted_on;
    const std::vector<QString> open = open_folders(acted_on, renamed_from);
    const QString target = !acted_on.isNull() ? acted_on : (!current_name.isNull() ? current_name : root_sql_id());

    const int result = wf_type(target);
    restore_place(open, target, current_name);
    return result;
}

void w_vorden_tool::restore_place(const std::vector<QString>& open, const QString& target, const QString& current_name)
{
    if (!open.empty()) {
        // Opened while the tree is hidden, so that the view lays it out once rather than once per folder.
        tv_1->set_redraw(false);
        for (const QString& name : open)
            tv_1->expand(item_of(name));
        tv_1->set_redraw(true);
    }
    long current = item_of(target);
    if (!tv_1->is_item(current))
        current = item_of(current_name);
    if (tv_1->is_item(current))
        make_current(current);
}

void w_vorden_tool::make_current(long handle)
{
    tv_1->select_item(handle);
    show_details(tv_1->label(handle));
}

void w_vorden_tool::tv_1_current_changed(long handle)
{
    // A right click is left to its own handler, which shows nothing for an entry whose parents it refuses.
    if (QGuiApplication::mouseButtons() & Qt::RightButton)
        return;
    show_details(tv_1->label(handle));
}

} // namespace zr
