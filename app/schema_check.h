#pragma once

#include "app/database_tables.h"
#include "platform/core/result.h"
#include "platform/core/transaction.h"

#include <vector>

namespace zr {

// The columns of the tables the connected database holds where the system's tables go (lower case): the current
// schema (PostgreSQL) or database (Transact-SQL), or with in_report those of "Report"; SQLite: the connection's own
// file, which holds one of the two parts.
result<table_columns> existing_columns(transaction& t, bool in_report);

// Whether those of the tables that the database holds are the system's: each has every column the schema scripts of
// the dialect give it. A table of an older layout or of another application would pass CREATE TABLE IF NOT EXISTS
// and fail the windows later. With every_table, a table that is missing fails too, and so does one that lacks columns
// init-db would add; without it those are no fault, since init-db adds them after the scripts. The failure names each
// table and what it lacks ("sql_type has no column sql_no"); none when all is well.
result<QStringList> table_faults(transaction& t, const std::vector<system_table>& tables, bool every_table);

// The columns a table of an older layout lacks and init-db may add: the last columns of the table's CREATE TABLE,
// each of which takes a null or has a default, so that the rows already there get a value. Empty when the table lacks
// any other column: it is then not of an older layout of the system but something else.
std::vector<column_definition> columns_to_add(const QStringList& existing,
                                              const std::vector<column_definition>& schema);

// Adds to each of the tables that the connected database holds the columns columns_to_add gives it (ALTER TABLE ...
// ADD), on the open transaction, so that a database made before those columns were in the scripts gets them, and its
// rows keep theirs.
status add_missing_columns(transaction& t, const std::vector<system_table>& tables);

// Before the schema scripts run: the tables that are there are the system's (no faults), or nothing may be created.
status checked_before_creating(const QStringList& faults);
// After them: every table is there with every column, so that the windows can open the database.
status checked_after_creating(const QStringList& faults);

// Both checks on one connection that holds all the tables.
status check_before_creating(transaction& t, const std::vector<system_table>& tables);
status check_after_creating(transaction& t, const std::vector<system_table>& tables);

} // namespace zr
