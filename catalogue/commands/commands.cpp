/*
 * Accepts a menu and an item name and acts on neither.
 */
#include "catalogue/commands/commands.h"

#include "catalogue/m_vorden_tool.h"

namespace zr {

void run_command(m_vorden_tool& menu, const QString& item_name)
{
    (void)menu;
    (void)item_name;
}

} // namespace zr
