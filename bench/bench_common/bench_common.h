#pragma once

#include "platform/core/result.h"
#include "platform/core/sql_dialect.h"
#include "platform/core/transaction.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace zr::bench {

// A memory figure of this process from /proc/self/status ("VmRSS:", "VmHWM:"), in kB; -1 when the system does not say.
long memory_kb(const char* field);

// The most memory this process has held so far, in kB; -1 when the system does not say.
long peak_memory_kb();

// The best of three runs in milliseconds, each given its number (0 to 2); -1 when a run failed (its text printed).
double best_of_three(const std::function<status(int)>& run);

// The integers 1 to n as the rows of a FROM item called alias, with the column i.
QString series(dialect d, long n, const QString& alias);

// The server's now less an integer expression of seconds, in the form of a date-time column or, on PostgreSQL, as
// text (SQLite's is text already).
QString seconds_ago(dialect d, const QString& seconds, bool text = false);

// The statements one after the other in the open transaction, then the commit; a failure names its statement.
status run_all(transaction& t, const QStringList& statements);

// The system's SQLite files in dir.
connection_params sqlite_in(const QString& dir);

// Whether the environment names a PostgreSQL test server (as scripts/pg-throwaway start prints it).
bool have_test_server();

// A schema of the test server, its report schema beside it as schema_report; the server's default search path when
// schema is empty. Its notices are kept quiet.
connection_params server_schema(const QString& schema);

// The statements in one transaction on the test server, outside any schema of the benchmarks.
status on_server(const QStringList& statements);

// A schema of its own on the test server, "prefix_" and eight hex digits, made empty.
result<QString> make_server_schema(const QString& prefix);

// The schema and its report schema dropped, with all they hold.
void drop_server_schema(const QString& schema);

} // namespace zr::bench
