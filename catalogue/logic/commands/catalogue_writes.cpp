/*
 * Runs the statements behind each change to the catalogue and settles the transaction by the
 * outcome. A logged command opens its journal, reads the old value where the log needs one,
 * writes, adds the log row only when the writes are done, and hands the outcome to one closing
 * step that commits done and rolls back anything else. A refused name write rolls back earlier, so
 * that the name can be looked up again. The renumbering and the reading of the server's date leave
 * a good transaction open for the caller.
 */
#include "catalogue/logic/commands/catalogue_writes.h"

#include "catalogue/logic/catalogue_names.h"
#include "catalogue/logic/catalogue_statements.h"
#include "catalogue/logic/journal_log.h"
#include "catalogue/logic/trash_bin.h"
#include "platform/core/sql_dialect.h"
#include "platform/core/sql_statement.h"

#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

write_outcome failed(QString error)
{
    return { write_end::failed, std::move(error) };
}

write_outcome ended(write_end end)
{
    return { end, {} };
}

// The outcome of a command's writes with its log row added: a write that is done but whose log row fails fails as a
// whole; any other outcome is returned as it is.
write_outcome journaled(journal& j,
                        const write_outcome& o,
                        const QString& entry,
                        const QVariant& before,
                        const QVariant& after)
{
    if (o.end != write_end::done)
        return o;
    const status s = j.change(entry, before, after);
    return s ? o : write_outcome{ write_end::failed, s.error() };
}

// A deleted entry copied into the bin when the command is recorded.
write_outcome kept_in_trash(transaction& t,
                            const std::optional<command_record>& record,
                            const QString& entry,
                            bool is_folder)
{
    // With no record there is nothing to copy, and the default outcome is done, so the delete goes
    // on.
    if (!record)
        return {};
    const status s = copy_to_trash(t, *record, entry, is_folder);
    return s ? write_outcome{} : write_outcome{ write_end::failed, s.error() };
}

// The one statement that changes the entry's own row: when it finds no row, the entry was renamed or deleted by
// someone else, and the command must not go on as if it had been changed.
write_outcome change_own_row(transaction& t, const bound_sql& statement)
{
    const auto r = t.execute(statement.sql, statement.values);
    if (!r)
        return failed(r.error());
    return ended(*r == 0 ? write_end::stale : write_end::done);
}

result<bool> exists(transaction& t, const bound_sql& statement)
{
    const auto r = select_row(t, statement);
    if (!r)
        return result<bool>::failure(r.error());
    return success(r->has_value());
}

result<bool> name_in_catalogue(transaction& t, const QString& name)
{
    return exists(t, catalogue_sql::name_in_catalogue(t.sql_dialect(), name));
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
    const status committed = t.commit();
    // A failed commit replaces the outcome, renumbered flag included, so that done is not returned
    // for changes that were not kept.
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
    // The rollback above comes first so that the lookup does not run in the transaction whose
    // write failed; the one below ends the lookup's own read. If the lookup fails or does not find
    // the name, the write's original error is reported.
    const auto taken = name_in_catalogue(t, name);
    (void)t.rollback();
    if (taken && *taken)
        return ended(write_end::name_taken);
    return failed(error);
}

struct renamed_row
{
    QString table;
    QString from;
    QString to;
};

// Collects the tailed names before anything is written, keeping each tail and exchanging only the
// front: with old_name "abc" and new_name "xy", the row "abc.001" gives from.mid(3) = ".001" and
// so "xy.001".
result<std::vector<renamed_row>> tail_rows(transaction& t,
                                           const QStringList& tables,
                                           const QString& old_name,
                                           const QString& new_name)
{
    std::vector<renamed_row> rows;
    for (const QString& table : tables) {
        const auto found = select(t, catalogue_sql::tail_names(t.sql_dialect(), table, old_name));
        if (!found)
            return result<std::vector<renamed_row>>::failure(found.error());
        for (const row_values& r : *found) {
            const QString from = r.value(0).toString();
            rows.push_back({ table, from, new_name + from.mid(old_name.size()) });
        }
    }
    return success(rows);
}

write_outcome rename_checks(transaction& t, const QString& new_name)
{
    const dialect d = t.sql_dialect();
    const bound_sql checks[] = {
        catalogue_sql::name_in_catalogue(d, new_name),
        catalogue_sql::name_in_stru(d, new_name),
        catalogue_sql::name_with_tail_in_catalogue(d, new_name),
    };
    for (const bound_sql& check : checks) {
        const auto found = exists(t, check);
        if (!found)
            return failed(found.error());
        if (*found)
            return ended(write_end::name_taken);
    }
    return ended(write_end::done);
}

