/*
 * Runs the statements of a catalogue command in order and carries the result as a write_outcome:
 * the first one that is not done stops the steps after it. The outcome usually passes through
 * journaled and then finish, which commits or rolls back, so the journal call comes before the
 * unit ends. renumber_task_menus leaves the ending to its caller, and date_by_server ends the
 * transaction only on failure. The task-menu functions bind a worker grid to the same transaction,
 * so it also loads rows the command has not yet committed.
 */
#include "catalogue/logic/commands/catalogue_writes.h"

#include "catalogue/logic/catalogue_journal.h"
#include "catalogue/logic/catalogue_names.h"
#include "platform/core/sql_dialect.h"

#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

const QStringList stru_tables = { u"sql_stru"_s, u"sql_all"_s };
const QStringList query_tables = { u"sql_type_dmselect"_s, u"sql_type_where"_s, u"sql_type_join"_s };
// Must stay below the two lists it joins, since constants of one source file are initialised in
// the order they stand. A delete goes through all five tables, a rename through one group.
const QStringList satellite_tables = stru_tables + query_tables;

write_outcome failed(QString error)
{
    return { write_end::failed, std::move(error) };
}

write_outcome ended(write_end end)
{
    return { end, {} };
}

QString tail_pattern(const transaction& t, const QString& name)
{
    return satellite_pattern(t.sql_dialect(), name);
}

QString like_condition()
{
    return u"sql_id LIKE ?"_s + like_escape_clause();
}

// Drops the row count, so a statement that matches no row is a success: an entry need not have
// children or satellite rows.
status exec(transaction& t, const QString& sql, const QVariantList& binds)
{
    const auto r = t.execute(sql, binds);
    return r ? ok_status() : fail(r.error());
}

// The one statement that changes the entry's own row: when it finds no row, the entry was renamed or deleted by
// someone else, and the command must not go on as if it had been changed.
write_outcome change_own_row(transaction& t, const QString& sql, const QVariantList& binds)
{
    const auto r = t.execute(sql, binds);
    if (!r)
        return failed(r.error());
    return ended(*r == 0 ? write_end::stale : write_end::done);
}

result<bool> exists(transaction& t, const QString& sql, const QVariantList& binds)
{
    const auto r = t.select_row(sql, binds);
    if (!r)
        return result<bool>::failure(r.error());
    return success(r->has_value());
}

result<bool> name_in_catalogue(transaction& t, const QString& name)
{
    return exists(t, u"SELECT 'ok' FROM sql_type WHERE sql_id = ?"_s, { name });
}

// Ends the unit: commits what succeeded as a whole, or rolls back everything. The rollbacks here and below end a unit
// that failed, whose outcome carries the database's text, or one that wrote nothing: a rollback failing as well has
// nothing to add.
write_outcome finish(transaction& t, write_outcome outcome)
{
    if (outcome.end != write_end::done) {
        (void)t.rollback();
        return outcome;
    }
    // A commit that fails turns done into failed, so the caller does not report a change that was
    // not kept.
    const status committed = t.commit();
    if (!committed) {
        (void)t.rollback();
        return failed(committed.error());
    }
    return outcome;
}

// A write that takes a name failed. When another user has just taken the name, the unique key refused it: the
// name is reported as taken, as the check before would have done a moment later.
write_outcome name_write_failed(transaction& t, const QString& name, const QString& error)
{
    (void)t.rollback();
    // Asked after the rollback, so that a row this unit wrote itself cannot count as the other
    // user's. If this query fails too, the first error is returned.
    const auto taken = name_in_catalogue(t, name);
    (void)t.rollback();
    if (taken && *taken)
        return ended(write_end::name_taken);
    return failed(error);
}

struct task_menu_fields
{
    QString code;
    QString rights_field;
};

struct renamed_row
{
    QString table;
    QString from;
    QString to;
};

