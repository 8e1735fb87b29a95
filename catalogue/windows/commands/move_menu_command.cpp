#include "catalogue/windows/commands/move_menu_command.h"

#include "catalogue/logic/catalogue_names.h"
#include "catalogue/logic/commands/catalogue_changes.h"
#include "catalogue/logic/commands/catalogue_checks.h"
#include "catalogue/logic/d_vorden_tree_parent.h"
#include "catalogue/windows/catalogue_action.h"
#include "catalogue/windows/commands/command_ending.h"
#include "catalogue/windows/m_vorden_tool.h"
#include "catalogue/windows/w_vorden_tool.h"

using namespace Qt::StringLiterals;

namespace zr {

void move_menu_command(m_vorden_tool& menu, move_direction direction, const command_record& record)
{
    if (!is_folder(menu.lx))
        return;
    w_vorden_tool& window = menu.window();
    catalogue_action action(window.host());
    if (!action.connected())
        return;
    // The root item's label is the organisation name, which no row has: that move changes nothing, as before.
    const bool root_item = menu.id == text_of(window.host().system_name);
    write_outcome o = check_catalogue(
      action.sqlca(), root_item ? std::vector<catalogue_expectation>{} : std::vector{ entry_below(menu.id, menu.pid) });
    if (o.end == write_end::done)
        o = move_task_menu(
          action.sqlca(), window.worker_grid(), d_vorden_tree_parent(), menu.pid, menu.id, direction, record);
    end_command(action, window, o, { .change = moved_task_menu_change(menu.id), .reveal = menu.id });
    report_done(o, (direction == move_direction::up ? u"已将 %1 上移"_s : u"已将 %1 下移"_s).arg(menu.id));
}

} // namespace zr
