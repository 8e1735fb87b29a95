/*
 * Covers the part of a creation that needs no database: the dialog's text becomes a checked
 * request, and the request becomes a row. Giving up, a blank name and a refused name all come back
 * as nullopt, with the box already shown where there is one, so callers just return.
 */
#include "catalogue/windows/commands/creation_steps.h"

#include "catalogue/windows/commands/command_ending.h"
#include "host/window_manager.h"
#include "platform/core/clock.h"
#include "platform/ui/library_window.h"

namespace zr {

std::optional<creation_request> ask_new_folder(host_context& h,
                                               std::unique_ptr<library_window> dialog,
                                               creation_request (*split)(const QString& result))
{
    const std::optional<QString> r = h.windows->open_response(std::move(dialog), closed_rights());
    if (!r)
        return std::nullopt;
    creation_request request = split(*r);
    // Tested before the naming rules, so that a blank name ends quietly instead of with a refusal
    // box.
    if (is_blank_name(request.name))
        return std::nullopt;
    // The name is passed twice because a folder has no kind suffix; rename_command passes a
    // query's name without its suffix as the second argument.
    if (const auto why = refused_name(request.name, request.name, text_of(h.system_name))) {
        show_refused_name(*why);
        return std::nullopt;
    }
    if (!fits_name_column(request.name)) {
        show_name_too_long();
        return std::nullopt;
    }
    return request;
}

new_folder new_folder_row(const host_context& h,
                          const creation_request& request,
                          const QString& parent,
                          const QString& rights)
{
    new_folder row;
    row.name = request.name;
    row.parent = parent;
    row.user = h.cadre_code;
    row.branch = h.cadre_inspector;
    row.date = catalogue_date_text(app_clock().now().date());
    row.rights = rights;
    row.description = request.description;
    return row;
}

} // namespace zr
