#pragma once

#include "platform/core/result.h"
#include "platform/core/transaction.h"

#include <QString>

#include <map>
#include <vector>

namespace zr {

// A table of the system: in the system database, or in the "Report" database beside it.
struct system_table
{
    QString name;
    bool in_report = false;
    // The schema script puts its first rows in itself (a record of the state of other tables): they are the
    // script's, not the users'.
    bool filled_by_script = false;
};

// Every table of the system, in the order the schema creates them. The list is read from the SQLite schema scripts
// the application carries, so a table added to the schema is known here without further lists.
std::vector<system_table> system_tables();

// The tables a schema script creates, in order, and those it inserts rows into.
QStringList tables_created_by(const QString& script_text);
QStringList tables_filled_by(const QString& script_text);

// The table's name as statements on connection t address it.
QString qualified_name(const transaction& t, const system_table& table);

// The table as messages name it: "Report.login_id" for a table of "Report".
QString shown_name(const system_table& table);

// Column names by table name, both in lower case.
using table_columns = std::map<QString, QStringList>;

// A column as its CREATE TABLE defines it: "jitter real".
struct column_definition
{
    QString name; // lower case
    QString definition;
};
using table_definitions = std::map<QString, std::vector<column_definition>>;

// The column definitions of each CREATE TABLE of a schema script, in order.
table_definitions column_definitions_created_by(const QString& script_text);

// The column definitions the schema scripts of the dialect give each table of the system.
table_definitions schema_definitions(dialect d);

} // namespace zr
