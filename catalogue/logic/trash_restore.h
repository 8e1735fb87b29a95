#pragma once

#include "catalogue/logic/commands/catalogue_writes.h"
#include "platform/core/transaction.h"

#include <QString>

// Putting an entry of the recycle bin back where it was deleted from.
namespace zr {

enum class restore_end {
    done,
    gone,        // the bin no longer holds it
    not_allowed, // the user is neither the entry's designer nor an administrator
    parent_gone, // its old folder is not in the catalogue any more
    name_taken,  // an entry of that name is in the catalogue again
    failed,
};

// Who may restore an entry: whom the command menu would have offered its delete, its designer (`sql_user` equal to
// the signed-in user's code, which must not be empty) or an administrator (rights flags).
bool may_restore(const QString& designer, const QString& user_code, const QString& rights_flags);

struct restorer
{
    QString user_code;
    QString rights_flags;
    // The code of the log row the restore writes.
    QString command = QStringLiteral("restore");
};

struct restore_outcome
{
    restore_end end = restore_end::done;
    QString error;
};

// Puts the bin entry back under its old parent with its design rows and takes it out of the bin, as one unit under
// the catalogue's lock that is committed only as a whole; anything but done changes nothing and writes no log row.
// The bin row is read again under the lock, and who may restore it is decided on it. A task-menu folder comes back
// as the last task menu among its siblings, the codes renumbered as a new task menu's are (renumber_task_menus with
// worker and the host's tree_sort).
restore_outcome restore_from_trash(transaction& t,
                                   const QString& trash_id,
                                   const restorer& who,
                                   grid& worker,
                                   const tree_sort_fn& tree_sort);

// The text a restore that changed nothing shows.
QString restore_refusal_text(restore_end end);

} // namespace zr