// Collects the tailed names before anything is written, so that rename_writes can measure the new
// ones first. DISTINCT suffices because one update per table and name covers all rows sharing it.
result<std::vector<renamed_row>> tail_rows(transaction& t,
                                           const QStringList& tables,
                                           const QString& old_name,
                                           const QString& new_name)
{
    std::vector<renamed_row> rows;
    for (const QString& table : tables) {
        const auto found = t.select(u"SELECT DISTINCT sql_id FROM %1 WHERE "_s.arg(table) + like_condition(),
                                    { tail_pattern(t, old_name) });
        if (!found)
            return result<std::vector<renamed_row>>::failure(found.error());
        for (const row_values& r : *found) {
            const QString from = r.value(0).toString();
            // Swaps the front and keeps the tail: with old_name AB and new_name XYZ, AB.001 gives
            // mid(2) = .001 and so XYZ.001.
            rows.push_back({ table, from, new_name + from.mid(old_name.size()) });
        }
    }
    return success(rows);
}

// Stops at the first query that finds a row. `sql_stru` is asked too, because design rows already
// under new_name would mix with those of the renamed entry.
write_outcome rename_checks(transaction& t, const QString& new_name)
{
    const std::pair<QString, QVariant> checks[] = {
        { u"SELECT 'ok' FROM sql_type WHERE sql_id = ?"_s, new_name },
        { u"SELECT 'ok' FROM sql_stru WHERE sql_id = ?"_s, new_name },
        { u"SELECT 'ok' FROM sql_type WHERE "_s + like_condition(), tail_pattern(t, new_name) },
    };
    for (const auto& [sql, bind] : checks) {
        const auto found = exists(t, sql, { bind });
        if (!found)
            return failed(found.error());
        if (*found)
            return ended(write_end::name_taken);
    }
    return ended(write_end::done);
}

write_outcome rename_writes(transaction& t, const QString& old_name, const QString& new_name)
{
    const QStringList& tables = design_in_stru_and_all(old_name) ? stru_tables : query_tables;
    const auto tails = tail_rows(t, tables, old_name, new_name);
    if (!tails)
        return failed(tails.error());
    // A tailed name is longer than new_name, so it can overflow the column even where new_name
    // fits. All are measured before the first update, so this refusal has no writes to undo.
    for (const renamed_row& r : *tails)
        if (!fits_name_column(r.to))
            return ended(write_end::name_too_long);

    // The entry's own row goes first: a taken name or a vanished entry shows here, before children
    // or satellite rows are touched.
    const auto own = t.execute(u"UPDATE sql_type SET sql_id = ? WHERE sql_id = ?"_s, { new_name, old_name });
    if (!own)
        return name_write_failed(t, new_name, own.error());
    if (*own == 0)
        return ended(write_end::stale);
    // Children name their parent as text and would otherwise keep pointing at the old name. From
    // here on, the first failure in s skips the remaining updates.
    status s = exec(t, u"UPDATE sql_type SET parenid = ? WHERE parenid = ?"_s, { new_name, old_name });
    for (qsizetype i = 0; s && i < tables.size(); ++i)
        s = exec(t, u"UPDATE %1 SET sql_id = ? WHERE sql_id = ?"_s.arg(tables[i]), { new_name, old_name });
    for (auto r = tails->begin(); s && r != tails->end(); ++r)
        s = exec(t, u"UPDATE %1 SET sql_id = ? WHERE sql_id = ?"_s.arg(r->table), { r->to, r->from });
    return s ? ended(write_end::done) : failed(s.error());
}

// A task-menu folder also gets its code and the dialog's rights field; a plain folder leaves both unset.
status insert_folder(transaction& t, const new_folder& row, const std::optional<task_menu_fields>& menu)
{
    QString columns = u"sql_id, sql_data, sql_datahere, parenid, sql_qx, sql_user, sql_date, sql_qx_nr, sql_branch, "
                      u"sql_no"_s;
    QString values = u"?, 'Tthisdata', 'Tthisdata', ?, ?, ?, ?, ?, ?, ?"_s;
    // The order follows the question marks, not the column list: `sql_data` and `sql_datahere` are
    // literals, so ten columns take eight binds. A task menu adds two of each.
    QVariantList binds = { row.name, row.parent, folder_kind_text(), row.user,
                           row.date, row.rights, row.branch,         row.description };
    if (menu) {
        columns += u", sql_nono, sql_datawinstru"_s;
        values += u", ?, ?"_s;
        binds << menu->code << menu->rights_field;
    }
    return exec(t, u"INSERT INTO sql_type (%1) VALUES (%2)"_s.arg(columns, values), binds);
}

