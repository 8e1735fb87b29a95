#pragma once

#include <QString>

namespace zr {

// The SQL spoken by the server behind a connection. Fixed statement texts are written in the Transact-SQL form;
// where another dialect needs other text, the functions below supply it.
enum class dialect { sqlite, postgresql, tsql };

dialect dialect_from_name(const QString& name, bool* ok = nullptr);
QString dialect_name(dialect d);

// The server's current date-time: "select max ( getdate ( ) ) from sysusers" in Transact-SQL.
QString server_time_query(dialect d);

// A table of the "Report" database: "Report ..login_id" in Transact-SQL. report is the database (Transact-SQL),
// the attached file's schema name (SQLite) or the schema (PostgreSQL).
QString report_table(dialect d, const QString& report, const QString& table);

// Escapes the LIKE wildcards of text (and the escape character itself) so that it matches only itself, for use
// with like_escape_clause().
QString like_literal(dialect d, const QString& text);
// " ESCAPE '\'": append after a LIKE pattern built with like_literal().
QString like_escape_clause();

} // namespace zr
