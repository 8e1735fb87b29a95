/*
 * Maps key combinations to popup item names and tests an entry's fields for a search text.
 */
#include "catalogue/logic/catalogue_keys.h"

#include "platform/core/text_matcher.h"

using namespace Qt::StringLiterals;

namespace zr {

QString catalogue_key_command(const QKeyCombination& key)
{
    // Equality covers the modifiers too, so Shift+Delete or Ctrl+F2 falls through to the empty
    // result.
    if (key == QKeyCombination(Qt::Key_F2))
        return u"m_m"_s;
    if (key == QKeyCombination(Qt::Key_Delete))
        return u"m_d"_s;
    if (key == QKeyCombination(Qt::ControlModifier, Qt::Key_X))
        return u"m_t"_s;
    if (key == QKeyCombination(Qt::ControlModifier, Qt::Key_V))
        return u"m_p"_s;
    return {};
}

bool entry_matches(const QString& text, const QStringList& fields)
{
    const text_matcher m(text);
    // Each field is searched separately, so a match cannot span two of them.
    for (const QString& f : fields)
        if (m.found_in(QByteArrayView(f.toUtf8())))
            return true;
    return false;
}

} // namespace zr
