/*
 * Turns a key combination into a catalogue command by testing fixed combinations in turn, without
 * running the command.
 */
#include "catalogue/logic/catalogue_keys.h"

using namespace Qt::StringLiterals;

namespace zr {

std::optional<catalogue_command> catalogue_key_command(const QKeyCombination& key)
{
    // Equality includes the modifiers, so Shift+F2 fails this test and the later ones and yields
    // no command.
    if (key == QKeyCombination(Qt::Key_F2))
        return catalogue_command::rename;
    if (key == QKeyCombination(Qt::Key_Delete))
        return catalogue_command::remove;
    if (key == QKeyCombination(Qt::ControlModifier, Qt::Key_X))
        return catalogue_command::cut;
    if (key == QKeyCombination(Qt::ControlModifier, Qt::Key_V))
        return catalogue_command::paste;
    if (key == QKeyCombination(Qt::ControlModifier, Qt::Key_Z))
        return catalogue_command::undo;
    return std::nullopt;
}

} // namespace zr
