/*
 * Reads the change log and the recycle bin in their display order, a page at a time or whole. A
 * log query is put together from the filter's conditions, then the key's, while their values join
 * the binds in the same order; paging goes on when the caller passes back key_of the last row.
 * for_each_log_cells tries a cursor over the whole log first and otherwise pages through it by the
 * same keys.
 */
#include "catalogue/logic/journal_pages.h"

#include "platform/core/raw_cell.h"
#include "platform/core/sql_dialect.h"

#include <string>
#include <utility>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// Fixed width with the largest unit first, so comparing such texts gives the order of the times,
// to the second.
const QString time_format = u"yyyy-MM-dd HH:mm:ss"_s;

// A query of at most rows rows (rows < 0: all): "SELECT TOP (n) ..." on Transact-SQL, "... LIMIT n" elsewhere.
QString first_rows(dialect d, const QString& select_list, const QString& rest, long rows)
{
    if (rows < 0)
        return u"SELECT "_s + select_list + rest;
    // arg() fills this piece before the joining, so a % in select_list or rest stays untouched.
    if (d == dialect::tsql)
        return u"SELECT TOP (%1) "_s.arg(rows) + select_list + rest;
    return u"SELECT "_s + select_list + rest + u" LIMIT %1"_s.arg(rows);
}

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

// log_row_of and for_each_log_cells read these by position, time at 0 and number at 6; a change
// here has to reach both, and the cell count of 7 given to the reads.
const QString log_columns = u"log_time, user_code, command, entry, old_value, new_value, log_no"_s;

log_row log_row_of(const raw_cell* c)
{
    return { text_of_cell(c[0]), text_of_cell(c[1]), text_of_cell(c[2]),   text_of_cell(c[3]),
             text_of_cell(c[4]), text_of_cell(c[5]), integer_of_cell(c[6]) };
}

// The filter's conditions and their values, each beginning with " AND". The values' types are named, so that
// PostgreSQL's rows of every chunk come over libpq as the first chunk's do.
QString filter_conditions(const log_filter& filter, typed_binds& binds)
{
    QString sql;
    if (!filter.entry.isEmpty()) {
        sql += u" AND entry = ?"_s;
        binds.text(filter.entry);
    }
    if (filter.since.isValid()) {
        sql += u" AND log_time >= ?"_s;
        binds.text(filter.since.toString(time_format));
    }
    return sql;
}

// The time bounds the range first, so that the index on (time, number) serves the condition and the order alike.
QString older_than(const log_key& key, typed_binds& binds)
{
    // Three values for three marks. With the key 12:00:05 and number 7, number 6 of that second
    // and number 9 of 12:00:04 are older, while number 7 itself is left out.
    binds.text(key.time).text(key.time).integer(key.no);
    return u" AND log_time <= ? AND (log_time < ? OR log_no < ?)"_s;
}

QString newer_than(const log_key& key, typed_binds& binds)
{
    // The mirror image: number 8 of the key's second passes, and a later second passes whatever
    // its number.
    binds.text(key.time).text(key.time).integer(key.no);
    return u" AND log_time >= ? AND (log_time > ? OR log_no > ?)"_s;
}

// The log's rows of the conditions, newest first, at most rows of them.
QString log_query(transaction& t, const QString& conditions, long rows)
{
    // With 1 = 1 the conditions may be empty or begin with AND. The number settles the order
    // within a second; without it a key could not mark one place.
    return first_rows(t.sql_dialect(),
                      log_columns,
                      u" FROM sql_type_log WHERE 1 = 1"_s + conditions + u" ORDER BY log_time DESC, log_no DESC"_s,
                      rows);
}

// The filter's rows older than after (all of the filter when none), at most rows of them.
QString older_query(transaction& t,
                    const log_filter& filter,
                    const std::optional<log_key>& after,
                    long rows,
                    typed_binds& binds)
{
    QString conditions = filter_conditions(filter, binds);
    if (after)
        conditions += older_than(*after, binds);
    return log_query(t, conditions, rows);
}

result<std::vector<log_row>> read_log_rows(transaction& t, const QString& sql, const typed_binds& binds)
{
    std::vector<log_row> out;
    const auto read = t.read_typed_cells(sql, binds, 7, [&out](const raw_cell* c) { out.push_back(log_row_of(c)); });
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
    return { r.deleted_at, r.entry, r.trash_id };
}

result<std::vector<log_row>> read_log_page(transaction& t,
                                           const log_filter& filter,
                                           const std::optional<log_key>& after,
                                           long rows)
{
    typed_binds binds;
    const QString sql = older_query(t, filter, after, rows, binds);
    return read_log_rows(t, sql, binds);
}

