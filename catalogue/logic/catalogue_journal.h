#pragma once

#include "catalogue/logic/commands/catalogue_writes.h"
#include "platform/core/result.h"
#include "platform/core/retention.h"
#include "platform/core/sql_dialect.h"
#include "platform/core/transaction.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

// The catalogue's own records beside the catalogue: the change log (`sql_type_log`, one row per command) and the
// recycle bin (`sql_type_trash` and one `<satellite>_trash` table per design table), both written inside the
// command's transaction so that a command and its records are committed or rolled back together.
namespace zr {

// Who runs the command on a transaction, and which command it is: while a journal_scope lives, the catalogue writes
// on that transaction write their log row (and a delete its trash copy) before they commit. Without a scope the
// writes keep no records. trash_days: how long the bin keeps what a delete puts in (nothing: keep everything).
class [[nodiscard]] journal_scope
{
public:
    journal_scope(const transaction& t, QString user, QString command, std::optional<int> trash_days);
    ~journal_scope();
    journal_scope(const journal_scope&) = delete;
    journal_scope& operator=(const journal_scope&) = delete;

private:
    const transaction* t_;
};

// The log row of the running command: entry, the value before and after. Nothing when no scope is open.
status journal_change(transaction& t, const QString& entry, const QVariant& before, const QVariant& after);

// The outcome of a command's writes with its log row added: a write that is done but whose log row fails fails as a
// whole; any other outcome is returned as it is.
write_outcome journaled(transaction& t,
                        const write_outcome& o,
                        const QString& entry,
                        const QVariant& before,
                        const QVariant& after);

// The outcome of copying a deleted entry into the bin (copy_to_trash): done, or failed with the database's text.
write_outcome kept_in_trash(transaction& t, const QString& entry, bool is_folder);

// The value of one column of the entry's row before the command changes it; null when no scope is open or the row is
// gone. When it cannot be read, the command's log row (journal_change) fails with the database's text.
QVariant journal_before(transaction& t, const QString& entry, const QString& column);

// Copies the entry's row and (for a query entry) its design rows into the recycle bin, with the deleting user and the
// server's time, after purging bin entries older than the scope's days. Nothing when no scope is open. The caller
// holds the catalogue's lock (a delete takes it in check_catalogue before it writes).
status copy_to_trash(transaction& t, const QString& entry, bool is_folder);

struct log_row
{
    QString time; // "yyyy-MM-dd HH:mm:ss", the server's time
    QString user;
    QString command;
    QString entry;
    QString before;
    QString after;
    long long no = 0; // log_no
};

// The log rows from since on (all when since is invalid), for one entry when entry is not empty, newest first
// (journal_pages.h reads them a page at a time).
result<std::vector<log_row>> read_log(transaction& t, const QDateTime& since, const QString& entry);

struct trash_row
{
    QString trash_id;
    QString entry;
    QString parent;
    QString kind;
    QString deleted_by;
    QString deleted_at; // "yyyy-MM-dd HH:mm:ss"
    int design_rows = 0;
    QString designer; // the entry's `sql_user`
};

// The bin's entries, newest first (journal_pages.h reads them a page at a time).
result<std::vector<trash_row>> read_trash(transaction& t);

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

// Destroys, under the catalogue's lock, those of the bin entries trash_ids (the ones a question counted) that are still
// there, with their design rows, and writes one log row `empty` naming them; an entry put in the bin since stays.
// Committed as one unit; the number of entries destroyed (0: nothing written).
result<long long> empty_trash(transaction& t, const std::vector<QString>& trash_ids, const QString& user);

// Takes entries deleted before the server's now less days out of the bin, inside the caller's transaction (not
// committed), which holds the catalogue's lock. Without days nothing goes.
status purge_trash(transaction& t, std::optional<int> days);

// The text a restore that changed nothing shows.
QString restore_refusal_text(restore_end end);

// The bin's age: the text of [Catalogue] TrashDays (0 to 36500 days, 30 when missing); one that cannot be used
// keeps everything and says why.
retention trash_retention(const QString& setting);

} // namespace zr
