/*
 * Builds the text of each catalogue statement together with the values for its ? marks, listed in
 * the order the marks stand in the text; nothing is run here. Table names and column lists are
 * spliced in with arg, because a mark can stand only for a value. The dialect matters only for the
 * tail patterns, the server's time and the locking reads; the other functions ignore it.
 */
#include "catalogue/logic/catalogue_statements.h"

#include "catalogue/logic/catalogue_names.h"

using namespace Qt::StringLiterals;

namespace zr::catalogue_sql {

namespace {

QString like_condition()
{
    // Wherever this condition is used, its mark is filled from satellite_pattern. The escape
    // clause lets an escaped _ or % in a pattern match itself instead of acting as a wildcard.
    return u"sql_id LIKE ?"_s + like_escape_clause();
}

} // namespace

const QStringList& stru_tables()
{
    static const QStringList tables = { u"sql_stru"_s, u"sql_all"_s };
    return tables;
}

const QStringList& query_tables()
{
    static const QStringList tables = { u"sql_type_dmselect"_s, u"sql_type_where"_s, u"sql_type_join"_s };
    return tables;
}

const QStringList& satellite_tables()
{
    static const QStringList tables = stru_tables() + query_tables();
    return tables;
}

bound_sql name_in_catalogue(dialect, const QString& name)
{
    return { u"SELECT 'ok' FROM sql_type WHERE sql_id = ?"_s, { name } };
}

bound_sql name_in_stru(dialect, const QString& name)
{
    return { u"SELECT 'ok' FROM sql_stru WHERE sql_id = ?"_s, { name } };
}

bound_sql name_with_tail_in_catalogue(dialect d, const QString& name)
{
    return { u"SELECT 'ok' FROM sql_type WHERE "_s + like_condition(), { satellite_pattern(d, name) } };
}

bound_sql tail_names(dialect d, const QString& table, const QString& name)
{
    // DISTINCT gives a name once however many rows carry it. arg fills %1 before the LIKE
    // condition is appended, so it never touches that part.
    return { u"SELECT DISTINCT sql_id FROM %1 WHERE "_s.arg(table) + like_condition(), { satellite_pattern(d, name) } };
}

bound_sql rename_own_row(dialect, const QString& old_name, const QString& new_name)
{
    // The SET mark comes first in the text, so renaming a to b binds b, then a.
    return { u"UPDATE sql_type SET sql_id = ? WHERE sql_id = ?"_s, { new_name, old_name } };
}

bound_sql rename_children(dialect, const QString& old_name, const QString& new_name)
{
    // Children refer to their parent by name; without this update they would still name the old
    // one.
    return { u"UPDATE sql_type SET parenid = ? WHERE parenid = ?"_s, { new_name, old_name } };
}

bound_sql rename_design_rows(dialect, const QString& table, const QString& from, const QString& to)
{
    return { u"UPDATE %1 SET sql_id = ? WHERE sql_id = ?"_s.arg(table), { to, from } };
}

bound_sql set_rights(dialect, const QString& name, const QString& rights)
{
    return { u"UPDATE sql_type SET sql_qx_nr = ? WHERE sql_id = ?"_s, { rights, name } };
}

bound_sql set_parent(dialect, const QString& name, const QString& parent)
{
    // One row is enough to move a whole branch: the children name this entry as their parent and
    // so follow it.
    return { u"UPDATE sql_type SET parenid = ? WHERE sql_id = ?"_s, { parent, name } };
}

bound_sql set_task_menu_code(dialect, const QString& name, const QString& code)
{
    return { u"UPDATE sql_type SET sql_nono = ? WHERE sql_id = ?"_s, { code, name } };
}

bound_sql delete_own_row(dialect, const QString& name)
{
    return { u"DELETE FROM sql_type WHERE sql_id = ?"_s, { name } };
}

std::vector<bound_sql> delete_design_rows(dialect d, const QString& name)
{
    std::vector<bound_sql> out;
    for (const QString& table : satellite_tables())
        out.push_back({ u"DELETE FROM %1 WHERE sql_id = ?"_s.arg(table), { name } });
    for (const QString& table : satellite_tables())
        out.push_back({ u"DELETE FROM %1 WHERE "_s.arg(table) + like_condition(), { satellite_pattern(d, name) } });
    return out;
}

bound_sql insert_root_row(dialect)
{
    const QString root = root_sql_id();
    // The root is bound as its own parent, so a search by parenid alone would find it among its
    // children; locked_child leaves that row out.
    return { u"INSERT INTO sql_type (sql_id, sql_data, sql_datahere, parenid, sql_qx, sql_qx_nr, sql_nono) "
             u"VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
             { root, root, u"Tthisdata"_s, root, folder_kind_text(), u"TTTTTTTTTTTTTTT"_s, u"LWM00"_s } };
}

bound_sql insert_folder_row(dialect, const folder_row& row)
{
    QString columns = u"sql_id, sql_data, sql_datahere, parenid, sql_qx, sql_user, sql_date, sql_qx_nr, sql_branch, "
                      u"sql_no"_s;
    // Two columns are literals, so ten columns take eight marks. A task menu adds two columns, two
    // marks and two values, which must stay in step.
    QString values = u"?, 'Tthisdata', 'Tthisdata', ?, ?, ?, ?, ?, ?, ?"_s;
    // An empty optional becomes an invalid QVariant, which Qt SQL binds as NULL.
    const auto or_null = [](const std::optional<QString>& v) { return v ? QVariant(*v) : QVariant(); };
    QVariantList binds = { row.name, row.parent, folder_kind_text(),  or_null(row.user),
                           row.date, row.rights, or_null(row.branch), row.description };
    if (row.menu) {
        columns += u", sql_nono, sql_datawinstru"_s;
        values += u", ?, ?"_s;
        binds << row.menu->code << row.menu->rights_field;
    }
    return { u"INSERT INTO sql_type (%1) VALUES (%2)"_s.arg(columns, values), binds };
}

bound_sql server_time(dialect d)
{
    return { server_time_query(d), {} };
}

bound_sql locked_entry(dialect d, const QString& name)
{
    return { locking_select(d, u"parenid, sql_qx"_s, u"sql_type"_s, u"sql_id = ?"_s), { name } };
}

bound_sql locked_child(dialect d, const QString& name)
{
    return { locking_select(d, u"sql_id"_s, u"sql_type"_s, u"parenid = ? AND sql_id <> ?"_s), { name, name } };
}

bound_sql organisation_name(dialect)
{
    return { u"select version_text from report_version where version_number ='100' "_s, {} };
}

bound_sql entry_description(dialect, const QString& name)
{
    // No row means the entry is gone; a row holding null means it has no description.
    return { u"SELECT sql_no FROM sql_type WHERE sql_id = ?"_s, { name } };
}

bound_sql descriptions(dialect)
{
    return { u"SELECT sql_id, sql_no FROM sql_type WHERE sql_no IS NOT NULL"_s, {} };
}

bound_sql descriptions_of(dialect, const QStringList& names)
{
    // One mark for each name: three names give "?, ?, ?". The list must not be empty, since IN ()
    // is not standard SQL.
    QStringList marks(names.size(), u"?"_s);
    QVariantList binds;
    for (const QString& name : names)
        binds << name;
    return { u"SELECT sql_id, sql_no FROM sql_type WHERE sql_id IN (%1) AND sql_no IS NOT NULL"_s.arg(
               marks.join(u", "_s)),
             binds };
}

bound_sql catalogue_rowid_bounds(dialect)
{
    return { u"SELECT min(rowid), max(rowid) FROM sql_type"_s, {} };
}

QString descriptions_between(dialect)
{
    // BETWEEN includes both ends, so after 1 to 500 the next range starts at 501; gaps in the
    // rowids just give fewer rows.
    return u"SELECT sql_id, sql_no FROM sql_type WHERE rowid BETWEEN ? AND ? AND sql_no IS NOT NULL"_s;
}

} // namespace zr::catalogue_sql