result<std::vector<log_row>> read_log_newer(transaction& t, const log_filter& filter, const log_key& key, long rows)
{
    typed_binds binds;
    // Two statements: the values are bound in the order the conditions are written.
    QString conditions = filter_conditions(filter, binds);
    conditions += newer_than(key, binds);
    // The newest rows come first, so the cut falls beside key: of 80 newer rows with rows 50, the
    // newest 51 are returned. A rows of -1 would ask for 0 rows, not for all.
    return read_log_rows(t, log_query(t, conditions, rows + 1), binds);
}

result<long long> for_each_log_cells(transaction& t, const log_filter& filter, long chunk, const cell_reader& cells)
{
    {
        typed_binds binds;
        const QString sql = older_query(t, filter, std::nullopt, -1, binds);
        // When the cursor read gives nothing to return, the loop below starts from the newest row.
        if (auto whole = t.read_cursor_cells(sql, binds, chunk, 7, cells))
            return std::move(*whole);
    }
    long long n = 0;
    std::optional<log_key> after;
    // Only the last row's key is kept from one chunk to the next: its time as bytes, made a text once a chunk.
    std::string last_time;
    long long last_no = 0;
    // chunk has to be at least 1, as the loop ends on a chunk that comes back short. With 200 rows
    // and a chunk of 100, a third query finds none and ends it.
    for (;;) {
        typed_binds binds;
        const QString sql = older_query(t, filter, after, chunk, binds);
        long in_chunk = 0;
        const auto read = t.read_typed_cells(sql, binds, 7, [&](const raw_cell* c) {
            cells(c);
            // The cell's bytes last only for this call, so the time is copied.
            if (c[0].type == raw_cell::kind::text)
                last_time.assign(c[0].data, size_t(c[0].size));
            else
                last_time = text_of_cell(c[0]).toStdString();
            last_no = integer_of_cell(c[6]);
            ++in_chunk;
        });
        if (!read)
            return result<long long>::failure(read.error());
        n += in_chunk;
        if (in_chunk < chunk)
            return success(n);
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

result<std::vector<log_row>> read_log(transaction& t, const QDateTime& since, const QString& entry)
{
    // -1 lifts the row limit, so the whole filtered log is held in memory at once.
    return read_log_page(t, { since, entry }, std::nullopt, -1);
}

result<std::vector<trash_row>> read_trash_page(transaction& t, const std::optional<trash_key>& after, long rows)
{
    QString count;
    // One subquery per satellite table counts the rows kept under the same trash_id. The text
    // starts with a plus sign, so the 0 before it in the select list makes a valid sum, even with
    // no table.
    for (const QString& table : journal_satellite_tables())
        count += u" + (SELECT COUNT(*) FROM %1_trash d WHERE d.trash_id = s.trash_id)"_s.arg(table);
    QString rest = u" FROM sql_type_trash s"_s;
    QVariantList binds;
    if (after) {
        // Time runs down while name and id run up, hence < for the one and > for the others. After
        // entry B with id 5, the same second goes on with B and id 6, then C; earlier times pass
        // whatever their names.
        rest +=
          u" WHERE s.deleted_at <= ? AND (s.deleted_at < ? OR s.sql_id > ? OR (s.sql_id = ? AND s.trash_id > ?))"_s;
        binds << after->deleted_at << after->deleted_at << after->entry << after->entry << after->trash_id;
    }
    rest += u" ORDER BY s.deleted_at DESC, s.sql_id, s.trash_id"_s;
    const QString sql =
      first_rows(t.sql_dialect(),
                 u"trash_id, sql_id, parenid, sql_qx, deleted_by, deleted_at, 0%1, sql_user"_s.arg(count),
                 rest,
                 rows);
    std::vector<trash_row> out;
    const auto read = t.read_cells(sql, binds, 8, [&out](const raw_cell* c) {
        out.push_back({ text_of_cell(c[0]),
                        text_of_cell(c[1]),
                        text_of_cell(c[2]),
                        text_of_cell(c[3]),
                        text_of_cell(c[4]),
                        text_of_cell(c[5]),
                        int(integer_of_cell(c[6])),
                        text_of_cell(c[7]) });
    });
    if (!read)
        return result<std::vector<trash_row>>::failure(read.error());
    return success(std::move(out));
}

result<std::vector<trash_row>> read_trash(transaction& t)
{
    return read_trash_page(t, std::nullopt, -1);
}

result<std::vector<QString>> read_trash_ids(transaction& t)
{
    std::vector<QString> ids;
    const auto read = t.read_cells(u"SELECT trash_id FROM sql_type_trash"_s, {}, 1, [&ids](const raw_cell* c) {
        ids.push_back(text_of_cell(c[0]));
    });
    if (!read)
        return result<std::vector<QString>>::failure(read.error());
    return success(std::move(ids));
}

} // namespace zr
