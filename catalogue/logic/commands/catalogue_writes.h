#pragma once

#include "catalogue/logic/commands/command_rules.h"
#include "catalogue/logic/journal_log.h"
#include "platform/core/data_object.h"
#include "platform/core/grid.h"
#include "platform/core/transaction.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// The database work of the catalogue commands. Each function runs all of one command's statements on a connected
// transaction as one unit: it commits only when every statement succeeded, and on the first failure rolls back, so
// that the catalogue is either changed as a whole or exactly as it was. A command given its record (journal_log.h)
// writes its log row, and a delete its copy in the bin, in the same unit; without one it keeps no records.
namespace zr {

enum class write_end {
    done,          // committed
    nothing,       // nothing to change; nothing was written
    name_taken,    // the name is used already (found by the check, or the unique key refused it)
    name_too_long, // a name the change would write does not fit its column; nothing was written
    failed,        // a statement failed and everything was rolled back; error holds the database's text
    stale,         // the database no longer holds what the window showed (another user changed the catalogue)
    detached,      // a move target whose parents do not reach the root; nothing was written
};

struct write_outcome
{
    write_end end = write_end::done;
    QString error;
    // Create task menu: whether the codes were renumbered (and the tree is worth rebuilding).
    bool renumbered = false;
};

// Renames old_name to new_name: the row, its children's parent references and the entry's satellite rows, both
// those named exactly old_name and those named old_name, a full stop and three more characters. Refuses a name
// that is taken in `sql_type` (exactly, or followed by a full stop and three characters) or in `sql_stru`. stale when
// no row is named old_name any more.
write_outcome rename_entry(transaction& t,
                           const QString& old_name,
                           const QString& new_name,
                           const std::optional<command_record>& record = std::nullopt);

// stale when no row is named name any more.
write_outcome change_entry_rights(transaction& t,
                                  const QString& name,
                                  const QString& rights,
                                  const std::optional<command_record>& record = std::nullopt);

// The entry a delete takes: a folder has no design rows.
struct entry_to_delete
{
    QString name;
    bool is_folder = false;
};

// Deletes the entry's row; for a query entry also its satellite rows, named exactly or with a ".xxx" tail. stale when
// no row is named name any more.
write_outcome delete_entry(transaction& t,
                           const entry_to_delete& entry,
                           const std::optional<command_record>& record = std::nullopt);

// Hangs the entry below new_parent; its subtree follows because children name their parent. stale when no row is
// named name any more.
write_outcome move_entry(transaction& t,
                         const QString& name,
                         const QString& new_parent,
                         const std::optional<command_record>& record = std::nullopt);

// The root row of a catalogue that has no rows. failed (rolled back) when it could not be written and committed.
write_outcome create_root_row(transaction& t);

struct new_folder
{
    QString name;
    QString parent;
    std::optional<QString> user;   // the signed-in user's code; none stores null
    std::optional<QString> branch; // the signed-in user's designer text; none stores null
    QString date;
    QString rights;
    QString description;
};

// Dates the new row with the server's date ("yyyy年mm月dd日"), so that every client writes the same day whatever its
// own clock and zone. failed (rolled back) when the server's time cannot be read.
write_outcome date_by_server(transaction& t, new_folder& row);

write_outcome create_folder(transaction& t,
                            const new_folder& row,
                            const std::optional<command_record>& record = std::nullopt);

// The host's tree ordering, already told which columns to use; the number of rows, below 1 for nothing to order.
using tree_sort_fn = std::function<long(grid& worker)>;

// Creates a task-menu folder (rights_field: the dialog's rights field, kept in `sql_datawinstru`) and renumbers every
// task-menu folder of the catalogue in tree order, loading them into worker with all_task_menus.
write_outcome create_task_menu(transaction& t,
                               const new_folder& row,
                               const QString& rights_field,
                               grid& worker,
                               const data_object& all_task_menus,
                               const tree_sort_fn& tree_sort,
                               const std::optional<command_record>& record = std::nullopt);

// Gives every task-menu folder of the catalogue its code in tree order (LWM000, LWM001, ...), loading them into worker
// with all_task_menus, inside the caller's unit (not committed). A folder coded unnumbered_task_menu_code() comes last
// among its siblings. Without an order from the host (tree_sort below 1) the codes stay as they are.
write_outcome renumber_task_menus(transaction& t,
                                  grid& worker,
                                  const data_object& all_task_menus,
                                  const tree_sort_fn& tree_sort);

// Exchanges the code of the task-menu folder name with the code of its neighbouring sibling below parent, loading
// the siblings into worker with sibling_task_menus (ordered by code). nothing when it cannot move that way.
write_outcome move_task_menu(transaction& t,
                             grid& worker,
                             const data_object& sibling_task_menus,
                             const QString& parent,
                             const QString& name,
                             move_direction direction,
                             const std::optional<command_record>& record = std::nullopt);

} // namespace zr
