/*
 * Builds the SQL of the change log and the recycle bin, each text with its values beside it;
 * nothing is run here. Marks are positional, so values are added in the order in which their
 * question marks stand in the text. A bin entry is one row of sql_type_trash plus the rows of the
 * satellite tables' _trash twins, tied by trash_id. Copying in, restoring and destroying therefore
 * each take statements for both, and where one statement needs the rows of another their order
 * counts.
 */
#include "catalogue/logic/journal_statements.h"

#include "catalogue/logic/catalogue_names.h"
#include "catalogue/logic/catalogue_statements.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace zr::journal_sql {

namespace {

// One list serves both directions of the copy, sql_type to sql_type_trash and back, so a column
// missing here would be lost by a delete and restore.
const QString catalogue_columns =
  u"sql_id, parenid, sql_qx, sql_qx_nr, sql_user, sql_branch, sql_date, sql_no, sql_nono, sql_data, sql_datahere, "
  u"sql_datawinstru"_s;
const QString design_columns = u"sql_id, seq, item_name, item_text"_s;
// Must keep the order of log_col, by which the readers take the cells.
const QString log_columns = u"log_time, user_code, command, entry, old_value, new_value, log_no"_s;

// A query of at most rows rows (rows < 0: all): "SELECT TOP (n) ..." on Transact-SQL, "... LIMIT n" elsewhere.
QString first_rows(dialect d, const QString& select_list, const QString& rest, long rows)
{
    if (rows < 0)
        return u"SELECT "_s + select_list + rest;
    if (d == dialect::tsql)
        return u"SELECT TOP (%1) "_s.arg(rows) + select_list + rest;
    return u"SELECT "_s + select_list + rest + u" LIMIT %1"_s.arg(rows);
}

// The filter's conditions and their values, each beginning with " AND". The values' types are named, so that
// PostgreSQL's rows of every chunk come over libpq as the first chunk's do.
QString filter_conditions(dialect d, const log_filter& filter, typed_binds& binds)
{
    QString sql;
    if (!filter.entry.isEmpty() && filter.entry_part) {
        sql += u" AND LOWER(entry) LIKE ?"_s + like_escape_clause();
        binds.text(u'%' + like_literal(d, filter.entry.toLower()) + u'%');
    } else if (!filter.entry.isEmpty()) {
        sql += u" AND entry = ?"_s;
        binds.text(filter.entry);
    }
    // Times are kept as text of fixed width from year to second, so comparing the texts compares
    // the times.
    if (filter.since.isValid()) {
        sql += u" AND log_time >= ?"_s;
        binds.text(filter.since.toString(u"yyyy-MM-dd HH:mm:ss"_s));
    }
    return sql;
}

// The log's rows of the conditions, newest first, at most rows of them.
QString log_query(dialect d, const QString& conditions, long rows)
{
    // WHERE 1 = 1 lets each condition begin with AND and stays valid with none. log_no breaks ties
    // between rows of the same second, which keeps the order fixed from page to page.
    return first_rows(d,
                      log_columns,
                      u" FROM sql_type_log WHERE 1 = 1"_s + conditions + u" ORDER BY log_time DESC, log_no DESC"_s,
                      rows);
}

// "trash_id IN (?, ?, ...)" for ids, with their values.
bound_sql ids_condition(const std::vector<QString>& ids)
{
    // Three ids give "trash_id IN (?, ?, ?)". ids must not be empty, as "IN ()" is not standard
    // SQL.
    QStringList marks;
    marks.fill(u"?"_s, qsizetype(ids.size()));
    bound_sql out{ u"trash_id IN (%1)"_s.arg(marks.join(u", "_s)), {} };
    for (const QString& id : ids)
        out.values << id;
    return out;
}

} // namespace

bound_sql last_log_number(dialect)
{
    return { u"SELECT MAX(log_no) FROM sql_type_log"_s, {} };
}

bound_sql insert_log_row(dialect, const log_entry& row)
{
    return { u"INSERT INTO sql_type_log (log_no, log_time, user_code, command, entry, old_value, new_value) "
             u"VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
             { row.no, row.time, row.user, row.command, row.entry, row.before, row.after } };
}