// Reads and measures first, writes afterwards, so name_too_long is returned while no row has been
// changed. The entry's own row is the first write: a missing entry ends as stale before children
// or design rows are touched.
write_outcome rename_writes(transaction& t, const QString& old_name, const QString& new_name)
{
    const dialect d = t.sql_dialect();
    const QStringList& tables =
      design_in_stru_and_all(old_name) ? catalogue_sql::stru_tables() : catalogue_sql::query_tables();
    const auto tails = tail_rows(t, tables, old_name, new_name);
    if (!tails)
        return failed(tails.error());
    for (const renamed_row& r : *tails)
        if (!fits_name_column(r.to))
            return ended(write_end::name_too_long);

    const bound_sql own_row = catalogue_sql::rename_own_row(d, old_name, new_name);
    const auto own = t.execute(own_row.sql, own_row.values);
    if (!own)
        return name_write_failed(t, new_name, own.error());
    if (*own == 0)
        return ended(write_end::stale);
    status s = execute(t, catalogue_sql::rename_children(d, old_name, new_name));
    // Both loops stop once s holds a failure, which keeps the first error for the return. This one
    // renames rows named exactly old_name, the next one the tailed rows collected above.
    for (qsizetype i = 0; s && i < tables.size(); ++i)
        s = execute(t, catalogue_sql::rename_design_rows(d, tables[i], old_name, new_name));
    for (auto r = tails->begin(); s && r != tails->end(); ++r)
        s = execute(t, catalogue_sql::rename_design_rows(d, r->table, r->from, r->to));
    return s ? ended(write_end::done) : failed(s.error());
}

using task_menu_fields = catalogue_sql::folder_row::task_menu;

// A task-menu folder also gets its code and the dialog's rights field; a plain folder leaves both unset.
status insert_folder(transaction& t, const new_folder& row, const std::optional<task_menu_fields>& menu)
{
    return execute(
      t,
      catalogue_sql::insert_folder_row(
        t.sql_dialect(), { row.name, row.parent, row.user, row.branch, row.date, row.rights, row.description, menu }));
}

// Checks the name and inserts the folder's row; done when the row is in (not yet committed).
write_outcome add_folder_row(transaction& t, const new_folder& row, const std::optional<task_menu_fields>& menu)
{
    // Asking first gives name_taken without a failed insert; another session can still add the
    // name in between, and then name_write_failed asks again.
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

// Neither commits nor rolls back, even on failure: the caller has to finish the transaction. The
// codes are set in the worker's rows once tree_sort has ordered them, and are written by store().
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
    if (n < 1)
        return ended(write_end::done);
    // The code counts from 0 and grid rows from 1: k = 0 gives row 1 the code LWM000, k = 11 gives
    // row 12 LWM011.
    for (long k = 0; k < n; ++k)
        worker.set_item(k + 1, u"sql_nono"_s, task_menu_code(k));
    const status stored = worker.store();
    if (!stored)
        return failed(stored.error());
    write_outcome o = ended(write_end::done);
    o.renumbered = true;
    return o;
}

// The log row is filed under the old name. A rename refused by the checks skips the writes, gets
// no log row and is rolled back in finish.
write_outcome rename_entry(transaction& t,
                           const QString& old_name,
                           const QString& new_name,
                           const std::optional<command_record>& record)
{
    journal j(t, record);
    write_outcome o = rename_checks(t, new_name);
    if (o.end == write_end::done)
        o = rename_writes(t, old_name, new_name);
    return finish(t, journaled(j, o, old_name, old_name, new_name));
}

write_outcome change_entry_rights(transaction& t,
                                  const QString& name,
                                  const QString& rights,
                                  const std::optional<command_record>& record)
{
    journal j(t, record);
    // Read before the update, since afterwards the row no longer holds the rights the log needs.
    const QVariant before = j.before(name, journal_sql::logged_column::rights);
    const write_outcome o = change_own_row(t, catalogue_sql::set_rights(t.sql_dialect(), name, rights));
    return finish(t, journaled(j, o, name, before, rights));
}

// The order matters: the parent is read and the bin copy taken while the rows still exist, then
// the entry's own row goes, and the design rows last. A failed copy or a missing row returns
// before the design rows are touched. The log keeps the old parent.
write_outcome delete_entry(transaction& t, const entry_to_delete& entry, const std::optional<command_record>& record)
{
    const QString& name = entry.name;
    journal j(t, record);
    const QVariant parent = j.before(name, journal_sql::logged_column::parent);
    write_outcome own = kept_in_trash(t, record, name, entry.is_folder);
    if (own.end == write_end::done)
        own = change_own_row(t, catalogue_sql::delete_own_row(t.sql_dialect(), name));
    if (own.end != write_end::done)
        return finish(t, own);
    const status s =
      entry.is_folder ? ok_status() : execute_all(t, catalogue_sql::delete_design_rows(t.sql_dialect(), name));
    return finish(t, journaled(j, s ? ended(write_end::done) : failed(s.error()), name, parent, QVariant()));
}

