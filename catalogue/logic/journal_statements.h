#pragma once

#include "platform/core/sql_dialect.h"
#include "platform/core/sql_statement.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

// Every statement of the catalogue's records: the change log (`sql_type_log`), the recycle bin (`sql_type_trash` and
// one `<satellite>_trash` table per design table), their pages, the purge, the restore and the emptying. Each
// function makes the text and the bound values for one dialect; the result columns are named by the enums below.
namespace zr {

// Which log rows are read: from since on (all when invalid), of one entry when entry is not empty; with entry_part,
// of every entry whose name holds entry (letters of either case alike), as find matches names.
struct log_filter
{
    QDateTime since;
    QString entry;
    bool entry_part = false;
};

// Where a log row stands in the log's order: newest time first, and among rows of one second the later number.
struct log_key
{
    QString time;
    long long no = 0;
};

// Where a bin entry stands in the bin's order: latest deletion first, then by name, then by its bin id.
struct trash_key
{
    QString deleted_at;
    QString entry;
    QString trash_id;
};

} // namespace zr

namespace zr::journal_sql {

// ---- the log ------------------------------------------------------------------------------------------------------

// The highest log number so far; one column.
bound_sql last_log_number(dialect d);

struct log_entry
{
    long long no = 0;
    QString time; // "yyyy-MM-dd HH:mm:ss"
    QVariant user;
    QVariant command;
    QVariant entry;
    QVariant before;
    QVariant after;
};
bound_sql insert_log_row(dialect d, const log_entry& row);

// The column of the entry's catalogue row whose value a command's log row keeps as before: its rights or its parent.
enum class logged_column { rights, parent, code, designer };
bound_sql catalogue_value(dialect d, const QString& entry, logged_column column);

// The columns of a log page, in this order.
enum class log_col : int { time, user, command, entry, before, after, no, count };

// At most rows rows (rows < 0: all) of the filter older than after (from the newest when none), newest first.
typed_sql log_page(dialect d, const log_filter& filter, const std::optional<log_key>& after, long rows);
// At most rows rows of the filter newer than key, newest first.
typed_sql log_newer(dialect d, const log_filter& filter, const log_key& key, long rows);

// ---- the bin ------------------------------------------------------------------------------------------------------

// The columns of a bin page, in this order; design_rows counts the entry's rows in every `_trash` table.
enum class trash_col : int { trash_id, entry, parent, kind, deleted_by, deleted_at, design_rows, designer, count };

// At most rows bin entries (rows < 0: all) after after (from the latest when none), in the bin's order.
bound_sql trash_page(dialect d, const std::optional<trash_key>& after, long rows);

// The id of every bin entry; one column.
bound_sql trash_ids(dialect d);

// The purge's cutoff, the server's now less days as the bin's text, and 1 when some entry was deleted before it.
enum class purge_col : int { cutoff, any_older };
bound_sql purge_cutoff(dialect d, int days);
// The bin entries deleted before cutoff taken out, in the order they run: the design rows first, then the entries.
std::vector<bound_sql> purge_before(dialect d, const QString& cutoff);

// A deleted entry copied into the bin as trash_id: its catalogue row, then (for a query entry) its design rows.
bound_sql copy_entry_to_trash(dialect d,
                              const QString& trash_id,
                              const QString& user,
                              const QString& time,
                              const QString& entry);
std::vector<bound_sql> copy_design_to_trash(dialect d, const QString& trash_id, const QString& entry);

// ---- restore ------------------------------------------------------------------------------------------------------

// The bin entry's row, locked until the restore ends.
enum class bin_entry_col : int { entry, parent, designer, kind, code };
bound_sql locked_bin_entry(dialect d, const QString& trash_id);

// The bin entry most lately put in under the name entry (one column, its id); none when the bin holds none.
bound_sql newest_bin_id(dialect d, const QString& entry);

// The kind of the entry's row (the restored entry's old parent), locked; one column.
bound_sql locked_kind(dialect d, const QString& entry);

// The entry's row back into the catalogue; then, table by table, its design rows back and out of the bin; then the
// bin's row gone.
bound_sql restore_entry_row(dialect d, const QString& trash_id);
std::vector<bound_sql> restore_design_rows(dialect d, const QString& trash_id);
bound_sql drop_bin_entry(dialect d, const QString& trash_id);

// Emptying: the names of those of the bin entries ids that are there (one column), then their design rows and
// their rows destroyed.
bound_sql names_in_bin(dialect d, const std::vector<QString>& ids);
std::vector<bound_sql> destroy_bin_entries(dialect d, const std::vector<QString>& ids);

} // namespace zr::journal_sql
