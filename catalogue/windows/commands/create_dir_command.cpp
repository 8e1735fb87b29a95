/*
 * Takes a new folder from the user's answer to a row in the catalogue, its journal record and the
 * undo record. The dialog and the name checks in ask_new_folder come before the catalogue_action,
 * so no connection is held while the user types. After that one write_outcome passes through
 * check, dating and insert, and a step runs only while it still says done; the three calls at the
 * end therefore see the first result that was not done.
 */
#include "catalogue/windows/commands/create_dir_command.h"

#include "catalogue/logic/catalogue_names.h"
#include "catalogue/logic/commands/catalogue_changes.h"
#include "catalogue/logic/commands/catalogue_checks.h"
#include "catalogue/windows/catalogue_action.h"
#include "catalogue/windows/commands/command_ending.h"
#include "catalogue/windows/commands/creation_steps.h"
#include "catalogue/windows/commands/undo_command.h"
#include "catalogue/windows/m_vorden_tool.h"
#include "catalogue/windows/w_vorden_tool.h"
#include "catalogue/windows/w_vorden_tool_create_dir.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace zr {

void create_dir_command(m_vorden_tool& menu, const command_record& record)
{
    if (!is_folder(menu.lx))
        return;
    w_vorden_tool& window = menu.window();
    host_context& h = window.host();
    const std::optional<creation_request> request =
      ask_new_folder(h, std::make_unique<w_vorden_tool_create_dir>(h), split_create_dir_result);
    if (!request)
        return;
    catalogue_action action(h);
    if (!action.connected())
        return;
    // The parent passes through stored_folder_name because the root item is labelled with the
    // organisation name, which no row has.
    new_folder row = new_folder_row(h, *request, stored_folder_name(menu.id, text_of(h.system_name)), request->rights);
    write_outcome o = check_catalogue(action.sqlca(), { folder_exists(row.parent) });
    // Must come before create_folder, which writes the row with the date it then holds.
    if (o.end == write_end::done)
        o = date_by_server(action.sqlca(), row);
    if (o.end == write_end::done)
        o = create_folder(action.sqlca(), row, record);
    end_command(action,
                window,
                o,
                { .change = created_folder_change({ .name = row.name, .parent = row.parent }),
                  .reveal = row.name,
                  .taken_text = u"该决策夹已存在，请重新取名！"_s,
                  .created_in = row.parent });
    report_done(o, u"已创建决策夹 %1"_s.arg(row.name));
    // A creation has no earlier value, so the old one is empty and the parent stands as the new
    // one.
    remember_done(window, o, change_of(catalogue_command::create_dir, row.name, {}, row.parent));
}

} // namespace zr
