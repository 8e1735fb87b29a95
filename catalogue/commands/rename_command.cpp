/*
 * Asks for a new name, derives the name to store from it, checks that name's length and only then
 * creates the action that writes it.
 */
#include "catalogue/commands/rename_command.h"

#include "catalogue/catalogue_action.h"
#include "catalogue/catalogue_names.h"
#include "catalogue/commands/command_ending.h"
#include "catalogue/m_vorden_tool.h"
#include "catalogue/w_vorden_tool.h"
#include "host/host_components.h"

using namespace Qt::StringLiterals;

namespace zr {

void rename_command(m_vorden_tool& menu)
{
    w_vorden_tool& window = menu.window();
    host_context& h = window.host();
    // A missing value ends the command, while an empty text still counts as typed and goes on.
    const std::optional<QString> typed = h.host().w_tool_read_information(u"新名称"_s);
    if (!typed)
        return;
    // The derived name, not the typed text, is what must fit the column.
    const QString new_name = renamed_name(menu.id, is_folder(menu.lx), *typed);
    if (!fits_name_column(new_name)) {
        show_name_too_long();
        return;
    }
    catalogue_action action(h);
    if (!action.connected())
        return;
    const write_outcome o = rename_entry(action.sqlca(), menu.id, new_name);
    end_command(action, window, o, new_name, u"该决策查询已存在，请重新取名！"_s);
}

} // namespace zr
