#pragma once

#include "network/logic/run_kind.h"
#include "platform/core/sql_dialect.h"
#include "platform/core/sql_statement.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <vector>

// Every statement the rollup of the history (history_rollup.h) sends as a store keeps it, as its state is read, as
// its writers lock each other out and as the prune cuts it, and the fragments of SQL the figures share with it. Each
// function makes the text and the bound values for one dialect; where the dialects differ, they differ here only.
namespace zr {

// The kind of a history row named h (run_kind.h) as a CASE of its letters, made from measured_statuses(); its
// values, the statuses in that order.
QString run_kind_sql();
QVariantList run_kind_values();

// Of a run's four echoes, how many were lost (rtt1 to rtt4 of the row in scope), and the echoes one a row: "v" of
// each run `r` of the CTE runs, joined to its number 1 to 4 (`e.n`).
QString lost_echoes_sql();
QString four_echoes_sql(const QString& runs);

// Common table expressions that sum up the runs of the CTE `source` per bucket as help_meshwork_hour keeps them.
// source has the columns of `keys` (the bucket: a site and a part of its runs), run_time, rtt1 to rtt4 and k (the
// run's kind, run_kind_sql()); the last CTE, rb, has the keys and the counting and streak columns of
// help_meshwork_hour (runs to best_end, without in_order). Starts with ", " after the CTEs before it.
//
// What the columns of a bucket are, the one definition that the making in C++ (history_rollup_making.cpp, a run at a
// time in the order of their times) and the upsert of a stored run (hour_sets in rollup_statements.cpp) also follow,
// and that the test rollup_streaks checks them against: of the bucket's runs, runs all of them, measured the
// reachable and the unreachable ones ("down"), reachable, behind and maint those of their kind, lost the echoes the
// measured runs lost; first_time and last_time the earliest and the latest run; a streak is a sequence of down runs
// with no other run between them: lead_len and lead_end the streak the bucket starts with (0 and NULL when its first
// run is not down) and its last run's time, trail_len and trail_start the streak it ends with and its first run's
// time, best_len, best_start and best_end the longest streak (of several as long, the earliest), 0 and NULL when
// the bucket has no down run.
QString bucket_ctes(const QString& source, const QStringList& keys);

// The columns of help_meshwork_hour that bucket_ctes gives, in order.
QString bucket_columns();

// The tables of the rollup: the hours and the days of the runs per site and probe, and the day's round trips.
enum class rollup_table { hours, days, day_rtt };
QString rollup_table_name(rollup_table t);

// The three statements that add a run stored in the open transaction to the rollup, with their values: on SQLite the
// run's rows from the rowid of its first row on, on PostgreSQL the rows of the run's time that this transaction
// wrote. None on Transact-SQL, which is sent the rows as values (run_rows_upsert, echo_rows_upsert).
std::optional<std::vector<bound_sql>> stored_run_rollup_statements(dialect d,
                                                                   const QDateTime& at,
                                                                   long long first_rowid);

// One run of one site as a row of the hours or of the days, for the upsert by values (Transact-SQL).
struct run_bucket_row
{
    QString id, id_name;
    bool every_probe = false;
    QString probe;
    QDateTime span_start, span_end, run_time;
    run_kind kind = run_kind::untested;
    int lost = 0; // of its echoes, those lost
};
// The rows added to `table` (hours or days) in one statement: the counts add up and the streaks follow the runs.
bound_sql run_rows_upsert(dialect d, rollup_table table, const std::vector<run_bucket_row>& rows);

// Echoes of one round trip of a site, a probe and a day, added to help_meshwork_day_rtt.
struct echo_count_row
{
    QString id, id_name, probe;
    QDateTime day;
    long long rtt = 0;
    int echoes = 0;
};
bound_sql echo_rows_upsert(dialect d, const std::vector<echo_count_row>& rows);

// Whether the database has the table help_meshwork_rollup_state (one row, its one column 0 or 1), and its record.
enum class state_known_col { known };
bound_sql rollup_state_known(dialect d);
enum class rollup_state_col { made, made_before };
bound_sql rollup_state_row(dialect d);

// The locks that keep the writers of the rollup apart (history_rollup.h), the resource's name its one value:
// PostgreSQL's advisory locks in the key space of the current schema (so that two schemas of one database do not
// wait for each other), Transact-SQL's application locks. The prune's only tries: it answers one row, 1 when it got
// the lock, 0 when another transaction holds it. None on SQLite, whose writers take its write lock.
enum class rollup_lock { store, make, prune };
std::optional<bound_sql> rollup_lock_sql(dialect d, rollup_lock kind);
enum class prune_lock_col { granted };
// The text alone (empty on SQLite), the resource bound by the caller.
QString rollup_lock_statement(dialect d, rollup_lock kind);
// The resource a lock of the kind is taken on.
QString rollup_lock_resource(rollup_lock kind);

// The prune of the history and of its rollup: everything before `cutoff`. Each statement with the index that serves
// it and its values in order. Without the rollup (with_rollup false: nothing of it is made, not even a part) only
// the runs go: a database kept before the rollup was may not have its tables yet. On PostgreSQL the delete of the cut
// day's runs hands them to the subtraction itself; elsewhere the cut day's runs are read before they are deleted,
// one prune running at a time.
struct prune_statement
{
    QString sql;
    QString index;
    QVariantList values;
};
std::vector<prune_statement> history_prune_statements(dialect d, const QDateTime& cutoff, bool with_rollup = true);

} // namespace zr
