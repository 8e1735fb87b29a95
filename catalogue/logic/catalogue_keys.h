#pragma once

#include <QKeyCombination>
#include <QString>
#include <QStringList>

namespace zr {

// The popup item a key on the catalogue tree runs: F2 "m_m" (rename), Delete "m_d", Ctrl+X "m_t" (cut), Ctrl+V
// "m_p" (paste); empty for any other key.
QString catalogue_key_command(const QKeyCombination& key);

// Whether an entry's name, designer (user code or designer text) or description contains text, as plain characters
// ("%" and "_" stand for themselves), case-insensitively; an empty text matches nothing.
bool entry_matches(const QString& text, const QStringList& fields);

} // namespace zr
