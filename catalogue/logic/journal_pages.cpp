/*
 * Reads the change log and the recycle bin in pages and turns raw cells into rows. The statements
 * come from journal_sql, and cells are taken by the positions of log_col and trash_col, so the
 * select lists and those enums must keep the same order. The key_of functions give the key of a
 * row, from which the next page goes on. Reading the whole log first tries a single cursor and
 * falls back to keyset pages.
 */
#include "catalogue/logic/journal_pages.h"

#include "platform/core/raw_cell.h"

#include <string>
#include <utility>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

using log_col = journal_sql::log_col;
using trash_col = journal_sql::trash_col;
constexpr int log_columns = int(log_col::count);
constexpr int trash_columns = int(trash_col::count);

template<typename Column>
const raw_cell& cell(const raw_cell* c, Column column)
{
    return c[static_cast<int>(column)];
}

// Null and an empty text both become an empty QString; kinds other than text go through value().
QString text_of_cell(const raw_cell& c)
{
    switch (c.type) {
        case raw_cell::kind::null:
            return {};
        case raw_cell::kind::text:
            return QString::fromUtf8(c.data, qsizetype(c.size));
        default:
            return c.value().toString();
    }
}

long long integer_of_cell(const raw_cell& c)
{
    return c.type == raw_cell::kind::integer ? c.integer : c.value().toLongLong();
}

log_row log_row_of(const raw_cell* c)
{
    // Filled by position: the order must follow the members of log_row, where no comes last.
    return { text_of_cell(cell(c, log_col::time)),    text_of_cell(cell(c, log_col::user)),
             text_of_cell(cell(c, log_col::command)), text_of_cell(cell(c, log_col::entry)),
             text_of_cell(cell(c, log_col::before)),  text_of_cell(cell(c, log_col::after)),
             integer_of_cell(cell(c, log_col::no)) };
}

trash_row trash_row_of(const raw_cell* c)
{
    return { text_of_cell(cell(c, trash_col::trash_id)),
             text_of_cell(cell(c, trash_col::entry)),
             text_of_cell(cell(c, trash_col::parent)),
             text_of_cell(cell(c, trash_col::kind)),
             text_of_cell(cell(c, trash_col::deleted_by)),
             text_of_cell(cell(c, trash_col::deleted_at)),
             int(integer_of_cell(cell(c, trash_col::design_rows))),
             text_of_cell(cell(c, trash_col::designer)) };
}

result<std::vector<log_row>> read_log_rows(transaction& t, const typed_sql& statement)
{
    std::vector<log_row> out;
    const auto read = t.read_typed_cells(
      statement.sql, statement.binds, log_columns, [&out](const raw_cell* c) { out.push_back(log_row_of(c)); });
    if (!read)
        return result<std::vector<log_row>>::failure(read.error());
    return success(std::move(out));
}

} // namespace

log_key key_of(const log_row& r)
{
    return { r.time, r.no };
}

trash_key key_of(const trash_row& r)
{
    // The key holds all three columns the bin is ordered by, since entries deleted in the same
    // second differ only in name or id.
    return { r.deleted_at, r.entry, r.trash_id };
}

result<std::vector<log_row>> read_log_page(transaction& t,
                                           const log_filter& filter,
                                           const std::optional<log_key>& after,
                                           long rows)
{
    return read_log_rows(t, journal_sql::log_page(t.sql_dialect(), filter, after, rows));
}

result<std::vector<log_row>> read_log_newer(transaction& t, const log_filter& filter, const log_key& key, long rows)
{
    // One row more than asked for: with rows 100, getting 101 back means that more than 100 are
    // new.
    return read_log_rows(t, journal_sql::log_newer(t.sql_dialect(), filter, key, rows + 1));
}

// chunk must be positive, because the page loop ends only on a page shorter than chunk or on a
// failed read.
result<long long> for_each_log_cells(transaction& t, const log_filter& filter, long chunk, const cell_reader& cells)
{
    {
        // The -1 sets no row limit; chunk goes to the cursor instead. When read_cursor_cells gives
        // nothing, the pages below read the log.
        const typed_sql whole_log = journal_sql::log_page(t.sql_dialect(), filter, std::nullopt, -1);
        if (auto whole = t.read_cursor_cells(whole_log.sql, whole_log.binds, chunk, log_columns, cells))
            return std::move(*whole);
    }
    long long n = 0;
    std::optional<log_key> after;
    // Only the last row's key is kept from one chunk to the next: its time as bytes, made a text once a chunk.
    std::string last_time;
    long long last_no = 0;
    for (;;) {
        const typed_sql page = journal_sql::log_page(t.sql_dialect(), filter, after, chunk);
        long in_chunk = 0;
        const auto read = t.read_typed_cells(page.sql, page.binds, log_columns, [&](const raw_cell* c) {
            cells(c);
            const raw_cell& time = cell(c, log_col::time);
            // The bytes must be copied here, as the cell is valid only during this call; assign
            // can reuse the string's memory from row to row.
            if (time.type == raw_cell::kind::text)
                last_time.assign(time.data, size_t(time.size));
            else
                last_time = text_of_cell(time).toStdString();
            last_no = integer_of_cell(cell(c, log_col::no));
            ++in_chunk;
        });
        if (!read)
            return result<long long>::failure(read.error());
        n += in_chunk;
        // A page shorter than chunk is the last. When the count is a multiple of chunk, one empty
        // page more is read: 200 rows by 100 take three reads.
        if (in_chunk < chunk)
            return success(n);
        // The page was full, so last_time and last_no are those of its last row, the oldest so
        // far, and the next page starts below it.
        after = log_key{ QString::fromStdString(last_time), last_no };
    }
}

result<long long> for_each_log_row(transaction& t,
                                   const log_filter& filter,
                                   long chunk,
                                   const std::function<void(const log_row&)>& row)
{
    return for_each_log_cells(t, filter, chunk, [&row](const raw_cell* c) { row(log_row_of(c)); });
}

result<std::vector<trash_row>> read_trash_page(transaction& t, const std::optional<trash_key>& after, long rows)
{
    const bound_sql page = journal_sql::trash_page(t.sql_dialect(), after, rows);
    std::vector<trash_row> out;
    const auto read =
      t.read_cells(page.sql, page.values, trash_columns, [&out](const raw_cell* c) { out.push_back(trash_row_of(c)); });
    if (!read)
        return result<std::vector<trash_row>>::failure(read.error());
    return success(std::move(out));
}

result<std::vector<QString>> read_trash_ids(transaction& t)
{
    std::vector<QString> ids;
    const bound_sql all_ids = journal_sql::trash_ids(t.sql_dialect());
    const auto read =
      t.read_cells(all_ids.sql, all_ids.values, 1, [&ids](const raw_cell* c) { ids.push_back(text_of_cell(c[0])); });
    if (!read)
        return result<std::vector<QString>>::failure(read.error());
    return success(std::move(ids));
}

} // namespace zr
