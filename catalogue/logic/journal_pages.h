#pragma once

#include "catalogue/logic/journal_log.h"
#include "catalogue/logic/journal_statements.h"
#include "catalogue/logic/trash_bin.h"
#include "platform/core/raw_cell.h"
#include "platform/core/result.h"
#include "platform/core/transaction.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The change log and the recycle bin read a page at a time, newest first, so that neither a window nor `vorden log`
// holds more than a page whatever their size. A page goes on from the key of the last row read (keyset paging), not
// from a row count, so that rows written meanwhile neither repeat nor skip a row of the pages still to come.
namespace zr {

log_key key_of(const log_row& r);

// At most rows log rows older than after (from the newest when none), newest first.
result<std::vector<log_row>> read_log_page(transaction& t,
                                           const log_filter& filter,
                                           const std::optional<log_key>& after,
                                           long rows);

// The log rows newer than key, newest first: what was written since a page was read. At most rows + 1, so that the
// caller can tell that more came than it wants to add.
result<std::vector<log_row>> read_log_newer(transaction& t, const log_filter& filter, const log_key& key, long rows);

// Hands every log row of the filter to row, newest first, reading chunk rows at a time; the number of rows.
result<long long> for_each_log_row(transaction& t,
                                   const log_filter& filter,
                                   long chunk,
                                   const std::function<void(const log_row&)>& row);

// The same without making a text: cells gets each row's cells as the database client holds them, valid only during
// the call, in the order of journal_sql::log_col.
result<long long> for_each_log_cells(transaction& t, const log_filter& filter, long chunk, const cell_reader& cells);

trash_key key_of(const trash_row& r);

// At most rows bin entries after after (from the latest when none) in the bin's order; rows < 0: all of them.
result<std::vector<trash_row>> read_trash_page(transaction& t, const std::optional<trash_key>& after, long rows);

// The ids of every entry in the bin now: what a question before emptying counts.
result<std::vector<QString>> read_trash_ids(transaction& t);

} // namespace zr