// Checks the name and inserts the folder's row; done when the row is in (not yet committed).
write_outcome add_folder_row(transaction& t, const new_folder& row, const std::optional<task_menu_fields>& menu)
{
    const auto taken = name_in_catalogue(t, row.name);
    if (!taken)
        return failed(taken.error());
    if (*taken)
        return ended(write_end::name_taken);
    const status inserted = insert_folder(t, row, menu);
    if (!inserted)
        return name_write_failed(t, row.name, inserted.error());
    return ended(write_end::done);
}

} // namespace

write_outcome renumber_task_menus(transaction& t,
                                  grid& worker,
                                  const data_object& all_task_menus,
                                  const tree_sort_fn& tree_sort)
{
    worker.set_dataobject(&all_task_menus);
    worker.set_transaction(&t);
    if (worker.retrieve() < 0)
        return failed(worker.last_error());
    const long n = tree_sort(worker);
    // Having no order is not a failure: the outcome is done with renumbered still false, and a
    // folder just inserted keeps the code it came with.
    if (n < 1)
        return ended(write_end::done);
    // Grid rows count from 1 and codes from 0, so row 1 gets LWM000 and row 3 gets LWM002.
    for (long k = 0; k < n; ++k)
        worker.set_item(k + 1, u"sql_nono"_s, task_menu_code(k));
    const status stored = worker.store();
    if (!stored)
        return failed(stored.error());
    write_outcome o = ended(write_end::done);
    o.renumbered = true;
    return o;
}

write_outcome rename_entry(transaction& t, const QString& old_name, const QString& new_name)
{
    write_outcome o = rename_checks(t, new_name);
    if (o.end == write_end::done)
        o = rename_writes(t, old_name, new_name);
    // After name_write_failed the unit is already rolled back; finish rolls back again and hands
    // the outcome on unchanged.
    return finish(t, journaled(t, o, old_name, old_name, new_name));
}

write_outcome change_entry_rights(transaction& t, const QString& name, const QString& rights)
{
    const QVariant before = journal_before(t, name, u"sql_qx_nr"_s);
    const write_outcome o =
      change_own_row(t, u"UPDATE sql_type SET sql_qx_nr = ? WHERE sql_id = ?"_s, { rights, name });
    return finish(t, journaled(t, o, name, before, rights));
}

write_outcome delete_entry(transaction& t, const QString& name, bool is_folder)
{
    // The parent is read and kept_in_trash is called while the row still exists, since the delete
    // takes both away. Unless the trash step and the delete are both done, no satellite row is
    // touched.
    const QVariant parent = journal_before(t, name, u"parenid"_s);
    write_outcome own = kept_in_trash(t, name, is_folder);
    if (own.end == write_end::done)
        own = change_own_row(t, u"DELETE FROM sql_type WHERE sql_id = ?"_s, { name });
    if (own.end != write_end::done)
        return finish(t, own);
    status s = ok_status();
    // For a folder no satellite table is visited. Its children are not looked at either, so a
    // check such as has_no_children() has to come before this call.
    if (!is_folder) {
        for (qsizetype i = 0; s && i < satellite_tables.size(); ++i)
            s = exec(t, u"DELETE FROM %1 WHERE sql_id = ?"_s.arg(satellite_tables[i]), { name });
        for (qsizetype i = 0; s && i < satellite_tables.size(); ++i)
            s = exec(
              t, u"DELETE FROM %1 WHERE "_s.arg(satellite_tables[i]) + like_condition(), { tail_pattern(t, name) });
    }
    return finish(t, journaled(t, s ? ended(write_end::done) : failed(s.error()), name, parent, QVariant()));
}

