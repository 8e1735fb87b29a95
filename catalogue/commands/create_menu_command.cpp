/*
 * Creates a task menu below a folder, from the dialog's text to the written row. Unlike a plain
 * folder, it also hands the write a working grid, a tree definition and a sort function, and the
 * outcome says whether entries were renumbered, which decides if the tree is rebuilt.
 */
#include "catalogue/commands/create_menu_command.h"

#include "catalogue/catalogue_names.h"
#include "catalogue/command_steps.h"
#include "catalogue/commands/command_ending.h"
#include "catalogue/d_vorden_tree.h"
#include "catalogue/m_vorden_tool.h"
#include "catalogue/w_vorden_tool.h"
#include "catalogue/w_vorden_tool_create_m.h"
#include "host/host_components.h"
#include "host/host_context.h"
#include "host/window_manager.h"
#include "platform/clock.h"
#include "platform/dw_control.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// Fixes the three column names for the host's tree sort, so that create_task_menu() can call it
// with just a grid.
long host_tree_sort(grid& worker)
{
    return host().host().f_tree_sort(worker, u"sql_id"_s, u"parenid"_s, u"sql_nono"_s);
}

} // namespace

void create_menu_command(m_vorden_tool& menu)
{
    w_vorden_tool* window = m_vorden_tool::window();
    // The open window is required because its dw_2 serves as the grid passed to
    // create_task_menu().
    if (!window || !is_folder(menu.lx))
        return;
    const std::optional<QString> r =
      host().windows->open_response(std::make_unique<w_vorden_tool_create_m>(host()), closed_rights());
    const QString parent = stored_folder_name(menu.id, text_of(host().system_name));
    if (!r)
        return;
    const creation_request request = split_create_m_result(*r);
    if (is_blank_name(request.name))
        return;
    if (!fits_name_column(request.name)) {
        show_name_too_long();
        return;
    }
    wait_start();
    if (!connect_step())
        return;
    new_folder row;
    row.name = request.name;
    row.parent = parent;
    row.user = bound(host().cadre_code);
    row.branch = bound(host().cadre_inspector);
    row.date = catalogue_date_text(app_clock().now().date());
    // The new row gets the fixed rights of task menus; the rights from the dialog travel
    // separately as request.rights.
    row.rights = task_menu_rights();
    row.description = request.description;
    const write_outcome o =
      create_task_menu(host().sqlca, row, request.rights, window->dw_2->data(), d_vorden_tree(), host_tree_sort);
    // Without an order from the host the codes stay as they are, and so does the tree.
    end_command(o, row.name, QString::fromUtf8("该决策菜单已存在，请重新取名！"), o.renumbered);
}

} // namespace zr
