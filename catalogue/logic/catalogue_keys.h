#pragma once

#include "catalogue/logic/catalogue_commands.h"

#include <QKeyCombination>
#include <QString>
#include <QStringList>

#include <optional>

namespace zr {

// The command a key on the catalogue tree runs through the popup's rules: F2 rename, Delete remove, Ctrl+X cut,
// Ctrl+V paste; none for any other key.
std::optional<catalogue_command> catalogue_key_command(const QKeyCombination& key);

// Whether an entry's name, designer (user code or designer text) or description contains text, as plain characters
// ("%" and "_" stand for themselves), case-insensitively; an empty text matches nothing.
bool entry_matches(const QString& text, const QStringList& fields);

} // namespace zr