bound_sql catalogue_value(dialect, const QString& entry, logged_column column)
{
    // The column name comes from this fixed set, not from the caller's text; any other
    // logged_column reads the parent.
    const QString name = column == logged_column::rights     ? u"sql_qx_nr"_s
                         : column == logged_column::code     ? u"sql_nono"_s
                         : column == logged_column::designer ? u"sql_user"_s
                                                             : u"parenid"_s;
    return { u"SELECT %1 FROM sql_type WHERE sql_id = ?"_s.arg(name), { entry } };
}

typed_sql log_page(dialect d, const log_filter& filter, const std::optional<log_key>& after, long rows)
{
    typed_sql out;
    QString conditions = filter_conditions(d, filter, out.binds);
    // The time bounds the range first, so that the index on (time, number) serves the condition and the order alike.
    if (after) {
        // After the key (10:00:05, 42) the row (10:00:05, 41) passes by its number and (10:00:04,
        // 50) by its time, while row 42 itself is left out.
        conditions += u" AND log_time <= ? AND (log_time < ? OR log_no < ?)"_s;
        out.binds.text(after->time).text(after->time).integer(after->no);
    }
    out.sql = log_query(d, conditions, rows);
    return out;
}

typed_sql log_newer(dialect d, const log_filter& filter, const log_key& key, long rows)
{
    typed_sql out;
    QString conditions = filter_conditions(d, filter, out.binds);
    // The mirror of log_page's condition. The order stays newest first, so when more than rows
    // rows are new, the oldest of them are cut off.
    conditions += u" AND log_time >= ? AND (log_time > ? OR log_no > ?)"_s;
    out.binds.text(key.time).text(key.time).integer(key.no);
    out.sql = log_query(d, conditions, rows);
    return out;
}

bound_sql trash_page(dialect d, const std::optional<trash_key>& after, long rows)
{
    // Each term starts with a plus, so the 0 before %1 in the select list below makes the sum
    // valid: 0 + (...) + (...), the entry's design rows over the satellite tables.
    QString count;
    for (const QString& table : catalogue_sql::satellite_tables())
        count += u" + (SELECT COUNT(*) FROM %1_trash d WHERE d.trash_id = s.trash_id)"_s.arg(table);
    QString rest = u" FROM sql_type_trash s"_s;
    QVariantList binds;
    if (after) {
        // Times run down while names and ids run up, so the comparisons differ in direction: of
        // the entries deleted at the key's time, those with a greater name, or the same name and a
        // greater id, are still to come.
        rest +=
          u" WHERE s.deleted_at <= ? AND (s.deleted_at < ? OR s.sql_id > ? OR (s.sql_id = ? AND s.trash_id > ?))"_s;
        binds << after->deleted_at << after->deleted_at << after->entry << after->entry << after->trash_id;
    }
    rest += u" ORDER BY s.deleted_at DESC, s.sql_id, s.trash_id"_s;
    return { first_rows(
               d, u"trash_id, sql_id, parenid, sql_qx, deleted_by, deleted_at, 0%1, sql_user"_s.arg(count), rest, rows),
             binds };
}

bound_sql trash_ids(dialect)
{
    return { u"SELECT trash_id FROM sql_type_trash"_s, {} };
}

// Gives one row: the cutoff as text, and 1 when something in the bin is older, else 0. In an empty
// bin MIN is null, the comparison is not true, and the answer is 0.
bound_sql purge_cutoff(dialect d, int days)
{
    // The oldest entry comes from the end of the deleted_at index whatever the server knows of the bin's rows; a
    // planner without fresh statistics would read the whole bin for the "<" of the statements below.
    return { u"SELECT c.cutoff, CASE WHEN (SELECT MIN(deleted_at) FROM sql_type_trash) < c.cutoff THEN 1 ELSE 0 END "
             u"FROM (SELECT %1 AS cutoff) c"_s.arg(server_days_ago(d, days, time_column::text)),
             {} };
}

std::vector<bound_sql> purge_before(dialect, const QString& cutoff)
{
    const QString old_ones = u"SELECT trash_id FROM sql_type_trash WHERE deleted_at < ?"_s;
    std::vector<bound_sql> out;
    // The satellites go first, because their subselect finds the ids in sql_type_trash; once its
    // rows are gone, the design rows could no longer be found. An entry deleted exactly at the
    // cutoff stays.
    for (const QString& table : catalogue_sql::satellite_tables())
        out.push_back({ u"DELETE FROM %1_trash WHERE trash_id IN (%2)"_s.arg(table, old_ones), { cutoff } });
    out.push_back({ u"DELETE FROM sql_type_trash WHERE deleted_at < ?"_s, { cutoff } });
    return out;
}