write_outcome move_entry(transaction& t, const QString& name, const QString& new_parent)
{
    const QVariant before = journal_before(t, name, u"parenid"_s);
    // Neither the existence of new_parent nor a loop is tested here: moving a folder below its own
    // child would cut both off from the root. reaches_root_outside() is the expectation that
    // covers this.
    const write_outcome o =
      change_own_row(t, u"UPDATE sql_type SET parenid = ? WHERE sql_id = ?"_s, { new_parent, name });
    return finish(t, journaled(t, o, name, before, new_parent));
}

write_outcome create_root_row(transaction& t)
{
    const QString root = root_sql_id();
    // The root is its own parent, which is why has_children() leaves out the row that bears the
    // name itself.
    const status inserted =
      exec(t,
           u"INSERT INTO sql_type (sql_id, sql_data, sql_datahere, parenid, sql_qx, sql_qx_nr, sql_nono) "
           "VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
           { root, root, u"Tthisdata"_s, root, folder_kind_text(), u"TTTTTTTTTTTTTTT"_s, u"LWM00"_s });
    if (!inserted) {
        (void)t.rollback();
        return failed(inserted.error());
    }
    return finish(t, ended(write_end::done));
}

write_outcome date_by_server(transaction& t, new_folder& row)
{
    const auto now = t.select_row(server_time_query(t.sql_dialect()));
    const QDateTime time = now && now->has_value() ? server_time_value((*now)->value(0)) : QDateTime();
    // An invalid time covers a failed query, a missing row and an unreadable value. The first
    // keeps the database's text, the other two get the fixed message.
    if (!time.isValid())
        return finish(t, failed(now ? u"读不出服务器的时间"_s : now.error()));
    // The transaction stays open here, so the folder's insert can follow on it and end it.
    row.date = catalogue_date_text(time.date());
    return ended(write_end::done);
}

write_outcome create_folder(transaction& t, const new_folder& row)
{
    return finish(t, journaled(t, add_folder_row(t, row, std::nullopt), row.name, QVariant(), row.parent));
}

write_outcome create_task_menu(transaction& t,
                               const new_folder& row,
                               const QString& rights_field,
                               grid& worker,
                               const data_object& all_task_menus,
                               const tree_sort_fn& tree_sort)
{
    // The provisional code places the new folder last among its siblings until the renumbering,
    // which loads the uncommitted row through the same transaction, gives it its real one. A
    // failure in either step undoes both.
    write_outcome o = add_folder_row(t, row, task_menu_fields{ unnumbered_task_menu_code(), rights_field });
    if (o.end == write_end::done)
        o = renumber_task_menus(t, worker, all_task_menus, tree_sort);
    return finish(t, journaled(t, o, row.name, QVariant(), row.parent));
}

write_outcome move_task_menu(transaction& t,
                             grid& worker,
                             const data_object& sibling_task_menus,
                             const QString& parent,
                             const QString& name,
                             move_direction direction)
{
    worker.set_dataobject(&sibling_task_menus);
    worker.set_transaction(&t);
    const long n = worker.retrieve({ parent });
    if (n < 0)
        return finish(t, failed(worker.last_error()));
    // With no siblings there is no range to search; r is then 0, for which move_neighbour()
    // returns 0 in both directions.
    const long r = n > 0 ? worker.find(worker.column(u"sql_id"_s), name, 1, n) : 0;
    const long s = move_neighbour(r, n, direction);
    if (s == 0)
        return finish(t, ended(write_end::nothing));
    // Both codes are read before either is set, or the first write would lose one. Moving the
    // second of three siblings up gives r = 2 and s = 1: if they hold LWM005 and LWM004, name ends
    // with LWM004 and its neighbour with LWM005.
    const QVariant a = worker.item(r, u"sql_nono"_s);
    const QVariant b = worker.item(s, u"sql_nono"_s);
    worker.set_item(r, u"sql_nono"_s, b);
    worker.set_item(s, u"sql_nono"_s, a);
    const status stored = worker.store();
    return finish(t, journaled(t, stored ? ended(write_end::done) : failed(stored.error()), name, a, b));
}

} // namespace zr
