#pragma once

#include "platform/core/result.h"
#include "platform/core/transaction.h"

#include <QString>

#include <vector>

namespace zr {

// A table of the system: in the system database, or in the "Report" database beside it.
struct system_table
{
    QString name;
    bool in_report = false;
};

// Every table of the system, in the order the schema creates them. The list is read from the SQLite schema scripts
// the application carries, so a table added to the schema is known here without further lists.
std::vector<system_table> system_tables();

// The tables a schema script creates, in order.
QStringList tables_created_by(const QString& script_text);

// The table's name as statements on connection t address it.
QString qualified_name(const transaction& t, const system_table& table);

// The "Report" database of a server becomes part of statement texts, so it must be a plain name.
status check_report_name(const connection_params& p);

} // namespace zr
