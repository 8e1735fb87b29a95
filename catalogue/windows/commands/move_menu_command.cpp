/*
 * Moves a task-menu folder one place among its siblings. Its place is its code in sql_nono, so
 * undo needs that code from both sides of the move: the old one is read from the grid before the
 * write, the new one after end_command has rebuilt the tree. A move that finds no neighbour ends
 * as nothing, which is an ordinary result here with its own status text.
 */
#include "catalogue/windows/commands/move_menu_command.h"

#include "catalogue/logic/catalogue_names.h"
#include "catalogue/logic/commands/catalogue_changes.h"
#include "catalogue/logic/commands/catalogue_checks.h"
#include "catalogue/logic/d_vorden_tool.h"
#include "catalogue/logic/d_vorden_tree_parent.h"
#include "catalogue/windows/catalogue_action.h"
#include "catalogue/windows/commands/command_ending.h"
#include "catalogue/windows/commands/undo_command.h"
#include "catalogue/windows/m_vorden_tool.h"
#include "catalogue/windows/w_vorden_tool.h"
#include "platform/ui/services.h"

using namespace Qt::StringLiterals;

namespace zr {

void move_menu_command(m_vorden_tool& menu, move_direction direction, const command_record& record)
{
    if (!is_folder(menu.lx))
        return;
    w_vorden_tool& window = menu.window();
    // Read now because menu.i is a row of the grid as it stands before the rebuild; afterwards
    // that row may hold another entry.
    const QString code_before = window.catalogue_grid().text(menu.i, vorden_tool_col::sql_nono);
    catalogue_action action(window.host());
    if (!action.connected())
        return;
    // The root item's label is the organisation name, which no row has: that move changes nothing, as before.
    const bool root_item = menu.id == text_of(window.host().system_name);
    // The entry must still hang below the parent the window showed, or the exchange would take
    // place among other siblings than the user saw. The root item gets an empty list, since an
    // expectation about a row that does not exist could not hold.
    write_outcome o = check_catalogue(
      action.sqlca(), root_item ? std::vector<catalogue_expectation>{} : std::vector{ entry_below(menu.id, menu.pid) });
    if (o.end == write_end::done)
        o = move_task_menu(
          action.sqlca(), window.worker_grid(), d_vorden_tree_parent(), menu.pid, menu.id, direction, record);
    end_command(action, window, o, { .change = moved_task_menu_change(menu.id), .reveal = menu.id });
    report_done(o, (direction == move_direction::up ? u"已将 %1 上移"_s : u"已将 %1 下移"_s).arg(menu.id));
    // Nothing moved: the last message, about another move, is not left standing as if it were this one's.
    if (o.end == write_end::nothing)
        app_messages().status(
          (direction == move_direction::up ? u"%1 已在最上面，没有上移"_s : u"%1 已在最下面，没有下移"_s).arg(menu.id));
    // Looked up again by name: a folder clicked in row 7 may stand in another row after the
    // rebuild. Without a row there is no new code to record, so nothing is kept for undo.
    if (const long r = window.row_of(menu.id); r > 0 && !root_item)
        remember_done(
          window,
          o,
          change_of(direction == move_direction::up ? catalogue_command::move_up : catalogue_command::move_down,
                    menu.id,
                    code_before,
                    window.catalogue_grid().text(r, vorden_tool_col::sql_nono)));
}

} // namespace zr
