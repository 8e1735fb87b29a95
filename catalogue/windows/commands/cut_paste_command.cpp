#include "catalogue/windows/commands/cut_paste_command.h"

#include "catalogue/logic/commands/catalogue_changes.h"
#include "catalogue/logic/commands/catalogue_checks.h"
#include "catalogue/windows/catalogue_action.h"
#include "catalogue/windows/commands/command_ending.h"
#include "catalogue/windows/commands/undo_command.h"
#include "catalogue/windows/m_vorden_tool.h"
#include "catalogue/windows/w_vorden_tool.h"
#include "platform/ui/services.h"

using namespace Qt::StringLiterals;

namespace zr {

void cut_command(m_vorden_tool& menu)
{
    menu.window().cut(menu.id, menu.i);
    app_messages().status(u"已剪切 %1，请选择目标后粘贴"_s.arg(menu.id));
}

void paste_command(m_vorden_tool& menu, const command_record& record)
{
    w_vorden_tool& window = menu.window();
    host_context& h = window.host();
    // Copied: the record is the window's, and the rebuild at the end of the paste must not pull it from under us.
    const w_vorden_tool::cut_record cut = window.cut_entry();
    paste_request request;
    request.copy_name = cut.copy_name;
    request.copy_parent = cut.copy_parent;
    request.target = stored_folder_name(menu.id, text_of(h.system_name));
    request.target_name = menu.id;
    request.target_kind = menu.lx;
    request.target_row = menu.i;
    if (check_paste(request, window.lookup()) != paste_check::go_on)
        return;

    // Where the entry hangs now, as the window shows it: what 撤销 moves it back to.
    const long moved_row = window.row_of(cut.copy_name);
    const QString parent_before = moved_row > 0 ? window.parent_of(moved_row) : QString();
    catalogue_action action(h);
    if (!action.connected())
        return;
    // The walk above used the window's copy; the database's own chain of parents decides.
    write_outcome o = check_catalogue(action.sqlca(),
                                      { entry_exists(cut.copy_name),
                                        folder_exists(request.target),
                                        reaches_root_outside(request.target, cut.copy_name) });
    if (o.end == write_end::done)
        o = move_entry(action.sqlca(), cut.copy_name, request.target, record);
    end_command(
      action, window, o, { .change = moved_entry_change(cut.copy_name, request.target), .reveal = cut.copy_name });
    report_done(o, u"已将 %1 移到 %2"_s.arg(cut.copy_name, menu.id));
    remember_done(window, o, change_of(catalogue_command::paste, cut.copy_name, parent_before, request.target));
}

} // namespace zr
