#pragma once

#include "catalogue/logic/journal_log.h"
#include "platform/core/result.h"
#include "platform/core/retention.h"
#include "platform/core/transaction.h"

#include <QString>

#include <optional>
#include <vector>

// The recycle bin (`sql_type_trash` and one `<satellite>_trash` table per design table): what a delete puts in, the
// purge of old entries, and the emptying. Restoring is trash_restore.h; reading it a page at a time journal_pages.h.
namespace zr {

// Copies the entry's row and (for a query entry) its design rows into the bin, with the deleting user of record and
// the server's time, after purging bin entries older than the record's days. The caller holds the catalogue's lock
// (a delete takes it in check_catalogue before it writes).
status copy_to_trash(transaction& t, const command_record& record, const QString& entry, bool is_folder);

// Takes entries deleted before the server's now less days out of the bin, inside the caller's transaction (not
// committed), which holds the catalogue's lock. Without days nothing goes. Most deletes find none and leave the bin
// alone.
status purge_trash(transaction& t, std::optional<int> days);

// Destroys, under the catalogue's lock, those of the bin entries trash_ids (the ones a question counted) that are still
// there, with their design rows, and writes one log row `empty` naming them; an entry put in the bin since stays.
// Committed as one unit; the number of entries destroyed (0: nothing written).
result<long long> empty_trash(transaction& t, const std::vector<QString>& trash_ids, const QString& user);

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

// The bin's age: the text of [Catalogue] TrashDays (0 to 36500 days, 30 when missing); one that cannot be used
// keeps everything and says why.
retention trash_retention(const QString& setting);

} // namespace zr
