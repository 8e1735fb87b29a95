#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zr {

// The SQL spoken by the server behind a connection. Fixed statement texts are written in the Transact-SQL form;
// where another dialect needs other text, the functions below supply it.
enum class dialect { sqlite, postgresql, tsql };

dialect dialect_from_name(const QString& name, bool* ok = nullptr);
QString dialect_name(dialect d);

// The server's current date-time: "select max ( getdate ( ) ) from sysusers" in Transact-SQL.
QString server_time_query(dialect d);

// How a column keeps its date-times: as text "yyyy-MM-dd HH:mm:ss" on every dialect, or in the dialect's own
// date-time type (which on SQLite is that text too).
enum class time_column { text, date_time };

// An expression for the server's current date-time less `days` whole days, reckoned by the server on its own clock
// and in the form the column keeps. Nothing passes through the client's time zone: a cutoff that falls into a
// daylight-saving gap of the client's zone would otherwise move by the gap and take younger rows with it.
QString server_days_ago(dialect d, int days, time_column form);

// Takes a lock on one named resource for the rest of the transaction, the name bound as the statement's one value:
// an advisory lock on PostgreSQL, an application lock on Transact-SQL. SQLite has none (its write lock is taken at
// BEGIN IMMEDIATE).
QString application_lock_statement(dialect d);

// "SELECT columns FROM table WHERE condition" that also locks the rows it reads against change by others until the
// transaction ends: FOR UPDATE on PostgreSQL, the UPDLOCK and HOLDLOCK hints on Transact-SQL (which also hold the
// range where a missing row would be). SQLite's write lock covers the whole database already.
QString locking_select(dialect d, const QString& columns, const QString& table, const QString& condition);

// "SELECT columns rest" that returns no more than `rows` rows (at least none): TOP on Transact-SQL, LIMIT on the
// others. `rest` runs from FROM to the ORDER BY that decides which rows are the first.
QString first_rows_select(dialect d, int rows, const QString& columns, const QString& rest);

// A bound time text where a statement compares or computes with it: a cast where the dialect will not compare text
// with its time type in every place (PostgreSQL's timestamp(0)), Transact-SQL told the text's form (style 120).
QString bound_time(dialect d);

// A bound time text as a value of a row that is inserted: PostgreSQL takes the column's type for it, Transact-SQL is
// told the text's form so that no language setting reads the day as the month.
QString inserted_time(dialect d);

// How the SET of an upsert names the row as it was and the row offered, each with its dot: "table." and "excluded."
// (SQLite, PostgreSQL), "o." and "n." (Transact-SQL's MERGE).
struct upsert_rows
{
    QString old_row, new_row;
};
upsert_rows upsert_row_names(dialect d, const QString& table);

// The statement that adds the rows `source` gives (a SELECT or VALUES with the columns in order) to table, a row
// whose `key` is there already changed by `sets` (written with upsert_row_names): SQLite's and PostgreSQL's
// INSERT ... ON CONFLICT, Transact-SQL's MERGE (holding the range of a missing key until the transaction ends).
QString upsert(dialect d,
               const QString& table,
               const QStringList& columns,
               const QStringList& key,
               const QString& source,
               const QStringList& sets);

// A date-time as the server's local time without a zone, the form every dialect takes for its date-time columns:
// "2003-05-07 10:00:00", with milliseconds only when it has some.
QString zone_free_time_text(const QDateTime& time);

// Every date-time the server keeps or gives is its wall clock, in the zone of the database (the server's own; on
// SQLite the settings' TimeZone) and never in the client's. Here such a time is a QDateTime in UTC that carries
// that date and time, so that nothing is reckoned in the client's zone: a time that falls into a gap of the client's
// daylight saving stays the time it names.

// The wall clock a text stands for: "yyyy-MM-dd HH:mm:ss" (with 'T' for the blank, with milliseconds, or without
// the seconds) or "yyyy-MM-dd" (its midnight). Invalid for any other text.
QDateTime wall_clock_value(const QString& text);

// A time column (or expression) read back as the text of its wall clock, "yyyy-MM-dd HH:mm:ss": the servers'
// drivers would otherwise hand a date-time made in the client's zone, which moves a time that falls into its gap.
QString time_text_of(dialect d, const QString& column);

// The value the server-time query gave, or a time column read back: a date-time from the servers' drivers, text
// from SQLite (and from the queries that read as text), as that wall clock.
QDateTime server_time_value(const QVariant& value);

// A name quoted as an identifier, so that no name can change a statement: "name" with '"' doubled, in Transact-SQL
// [name] with ']' doubled.
QString quoted_identifier(dialect d, const QString& name);

// The name of the "Report" database as the server knows it, from the Report setting: on SQLite the attached file's
// schema Report; on PostgreSQL the schema (report when not set), folded to lower case as the server folds the name
// unquoted, so that Report=Report still means the schema report; on Transact-SQL the database (Report when not set).
QString report_database_name(dialect d, const QString& report_setting);

// A table of the "Report" database, the name quoted: "report".login_id (PostgreSQL), [Report]..login_id
// (Transact-SQL), Report.login_id (SQLite).
QString report_table(dialect d, const QString& report_setting, const QString& table);

// Escapes the LIKE wildcards of text (and the escape character itself) so that it matches only itself, for use
// with like_escape_clause().
QString like_literal(dialect d, const QString& text);
// " ESCAPE '\'": append after a LIKE pattern built with like_literal().
QString like_escape_clause();

} // namespace zr
