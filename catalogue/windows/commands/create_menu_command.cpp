/*
 * Adds a task-menu folder and has the task-menu codes numbered afresh under the same catalogue
 * lock. The dialog comes first and the connection after it; then one write_outcome runs through
 * check, dating and write, stopping at the first step that is not done. Its renumbered flag is
 * used twice at the end: in the change the other windows are told of, and to decide whether the
 * tree is rebuilt.
 */
#include "catalogue/windows/commands/create_menu_command.h"

#include "catalogue/logic/catalogue_names.h"
#include "catalogue/logic/commands/catalogue_changes.h"
#include "catalogue/logic/commands/catalogue_checks.h"
#include "catalogue/logic/d_vorden_tree.h"
#include "catalogue/windows/catalogue_action.h"
#include "catalogue/windows/commands/command_ending.h"
#include "catalogue/windows/commands/creation_steps.h"
#include "catalogue/windows/commands/undo_command.h"
#include "catalogue/windows/m_vorden_tool.h"
#include "catalogue/windows/w_vorden_tool.h"
#include "catalogue/windows/w_vorden_tool_create_m.h"
#include "host/host_components.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace zr {

void create_menu_command(m_vorden_tool& menu, const command_record& record)
{
    if (!is_folder(menu.lx))
        return;
    w_vorden_tool& window = menu.window();
    host_context& h = window.host();
    const std::optional<creation_request> request =
      ask_new_folder(h, std::make_unique<w_vorden_tool_create_m>(h), split_create_m_result);
    if (!request)
        return;
    catalogue_action action(h);
    if (!action.connected())
        return;
    // The row itself gets the fixed task_menu_rights(); the rights from the dialog travel
    // separately, as an argument of create_task_menu.
    new_folder row =
      new_folder_row(h, *request, stored_folder_name(menu.id, text_of(h.system_name)), task_menu_rights());
    host_components& components = h.host();
    // Tree order comes from the host's own sort, so it is handed to the write as a function. The
    // worker grid must have these three columns; sql_nono is the one that holds the code.
    const tree_sort_fn host_tree_sort = [&components](grid& worker) {
        return components.f_tree_sort(worker, u"sql_id"_s, u"parenid"_s, u"sql_nono"_s);
    };
    // Under the catalogue's lock the codes are numbered from what the database holds, and no one numbers at the
    // same time.
    write_outcome o = check_catalogue(action.sqlca(), { folder_exists(row.parent) });
    if (o.end == write_end::done)
        o = date_by_server(action.sqlca(), row);
    // The worker grid belongs to the window and also serves moves and undo, so nothing may be
    // expected to stay in it between commands.
    if (o.end == write_end::done)
        o = create_task_menu(
          action.sqlca(), row, request->rights, window.worker_grid(), d_vorden_tree(), host_tree_sort, record);
    // Without an order from the host the codes stay as they are, and so does the tree.
    end_command(
      action,
      window,
      o,
      { .change = created_folder_change(
          { .name = row.name, .parent = row.parent, .code = unnumbered_task_menu_code(), .renumbered = o.renumbered }),
        .reveal = row.name,
        .taken_text = u"该决策菜单已存在，请重新取名！"_s,
        .rebuild = o.renumbered });
    report_done(o, u"已创建决策菜单 %1"_s.arg(row.name));
    // Only the name and the parent are kept for undo; the codes changed by the renumbering are not
    // part of this record.
    remember_done(window, o, change_of(catalogue_command::create_menu, row.name, {}, row.parent));
}

} // namespace zr
