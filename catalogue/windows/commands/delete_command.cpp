#include "catalogue/windows/commands/delete_command.h"

#include "catalogue/logic/catalogue_names.h"
#include "catalogue/logic/commands/catalogue_changes.h"
#include "catalogue/logic/commands/catalogue_checks.h"
#include "catalogue/windows/catalogue_action.h"
#include "catalogue/windows/command_journal.h"
#include "catalogue/windows/commands/command_ending.h"
#include "catalogue/windows/commands/undo_command.h"
#include "catalogue/windows/m_vorden_tool.h"
#include "catalogue/windows/w_vorden_tool.h"

using namespace Qt::StringLiterals;

namespace zr {

void delete_command(m_vorden_tool& menu, const command_record& record)
{
    w_vorden_tool& window = menu.window();
    // Said before the connection, so that no lock waits on the box; the delete goes on without purging the bin.
    if (const retention kept = command_trash_retention(window.host()); !kept.problem.isEmpty())
        window.notice_once(u"回收站保留天数的设置不能用，这次删除没有清理回收站里的旧项目。\n"_s + kept.problem);
    catalogue_action action(window.host());
    if (!action.connected())
        return;
    // The grid still holds the row as loaded before the deletion.
    const QString parent = window.parent_of(menu.i);
    // The window offers delete only for an entry without children; one added since must not be left without its
    // parent.
    write_outcome o = check_catalogue(action.sqlca(), { entry_exists(menu.id), has_no_children(menu.id) });
    if (o.end == write_end::done)
        o = delete_entry(action.sqlca(), { .name = menu.id, .is_folder = is_folder(menu.lx) }, record);
    end_command(action, window, o, { .change = deleted_entry_change(menu.id), .reveal = parent, .deleted = menu.id });
    report_done(o, u"已删除 %1，可在回收站还原"_s.arg(menu.id));
    remember_done(window, o, change_of(catalogue_command::remove, menu.id, parent, {}));
}

} // namespace zr
