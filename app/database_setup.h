#pragma once

#include "platform/core/result.h"
#include "platform/core/transaction.h"

#include <QString>

namespace zr {

// The schema and demo scripts the application carries (db/ in the source tree).
QString carried_script(const QString& name);
// The statements of a script: "--" comment lines are dropped, statements end with ";" at a line end.
QStringList script_statements(const QString& text);
// Runs a script's statements in turn.
status run_script(transaction& t, const QString& text);
// A PostgreSQL script with its schema "report" renamed to report_schema (folded as the Report setting is, and
// quoted).
QString in_report_schema(QString text, const QString& report_schema);

// Creates both SQLite files when missing, the schema in them, and the demo data when asked into the tables that are
// still empty.
status set_up_sqlite(const QString& database, const QString& report, bool demo);
// Creates the schema (and optionally the demo data) on a PostgreSQL connection; the "Report" tables go into
// report_schema.
status set_up_postgresql(transaction& t, const QString& report_schema, bool demo);

// Writes a settings file for the embedded database, with the demo user's values.
status write_default_settings(const QString& path);

} // namespace zr
