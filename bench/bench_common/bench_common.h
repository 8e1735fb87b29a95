#pragma once

#include "platform/core/result.h"
#include "platform/core/sql_dialect.h"
#include "platform/core/transaction.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace zr::bench {

// A memory figure of this process from /proc/self/status ("VmRSS:", "VmHWM:"), in kB; -1 when the system does not say.
long memory_kb(const char* field);

// The most memory this process has held so far, in kB; -1 when the system does not say.
long peak_memory_kb();

// What one run of a program as its own process took: the wall time, its own peak memory (kB) and its exit status
// (-1 when it could not be started or did not exit).
struct run_figures
{
    double ms = 0;
    long peak_kb = 0;
    int status = -1;
};

// Runs the program with its standard output to out_path, and waits for it.
run_figures measured_run(const std::vector<std::string>& argv, const char* out_path = "/dev/null");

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

// t connected to p; false, the driver's text printed, when it cannot be.
bool connect_or_say(transaction& t, const connection_params& p);

// The rows of a table; -1 when they cannot be counted.
long long row_count(transaction& t, const QString& table);

// measure on fresh SQLite files, then on a schema of its own on the test server ("schema_prefix_" and eight hex
// digits, dropped afterwards), unless sqlite_only or the environment names no server (which is said); each given the
// title of its engine. Whether any measure failed (1) or not (0).
int measure_on_each(const QString& schema_prefix,
                    bool sqlite_only,
                    const std::function<int(const QString& title, const connection_params& p)>& measure);

} // namespace zr::bench