bound_sql copy_entry_to_trash(dialect,
                              const QString& trash_id,
                              const QString& user,
                              const QString& time,
                              const QString& entry)
{
    // arg puts the column list in both places of %1; the first three marks fill the columns named
    // before it.
    return { u"INSERT INTO sql_type_trash (trash_id, deleted_by, deleted_at, %1) SELECT ?, ?, ?, %1 FROM sql_type "
             u"WHERE sql_id = ?"_s.arg(catalogue_columns),
             { trash_id, user, time, entry } };
}

std::vector<bound_sql> copy_design_to_trash(dialect d, const QString& trash_id, const QString& entry)
{
    std::vector<bound_sql> out;
    for (const QString& table : catalogue_sql::satellite_tables())
        out.push_back(
          { u"INSERT INTO %1_trash (trash_id, %2) SELECT ?, %2 FROM %1 WHERE "_s.arg(table, design_columns) +
              u"(sql_id = ? OR sql_id LIKE ?"_s + like_escape_clause() + u")"_s,
            { trash_id, entry, satellite_pattern(d, entry) } });
    return out;
}

bound_sql locked_bin_entry(dialect d, const QString& trash_id)
{
    return { locking_select(
               d, u"sql_id, parenid, sql_user, sql_qx, sql_nono"_s, u"sql_type_trash"_s, u"trash_id = ?"_s),
             { trash_id } };
}

bound_sql newest_bin_id(dialect d, const QString& entry)
{
    // The same entry can be in the bin more than once; of equal times the greater trash_id wins.
    return { first_rows(
               d, u"trash_id"_s, u" FROM sql_type_trash WHERE sql_id = ? ORDER BY deleted_at DESC, trash_id DESC"_s, 1),
             { entry } };
}

bound_sql locked_kind(dialect d, const QString& entry)
{
    return { locking_select(d, u"sql_qx"_s, u"sql_type"_s, u"sql_id = ?"_s), { entry } };
}

bound_sql restore_entry_row(dialect, const QString& trash_id)
{
    // This only copies: the bin's row must stay until it has run, and drop_bin_entry removes it.
    return { u"INSERT INTO sql_type (%1) SELECT %1 FROM sql_type_trash WHERE trash_id = ?"_s.arg(catalogue_columns),
             { trash_id } };
}

std::vector<bound_sql> restore_design_rows(dialect, const QString& trash_id)
{
    std::vector<bound_sql> out;
    for (const QString& table : catalogue_sql::satellite_tables()) {
        // Each copy stands before its delete and must run in that order, or the rows would be gone
        // from the bin before they are copied.
        out.push_back({ u"INSERT INTO %1 (%2) SELECT %2 FROM %1_trash WHERE trash_id = ?"_s.arg(table, design_columns),
                        { trash_id } });
        out.push_back({ u"DELETE FROM %1_trash WHERE trash_id = ?"_s.arg(table), { trash_id } });
    }
    return out;
}

bound_sql drop_bin_entry(dialect, const QString& trash_id)
{
    return { u"DELETE FROM sql_type_trash WHERE trash_id = ?"_s, { trash_id } };
}

bound_sql names_in_bin(dialect, const std::vector<QString>& ids)
{
    return bound_sql{ u"SELECT sql_id FROM sql_type_trash WHERE "_s, {} }.add(ids_condition(ids));
}

std::vector<bound_sql> destroy_bin_entries(dialect, const std::vector<QString>& ids)
{
    std::vector<bound_sql> out;
    // The ids are given rather than looked up, so unlike those of purge_before these deletes do
    // not need each other's rows; each carries its own copy of the ids.
    for (const QString& table : catalogue_sql::satellite_tables())
        out.push_back(bound_sql{ u"DELETE FROM %1_trash WHERE "_s.arg(table), {} }.add(ids_condition(ids)));
    out.push_back(bound_sql{ u"DELETE FROM sql_type_trash WHERE "_s, {} }.add(ids_condition(ids)));
    return out;
}

} // namespace zr::journal_sql
