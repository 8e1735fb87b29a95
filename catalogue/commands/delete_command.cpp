#include "catalogue/commands/delete_command.h"

#include "catalogue/catalogue_names.h"
#include "catalogue/command_steps.h"
#include "catalogue/commands/command_ending.h"
#include "catalogue/m_vorden_tool.h"
#include "catalogue/w_vorden_tool.h"
#include "host/host_context.h"
#include "platform/dw_control.h"

using namespace Qt::StringLiterals;

namespace zr {

void delete_command(m_vorden_tool& menu)
{
    w_vorden_tool* window = m_vorden_tool::window();
    if (!window)
        return;
    wait_start();
    if (!connect_step())
        return;
    // The grid still holds the row as loaded before the deletion.
    const QString parent = window->dw_1->data().text(menu.i, u"parenid"_s);
    const write_outcome o = delete_entry(host().sqlca, menu.id, is_folder(menu.lx));
    end_command(o, parent);
}

} // namespace zr
