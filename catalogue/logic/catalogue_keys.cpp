#include "catalogue/logic/catalogue_keys.h"

#include "platform/core/text_matcher.h"

using namespace Qt::StringLiterals;

namespace zr {

std::optional<catalogue_command> catalogue_key_command(const QKeyCombination& key)
{
    if (key == QKeyCombination(Qt::Key_F2))
        return catalogue_command::rename;
    if (key == QKeyCombination(Qt::Key_Delete))
        return catalogue_command::remove;
    if (key == QKeyCombination(Qt::ControlModifier, Qt::Key_X))
        return catalogue_command::cut;
    if (key == QKeyCombination(Qt::ControlModifier, Qt::Key_V))
        return catalogue_command::paste;
    return std::nullopt;
}

bool entry_matches(const QString& text, const QStringList& fields)
{
    const text_matcher m(text);
    for (const QString& f : fields)
        if (m.found_in(QByteArrayView(f.toUtf8())))
            return true;
    return false;
}

} // namespace zr
