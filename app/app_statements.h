#pragma once

#include "platform/core/sql_dialect.h"
#include "platform/core/sql_statement.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Every statement the host application sends: copy-db's, the column check of init-db and copy-db, the identity of a
// server database, the check at start and w_sql_type's list. Each function makes the text (and the bound values) for
// one dialect; the dialects differ here only. Table names come qualified (database_tables.h), as the callers have
// them; the columns of a result are named by the enums below.
namespace zr::app_sql {

// copy-db: no row of a table, for the names and types of its columns.
bound_sql no_rows(dialect d, const QString& table);

// A column read for copying: a date-time as text of datetime_format where the server keeps a date-time type.
struct read_column
{
    QString name;
    bool datetime = false;
};
// Every row of a table, its columns in the order given.
bound_sql read_rows(dialect d, const QString& table, const std::vector<read_column>& columns);
// One insert of rows rows into the columns named, every value a "?" bound in row order.
bound_sql insert_rows(dialect d, const QString& table, const QStringList& columns, int rows);
// The source's one snapshot of all its tables where a session has to ask for one; none where it has it already.
std::optional<bound_sql> read_only_snapshot(dialect d);
// The locks on the target's tables that keep every other writer out until the copy commits, in order. None on
// SQLite, whose connection takes the write lock of the whole database instead (transaction::lock_for_change).
struct table_lock
{
    bound_sql statement;
    bool reads_a_row = false; // a query whose row is read (and dropped), not a command
};
std::vector<table_lock> lock_tables(dialect d, const QStringList& tables);
// The count of a table's rows; one column.
bound_sql count_rows(dialect d, const QString& table);
bound_sql delete_rows(dialect d, const QString& table);

// The column check: every column of every table of the system's database, or of its "Report" part (report is the
// Report setting). Its columns:
enum class existing_column_col : int { table_name, column_name };
bound_sql existing_columns(dialect d, bool in_report, const QString& report);
// A column added to a table that is there, definition as the schema script writes it.
bound_sql add_column(dialect d, const QString& table, const QString& definition);

// The server, database and schema a server connection works in; none on SQLite, whose files name it. Its columns:
enum class identity_col : int { server, database, schema };
std::optional<bound_sql> server_identity(dialect d);

// init-db: whether the "Report" database (its name as report_name gives it) is there, a null where it is not; one
// column. Only a Transact-SQL server keeps it apart and has the question.
bound_sql report_database_id(dialect d, const QString& report);
// Before the scripts: the server's notices of what is there already kept quiet, where a server sends them.
std::optional<bound_sql> quiet_notices(dialect d);
// Before the demo rows: the order of a date's parts in their texts, where the server needs telling.
std::optional<bound_sql> demo_date_format(dialect d);
// After a statement failed: the login's name and whether it may create the tables where init-db creates them, in
// the database and in "Report" (its name as report_name gives it). Its columns:
enum class create_right_col : int { login, may_create };
bound_sql create_right(dialect d, const QString& report);

// The check at start: a statement that fails where the system's tables are not there.
bound_sql system_tables_there(dialect d);

// w_sql_type's list: the entries of one folder (argument folder), by name.
QString sql_type_entries_query(dialect d);

} // namespace zr::app_sql
