/*
 * Routes a catalogue command to the function that carries it out. The log record is built once
 * here and passed to the handlers that write with it, while the menu gives them the window and the
 * chosen entry.
 */
#include "catalogue/windows/commands/command_dispatch.h"

#include "catalogue/windows/command_journal.h"
#include "catalogue/windows/commands/change_rights_command.h"
#include "catalogue/windows/commands/create_dir_command.h"
#include "catalogue/windows/commands/create_menu_command.h"
#include "catalogue/windows/commands/cut_paste_command.h"
#include "catalogue/windows/commands/delete_command.h"
#include "catalogue/windows/commands/move_menu_command.h"
#include "catalogue/windows/commands/rename_command.h"
#include "catalogue/windows/commands/undo_command.h"
#include "catalogue/windows/m_vorden_tool.h"
#include "catalogue/windows/w_vorden_tool.h"

namespace zr {

void run_command(m_vorden_tool& menu, catalogue_command command)
{
    // Made before any handler runs, so user, command code and bin age are settled before a dialog
    // opens; cut and undo are not given it.
    const command_record record = command_journal(menu.window().host(), command);
    // Without a default case, compilers that check enum switches can point out a command added
    // later but not routed here.
    switch (command) {
        case catalogue_command::rename:
            return rename_command(menu, record);
        case catalogue_command::rights:
            return change_rights_command(menu, record);
        case catalogue_command::remove:
            return delete_command(menu, record);
        case catalogue_command::cut:
            return cut_command(menu);
        case catalogue_command::paste:
            return paste_command(menu, record);
        case catalogue_command::create_dir:
            return create_dir_command(menu, record);
        case catalogue_command::create_menu:
            return create_menu_command(menu, record);
        case catalogue_command::move_up:
            return move_menu_command(menu, move_direction::up, record);
        case catalogue_command::move_down:
            return move_menu_command(menu, move_direction::down, record);
        // Takes the window alone: a finished change is handed to the window through remember_done,
        // as change_rights_command does.
        case catalogue_command::undo:
            return undo_command(menu.window());
        case catalogue_command::restore:
        case catalogue_command::empty:
            return; // the bin's, not the menu's
    }
}

} // namespace zr
