#include "catalogue/windows/commands/cut_paste_command.h"

#include "catalogue/logic/commands/catalogue_changes.h"
#include "catalogue/logic/commands/catalogue_checks.h"
#include "catalogue/windows/catalogue_action.h"
#include "catalogue/windows/commands/command_ending.h"
#include "catalogue/windows/m_vorden_tool.h"
#include "catalogue/windows/w_vorden_tool.h"

using namespace Qt::StringLiterals;

namespace zr {

void cut_command(m_vorden_tool& menu)
{
    menu.window().cut(menu.id, menu.i);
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
}

} // namespace zr
