/*
 * Turns the typed text into the name to be stored, refuses a bad one with its box before
 * connecting, then checks and writes under one catalogue_action. The old name stays the key
 * throughout: it finds the row, and it tells end_command and the undo record what the entry was
 * called.
 */
#include "catalogue/windows/commands/rename_command.h"

#include "catalogue/logic/catalogue_names.h"
#include "catalogue/logic/commands/catalogue_changes.h"
#include "catalogue/logic/commands/catalogue_checks.h"
#include "catalogue/windows/catalogue_action.h"
#include "catalogue/windows/commands/command_ending.h"
#include "catalogue/windows/commands/undo_command.h"
#include "catalogue/windows/m_vorden_tool.h"
#include "catalogue/windows/w_vorden_tool.h"
#include "host/host_components.h"

using namespace Qt::StringLiterals;

namespace zr {

void rename_command(m_vorden_tool& menu, const command_record& record)
{
    w_vorden_tool& window = menu.window();
    host_context& h = window.host();
    const std::optional<QString> typed = h.host().w_tool_read_information(u"新名称"_s, menu.id);
    if (!typed)
        return;
    const bool folder = is_folder(menu.lx);
    const QString new_name = renamed_name(menu.id, folder, *typed);
    // The naming rules judge a query's name without its kind suffix: with a suffix of 2
    // characters, a new name of 6 leaves a base of 4. The length is taken from the old name, which
    // is right only because renamed_name keeps the suffix.
    const QString base = folder ? new_name : new_name.chopped(kind_suffix(menu.id).size());
    if (const auto why = refused_name(new_name, base, text_of(h.system_name))) {
        show_refused_name(*why);
        return;
    }
    // Measured on the whole name, suffix included, because that is what the column has to hold.
    if (!fits_name_column(new_name)) {
        show_name_too_long();
        return;
    }
    catalogue_action action(h);
    if (!action.connected())
        return;
    // Only the old name is checked here; whether the new one is already in use shows in the
    // outcome of rename_entry.
    write_outcome o = check_catalogue(action.sqlca(), { entry_exists(menu.id) });
    if (o.end == write_end::done)
        o = rename_entry(action.sqlca(), menu.id, new_name, record);
    end_command(action,
                window,
                o,
                { .change = renamed_entry_change(menu.id, new_name),
                  .reveal = new_name,
                  .taken_text = u"该决策查询已存在，请重新取名！"_s,
                  .renamed_from = menu.id });
    report_done(o, u"已将 %1 改名为 %2"_s.arg(menu.id, new_name));
    remember_done(window, o, change_of(catalogue_command::rename, menu.id, menu.id, new_name));
}

} // namespace zr
