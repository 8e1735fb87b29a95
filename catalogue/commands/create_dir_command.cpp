/*
 * Creates a folder below the menu's entry, which must be a folder itself. The dialog returns one
 * text that is split into name, rights and description, and the name is checked before connecting.
 * create_folder() writes the row, and end_command() reveals it or says why it wasn't written.
 */
#include "catalogue/commands/create_dir_command.h"

#include "catalogue/catalogue_names.h"
#include "catalogue/command_steps.h"
#include "catalogue/commands/command_ending.h"
#include "catalogue/m_vorden_tool.h"
#include "catalogue/w_vorden_tool_create_dir.h"
#include "host/host_context.h"
#include "host/window_manager.h"
#include "platform/clock.h"

#include <memory>

namespace zr {

void create_dir_command(m_vorden_tool& menu)
{
    if (!is_folder(menu.lx))
        return;
    const std::optional<QString> r =
      host().windows->open_response(std::make_unique<w_vorden_tool_create_dir>(host()), closed_rights());
    if (!r)
        return;
    const creation_request request = split_create_dir_result(*r);
    // A blank name ends the command silently; one too long for the column gets a message.
    if (is_blank_name(request.name))
        return;
    if (!fits_name_column(request.name)) {
        show_name_too_long();
        return;
    }
    wait_start();
    // connect_step() has already closed the wait window and told the user when it fails.
    if (!connect_step())
        return;
    new_folder row;
    row.name = request.name;
    row.parent = stored_folder_name(menu.id, text_of(host().system_name));
    row.user = bound(host().cadre_code);
    row.branch = bound(host().cadre_inspector);
    row.date = catalogue_date_text(app_clock().now().date());
    row.rights = request.rights;
    row.description = request.description;
    const write_outcome o = create_folder(host().sqlca, row);
    end_command(o, row.name, QString::fromUtf8("该决策夹已存在，请重新取名！"));
}

} // namespace zr
