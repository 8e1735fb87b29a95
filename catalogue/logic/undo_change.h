#pragma once

#include "catalogue/logic/catalogue_commands.h"
#include "catalogue/logic/commands/catalogue_writes.h"
#include "catalogue/logic/journal_log.h"
#include "catalogue/logic/trash_restore.h"
#include "platform/core/data_object.h"
#include "platform/core/grid.h"
#include "platform/core/transaction.h"

#include <QString>

#include <optional>

// Taking a catalogue change back: the change as its log row keeps it (command, entry, the value before and after),
// reversed through the same writes and checks as the command that would make the reverse change, and only while the
// entry is still as the change left it. The reversal writes its own log row, coded "undo_" and the code of the
// command it takes back.
namespace zr {

// What taking a change back does.
enum class undo_action {
    none,          // this change cannot be taken back
    rename_back,   // the entry, now named after, gets its name before again
    rights_back,   // the entry's rights after become before again
    move_back,     // the entry, now below after, goes back below before
    order_back,    // the task menu, now coded after, moves back the other way
    remove_made,   // the entry that was made below after goes to the bin
    restore_taken, // the entry that was deleted comes back from the bin
};

struct undo_plan
{
    undo_action action = undo_action::none;
    catalogue_command reverses = catalogue_command::undo;
    // The entry as the change left it (a renamed entry by its new name).
    QString entry;
    // The value the change left (a name, rights, a parent, a code) and the one it replaced.
    QString left;
    QString back;
    // order_back: the way the task menu moves back.
    move_direction direction = move_direction::up;
};

// How a logged change is taken back; none for a change that cannot be (an emptying, a restore, a reversal itself).
undo_plan plan_undo(const log_row& change);

// The log row a command that went through writes, as the window keeps it to take back: the command's code, the entry
// and its values before and after, as catalogue_writes logs them.
log_row change_of(catalogue_command command, const QString& entry, const QString& before, const QString& after);

// The code of the log row that takes back a change of the command c.
QString undo_code(catalogue_command c);

// Whether a log code is one of a change taken back, and the command whose change it took back.
std::optional<catalogue_command> undone_command(const QString& code);

// Why a change was not taken back.
enum class undo_end {
    done,
    cannot,       // not a change that can be taken back
    gone,         // the entry is not in the catalogue (under the name the change left)
    changed,      // the entry is there, but changed since (its value is no longer what the change left)
    has_children, // an entry made since has entries below it now
    not_in_bin,   // a deleted entry is no longer in the bin
    not_allowed,  // only the entry's designer or an administrator may take this change back
    refused,      // the reverse write refused (written out in write or restore)
    failed,       // a statement failed; error holds the database's text
};

struct undo_outcome
{
    undo_end end = undo_end::done;
    // The value the entry has now, for changed.
    QString now;
    write_outcome write{};
    restore_outcome restore{};
    QString error;
};

// What the reverse writes need besides the transaction: who takes the change back (its log row, the bin's age), who
// may restore from the bin, the worker grid for task-menu codes with the siblings' data object, and the host's tree
// order for a restored task menu. designers_only: a change that may be someone else's (one chosen in the log) is taken
// back only by those the command menu offers the entry's own commands to, its designer and administrators, as
// restoring is (may_restore), decided under the lock.
struct undo_context
{
    command_record record;
    restorer who;
    bool designers_only = false;
    grid* worker = nullptr;
    const data_object* siblings = nullptr;
    tree_sort_fn tree_sort;
};

// Takes the change back on a connected transaction, under the catalogue's lock, committed as one unit with its log
// row; anything but done changes nothing.
undo_outcome undo_change(transaction& t, const undo_plan& plan, const undo_context& c);

// What the user is told when a change was not taken back (Chinese); empty for done and for refused writes, which the
// command's own messages tell.
QString undo_refusal_text(const undo_plan& plan, const undo_outcome& o);

// What the status line says after a change was taken back: "已撤销：重命名 B → A".
QString undo_done_text(const undo_plan& plan);

} // namespace zr
