/*
 * Builds the INSERT statements for test rows and runs them on a given transaction. The catalogue
 * and design rows have a builder apart from the function that executes it, so the same SQL serves
 * a caller with another database handle. Nothing here commits; that is left to the caller.
 */
#include "tests/support/seeds.h"

using namespace Qt::StringLiterals;

namespace zr::test {

namespace {

QVariant or_null(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Drops the count and keeps only the error, so a statement that touched no row is a success too.
status done_or_error(const result<long long>& r)
{
    return r ? ok_status() : fail(r.error());
}

} // namespace

QStringList satellite_tables()
{
    return { u"sql_stru"_s, u"sql_all"_s, u"sql_type_dmselect"_s, u"sql_type_where"_s, u"sql_type_join"_s };
}

seed_statement catalogue_entry_insert(const catalogue_entry& e)
{
    return { u"INSERT INTO sql_type (sql_id, parenid, sql_qx, sql_nono, sql_qx_nr, sql_user, sql_no, sql_branch) "
             u"VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
             { e.name,
               e.parent,
               e.kind,
               or_null(e.code),
               or_null(e.rights),
               or_null(e.designer),
               or_null(e.description),
               or_null(e.branch) } };
}

seed_statement design_row_insert(const QString& table, const QString& name)
{
    // A table name cannot be a bound parameter, so it is put into the text; the entry's name is
    // bound.
    return { u"INSERT INTO %1 (sql_id, seq, item_text) VALUES (?, 1, 'design')"_s.arg(table), { name } };
}

status seed_entry(transaction& t, const catalogue_entry& e)
{
    const seed_statement s = catalogue_entry_insert(e);
    return done_or_error(t.execute(s.sql, s.values));
}

status seed_design(transaction& t, const QString& table, const QString& name)
{
    const seed_statement s = design_row_insert(table, name);
    return done_or_error(t.execute(s.sql, s.values));
}

status seed_old_run(transaction& t, const QString& run_time, const QString& id, const QString& id_name, int rtt1)
{
    return done_or_error(
      t.execute(u"INSERT INTO help_meshwork_history (run_time, id_name, id, rtt1, status) VALUES (?, ?, ?, ?, '通')"_s,
                { run_time, id_name, id, rtt1 }));
}

} // namespace zr::test
