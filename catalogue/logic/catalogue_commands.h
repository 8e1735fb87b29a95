#pragma once

#include <QString>

#include <vector>

// The catalogue's commands by name: the nine of the command menu, in menu order, the bin's two, and undo, which the
// command menu shows after the nine. One table holds
// each command's menu item ("m_m"), the text of that item, the code its log rows keep ("rename") and how the log
// shows them, so that the keys, the enabled states, the menu, the dispatch and the log all say the same.
namespace zr {

enum class catalogue_command {
    rename,
    rights,
    remove,
    cut,
    paste,
    create_dir,
    create_menu,
    move_up,
    move_down,
    restore, // the bin's
    empty,   // the bin's
    undo,    // takes back the window's last change; its log rows are coded by what they take back (undo_change.h)
};

// Which of a command's two values its log row shows: both ("原" → "新"), the value after or before only, or an
// emptying's names and number.
enum class logged_values { both, after_only, before_only, emptied };

struct catalogue_command_names
{
    catalogue_command command;
    QString item;      // the command menu's item; empty for the bin's commands
    QString menu_text; // the item's text
    QString code;      // the code its log rows keep
    QString label;     // the code as the log shows it; empty for a command that writes no log row (cut)
    QString what;      // what its log row's values are
    logged_values shown = logged_values::both;
};

// Every command, the menu's first and in menu order.
const std::vector<catalogue_command_names>& catalogue_commands();

const catalogue_command_names& names_of(catalogue_command c);

} // namespace zr
