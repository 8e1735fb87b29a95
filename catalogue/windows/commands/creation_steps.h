#pragma once

#include "catalogue/logic/commands/catalogue_writes.h"
#include "catalogue/logic/commands/command_rules.h"
#include "host/host_context.h"

#include <QString>

#include <memory>
#include <optional>

// What the two creation commands share: asking in their dialog and the row of the new folder.
namespace zr {

class library_window;

// Opens the creation dialog with the closed rights and splits what it hands back with split. Nothing (and no
// database work to follow) when the dialog was given up or the name is blank; a name the naming rules refuse, or one
// too long for its column, is refused with its box.
std::optional<creation_request> ask_new_folder(host_context& h,
                                               std::unique_ptr<library_window> dialog,
                                               creation_request (*split)(const QString& result));

// The row of a new folder below parent, by the signed-in user, dated by this machine's clock until the command
// dates it by the server's (date_by_server).
new_folder new_folder_row(const host_context& h,
                          const creation_request& request,
                          const QString& parent,
                          const QString& rights);

} // namespace zr
