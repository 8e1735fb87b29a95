/*
 * Moves an entry in two commands that share state through the open catalogue window. Cutting only
 * notes the entry's name and parent there, replacing an earlier cut; pasting checks the target
 * against the grid and then moves the entry in the database.
 */
#include "catalogue/commands/cut_paste_command.h"

#include "catalogue/command_steps.h"
#include "catalogue/commands/command_ending.h"
#include "catalogue/m_vorden_tool.h"
#include "catalogue/w_vorden_tool.h"
#include "host/host_context.h"
#include "platform/dw_control.h"

using namespace Qt::StringLiterals;

namespace zr {

void cut_command(m_vorden_tool& menu)
{
    w_vorden_tool* window = m_vorden_tool::window();
    if (!window)
        return;
    window->copy_name = menu.id;
    window->copy_parent = window->dw_1->data().text(menu.i, u"parenid"_s);
}

void paste_command(m_vorden_tool& menu)
{
    w_vorden_tool* window = m_vorden_tool::window();
    if (!window)
        return;
    const grid& dw_1 = window->dw_1->data();
    paste_request request;
    request.copy_name = window->copy_name;
    request.copy_parent = window->copy_parent;
    request.target = stored_folder_name(menu.id, text_of(host().system_name));
    request.target_name = menu.id;
    request.target_kind = menu.lx;
    request.target_row = menu.i;
    // The check reads the tree through these callbacks, which refer to the window and its grid and
    // so must not outlive this call.
    catalogue_lookup lookup;
    lookup.rows = dw_1.row_count();
    lookup.row_of = [window](const QString& name) { return window->row_of(name); };
    lookup.parent_of = [&dw_1](long row) { return dw_1.text(row, u"parenid"_s); };
    if (check_paste(request, lookup) != paste_check::go_on)
        return;

    wait_start();
    if (!connect_step())
        return;
    // A copy of its own, so the name to reveal doesn't depend on the window's field during the
    // rebuild.
    const QString moved = window->copy_name;
    const write_outcome o = move_entry(host().sqlca, moved, request.target);
    end_command(o, moved);
}

} // namespace zr
