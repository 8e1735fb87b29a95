#pragma once

#include "catalogue/logic/catalogue_commands.h"

#include <QKeyCombination>
#include <QString>
#include <QStringList>

#include <optional>

namespace zr {

// The command a key on the catalogue tree runs through the popup's rules: F2 rename, Delete remove, Ctrl+X cut,
// Ctrl+V paste; Ctrl+Z undo, which takes back the window's last change whichever item is current; none for any other
// key.
std::optional<catalogue_command> catalogue_key_command(const QKeyCombination& key);

} // namespace zr
