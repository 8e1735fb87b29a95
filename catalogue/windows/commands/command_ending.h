#pragma once

#include "catalogue/logic/commands/catalogue_writes.h"
#include "platform/core/data_change.h"

#include <QString>

#include <optional>

// How a database command of the catalogue menu ends once its statements have run: the tree rebuilt with the named
// entry revealed after a change, the connection and the wait window closed on every path, and the message that
// tells the user why nothing changed.
namespace zr {

class catalogue_action;
class w_vorden_tool;

// How a command ends once its writes are done.
struct command_end
{
    // What the command writes, which the other open windows are told once it went through.
    data_change change{};
    // The entry the window reveals and makes current after a change, or after finding the catalogue changed by
    // someone else (always rebuilt then).
    QString reveal{};
    // The message for a name in use.
    QString taken_text{};
    // Whether a change rebuilds the tree.
    bool rebuild = true;
    // The name reveal had before the change, for a rename.
    QString renamed_from{};
    // The entry a delete took out of the catalogue.
    QString deleted{};
    // The parent of the entry a create added, which is reveal.
    QString created_in{};
};

// Ends the command's action as end says.
void end_command(catalogue_action& action, w_vorden_tool& window, const write_outcome& outcome, const command_end& end);

// Says in the status line what a command that went through did; one that changed nothing says nothing there.
void report_done(const write_outcome& outcome, const QString& text);

// The box for a name the rules refuse (refused_name), shown before anything is asked of the database.
void show_refused_name(const QString& why);

// The box for a name that does not fit its column, shown before anything is asked of the database.
void show_name_too_long();

} // namespace zr
