#pragma once

#include "platform/core/sql_dialect.h"
#include "platform/core/sql_statement.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

// Every statement the catalogue's commands send: the checks before a change, the writes of rename, rights, delete,
// paste and create, and what the window reads besides the catalogue's rows. Each function makes the text and the
// bound values for one dialect; the commands run them and name the columns of a result by the enums below.
namespace zr::catalogue_sql {

// The tables an entry's design rows live in: `sql_stru` and `sql_all` for an entry designed there, the three query
// tables for the others; together the satellite tables, each with a `_trash` table in the bin.
const QStringList& stru_tables();
const QStringList& query_tables();
const QStringList& satellite_tables();

// "SELECT 'ok'" when a row named name is in the catalogue, in `sql_stru`, or named name with a ".xxx" tail.
bound_sql name_in_catalogue(dialect d, const QString& name);
bound_sql name_in_stru(dialect d, const QString& name);
bound_sql name_with_tail_in_catalogue(dialect d, const QString& name);

// The names in table that are name with a ".xxx" tail; one column, the name.
bound_sql tail_names(dialect d, const QString& table, const QString& name);

// Rename: the entry's own row, its children's parent references, and a design row of table.
bound_sql rename_own_row(dialect d, const QString& old_name, const QString& new_name);
bound_sql rename_children(dialect d, const QString& old_name, const QString& new_name);
bound_sql rename_design_rows(dialect d, const QString& table, const QString& from, const QString& to);

bound_sql set_rights(dialect d, const QString& name, const QString& rights);
bound_sql set_parent(dialect d, const QString& name, const QString& parent);
bound_sql set_task_menu_code(dialect d, const QString& name, const QString& code);

// Delete: the entry's own row, then for a query entry its design rows named exactly, then those with a tail, each
// satellite table in turn.
bound_sql delete_own_row(dialect d, const QString& name);
std::vector<bound_sql> delete_design_rows(dialect d, const QString& name);

// The root row of an empty catalogue.
bound_sql insert_root_row(dialect d);

// A new folder's row; a task-menu folder also has its code and the dialog's rights field.
struct folder_row
{
    QString name;
    QString parent;
    std::optional<QString> user; // none: null
    std::optional<QString> branch;
    QString date;
    QString rights;
    QString description;
    struct task_menu
    {
        QString code;
        QString rights_field;
    };
    std::optional<task_menu> menu;
};
bound_sql insert_folder_row(dialect d, const folder_row& row);

// The server's current date-time; one column.
bound_sql server_time(dialect d);

// The checks' locking reads of the entry's row (its parent and kind), and of one child of name other than itself.
enum class locked_entry_col : int { parent, kind };
bound_sql locked_entry(dialect d, const QString& name);
bound_sql locked_child(dialect d, const QString& name);

// The organisation's name as `report_version` keeps it under number 100; one column.
bound_sql organisation_name(dialect d);

// The long texts of an entry, which the catalogue's rows leave out: one entry's description (none when it is
// gone), and every entry's name with its description where it has one, for a pass over all of them.
enum class described_col : int { name, description };
bound_sql entry_description(dialect d, const QString& name);
bound_sql descriptions(dialect d);
// The same for the entries named, at most most_names_a_statement of them.
inline constexpr int most_names_a_statement = 500;
bound_sql descriptions_of(dialect d, const QStringList& names);
// On SQLite, the same pass in parts: the least and greatest rowid of the table, and the rows of one rowid range
// (its two ends bound, in this order).
enum class rowid_bounds_col : int { least, greatest };
bound_sql catalogue_rowid_bounds(dialect d);
QString descriptions_between(dialect d);

} // namespace zr::catalogue_sql