// new_parent is stored as given; a caller that must rule out a loop first runs check_catalogue
// with reaches_root_outside on the same transaction.
write_outcome move_entry(transaction& t,
                         const QString& name,
                         const QString& new_parent,
                         const std::optional<command_record>& record)
{
    journal j(t, record);
    const QVariant before = j.before(name, journal_sql::logged_column::parent);
    const write_outcome o = change_own_row(t, catalogue_sql::set_parent(t.sql_dialect(), name, new_parent));
    return finish(t, journaled(j, o, name, before, new_parent));
}

write_outcome create_root_row(transaction& t)
{
    const status inserted = execute(t, catalogue_sql::insert_root_row(t.sql_dialect()));
    if (!inserted) {
        (void)t.rollback();
        return failed(inserted.error());
    }
    return finish(t, ended(write_end::done));
}

// On success the transaction stays open, so the insert that uses row.date can follow in it. On
// failure it is already rolled back and row.date is unchanged.
write_outcome date_by_server(transaction& t, new_folder& row)
{
    const bound_sql server_time = catalogue_sql::server_time(t.sql_dialect());
    const auto now = t.select_row(server_time.sql, server_time.values);
    const QDateTime time = now && now->has_value() ? server_time_value((*now)->value(0)) : QDateTime();
    // A read that succeeded without giving a valid time has no database text to show, hence the
    // fixed message; a failed read reports its own error.
    if (!time.isValid())
        return finish(t, failed(now ? u"读不出服务器的时间"_s : now.error()));
    row.date = catalogue_date_text(time.date());
    return ended(write_end::done);
}

// row.date is stored as it stands, so date_by_server has to run first when the server's day is
// wanted.
write_outcome create_folder(transaction& t, const new_folder& row, const std::optional<command_record>& record)
{
    journal j(t, record);
    return finish(t, journaled(j, add_folder_row(t, row, std::nullopt), row.name, QVariant(), row.parent));
}

write_outcome create_task_menu(transaction& t,
                               const new_folder& row,
                               const QString& rights_field,
                               grid& worker,
                               const data_object& all_task_menus,
                               const tree_sort_fn& tree_sort,
                               const std::optional<command_record>& record)
{
    journal j(t, record);
    // The placeholder code stands in until the sort shows the folder's place. The renumbering
    // works on the same transaction, so it can load the uncommitted row, and its failure takes the
    // new folder back as well.
    write_outcome o = add_folder_row(t, row, task_menu_fields{ unnumbered_task_menu_code(), rights_field });
    if (o.end == write_end::done)
        o = renumber_task_menus(t, worker, all_task_menus, tree_sort);
    return finish(t, journaled(j, o, row.name, QVariant(), row.parent));
}

write_outcome move_task_menu(transaction& t,
                             grid& worker,
                             const data_object& sibling_task_menus,
                             const QString& parent,
                             const QString& name,
                             move_direction direction,
                             const std::optional<command_record>& record)
{
    journal j(t, record);
    worker.set_dataobject(&sibling_task_menus);
    worker.set_transaction(&t);
    const long n = worker.retrieve({ parent });
    if (n < 0)
        return finish(t, failed(worker.last_error()));
    // Rows count from 1; r = 0 means not found, and move_neighbour then gives 0 too. With three
    // siblings and name at row 2, up gives s = 1 and down gives s = 3.
    const long r = n > 0 ? worker.find(worker.column(u"sql_id"_s), name, 1, n) : 0;
    const long s = move_neighbour(r, n, direction);
    if (s == 0)
        return finish(t, ended(write_end::nothing));
    // Both codes are read before either is set; with LWM004 at r and LWM005 at s, reading r after
    // its change would leave LWM005 on both.
    const QVariant a = worker.item(r, u"sql_nono"_s);
    const QVariant b = worker.item(s, u"sql_nono"_s);
    worker.set_item(r, u"sql_nono"_s, b);
    worker.set_item(s, u"sql_nono"_s, a);
    const status stored = worker.store();
    // The log row covers the named folder only, with its code before (a) and after (b); the
    // sibling's change is not logged.
    return finish(t, journaled(j, stored ? ended(write_end::done) : failed(stored.error()), name, a, b));
}

} // namespace zr
