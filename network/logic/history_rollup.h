#pragma once

#include "network/logic/meshwork_history.h"
#include "platform/core/result.h"
#include "platform/core/sql_dialect.h"
#include "platform/core/sql_statement.h"
#include "platform/core/transaction.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace zr {

// The runs of help_meshwork_history summed up as the availability figures read them, so that a month of a whole
// network costs about what an hour of it does: help_meshwork_hour keeps per site, hour and probe (and for every probe
// together) the runs counted by kind and the streaks of "不通" runs at the hour's start, at its end and inside it;
// help_meshwork_day_rtt the round trips per site and day as a histogram. Both are kept in the transaction that
// stores the runs, and both are dropped with the runs by the prune.

// The kind of a stored run, as the figures count it: in maintenance before behind its parent; the runs of neither
// are reachable ("通", "[通]"), unreachable ("不通") or untested.
enum class run_kind : char { maintenance = 'm', behind = 'b', reachable = 'u', down = 'd', untested = 'x' };
run_kind kind_of_run(const QString& status, bool behind_parent, bool in_maintenance);

// The same in SQL over a history row named h, with its values (the three statuses) in order.
QString run_kind_sql();
QVariantList run_kind_values();

// Of a run's four echoes, how many were lost (rtt1 to rtt4 of the row in scope), and the echoes one a row: "v" of
// each run `r` of the CTE runs, joined to its number 1 to 4 (`e.n`).
QString lost_echoes_sql();
QString four_echoes_sql(const QString& runs);

// Server times as the rollup's keys take them: the hour and the day a time lies in, and a bound time text in a
// statement (a cast where the dialect will not compare text with its time type in every place).
QDateTime hour_of(const QDateTime& t);
QDateTime day_of(const QDateTime& t);
QString bound_time(dialect d);

// Common table expressions that sum up the runs of the CTE `source` per bucket as help_meshwork_hour keeps them.
// source has the columns of `keys` (the bucket: a site and a part of its runs), run_time, rtt1 to rtt4 and k (the
// run's kind, run_kind_sql()); the last CTE, rb, has the keys and the counting and streak columns of
// help_meshwork_hour (runs to best_end, without in_order). Starts with ", " after the CTEs before it.
QString bucket_ctes(const QString& source, const QStringList& keys);

// The columns of help_meshwork_hour that bucket_ctes gives, in order.
QString bucket_columns();

// Adds the run just stored in the open transaction at `at` (the server's time, as run_time was written) to the
// rollup: SQLite and PostgreSQL read the run's rows back (first_rowid: on SQLite the rowid of its first row), so that
// a run of thousands of sites costs two statements; Transact-SQL is sent the rows and the marks they were stored with
// (in_maintenance) again. Rows are taken in the order of their keys, so that two probes storing at once lock the
// rollup's rows in one order and never wait for each other in a circle.
status add_run_to_rollup(transaction& sqlca,
                         const std::vector<history_row>& rows,
                         const std::vector<bool>& in_maintenance,
                         const QDateTime& at,
                         long long first_rowid);

// The two statements that add a run stored in the open transaction to the rollup on SQLite and PostgreSQL, with
// their values.
std::vector<bound_sql> stored_run_rollup_statements(dialect d, const QDateTime& at, long long first_rowid);

// Whether the rollup holds what the history holds: it has rows, or the history has none. A database whose history
// was written before the rollup existed has runs and no rollup until it is made.
result<bool> history_rollup_ready(transaction& sqlca);

// Makes the rollup again from the history, in the open transaction.
status rebuild_history_rollup(transaction& sqlca);

// Makes the rollup when the history has runs and the rollup none, holding an application lock so that two
// connections storing their first runs at once do not both make it.
status ensure_history_rollup(transaction& sqlca);

// The prune of the history and of its rollup: everything before `cutoff` (bound as its one value), a day's start;
// each statement with the index that serves it.
struct prune_statement
{
    QString sql;
    QString index;
};
std::vector<prune_statement> history_prune_statements(dialect d);
status prune_history(transaction& sqlca, const QDateTime& cutoff);

} // namespace zr
