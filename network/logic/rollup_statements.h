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

// The planner's statistics of the rollup's tables taken anew, once the making has filled them: without them the
// planner takes a period's rows of a whole network for a handful, and picks its joins and sorts for that. PostgreSQL's
// ANALYZE (its autovacuum keeps them fresh as runs are stored); none on SQLite, whose statements fix their joins'
// order, and none on Transact-SQL, which updates its statistics by itself.
std::optional<bound_sql> rollup_statistics_sql(dialect d);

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

// The statements with which init-db makes the rollup from the history a part at a time (history_rollup_making.cpp).
// A part is [from, to) of the runs' times, either end open when not given; zone-free time texts at a day's start.
struct rollup_part
{
    std::optional<QString> from, to;
};

// How many runs the history holds.
enum class history_count_col { runs };
bound_sql history_run_count(dialect d);

// The part's runs, oldest first, the run's time as text of one form whatever the dialect keeps.
enum class part_run_col { id, id_name, probe, run_time, rtt1, rtt2, rtt3, rtt4, status, behind_parent, in_maintenance };
constexpr int part_run_columns = int(part_run_col::in_maintenance) + 1;
typed_sql part_runs(dialect d, const rollup_part& p);

// The time (as part_runs gives it) of the run `rows` runs after the first one from `from` on.
enum class later_run_col { run_time };
typed_sql later_run(dialect d, const std::optional<QString>& from, long long rows);

// What the rollup held of the part, table by table, deleted before the part is made anew.
std::vector<bound_sql> clear_rollup_part(dialect d, const rollup_part& p);

// The columns of a table of the rollup, in the order its rows are written, and the rows written through statements
// where the engine has no bulk way (ODBC): `values` are whole rows of those columns one after another, the time
// columns bound in the dialect's way for times.
QStringList rollup_table_columns(rollup_table t);
bound_sql rollup_rows_insert(dialect d, rollup_table t, const QVariantList& values);

// The record of the rollup, written anew: made, and the time before which the parts made hold the runs.
std::vector<bound_sql> rollup_state_record(dialect d, bool made, const std::optional<QString>& made_before);

// PostgreSQL commits a transaction of the making without waiting for its log to reach the disk; none elsewhere.
std::optional<bound_sql> commit_without_waiting_sql(dialect d);

// How the making goes on a dialect: the runs of a part, how many parts are made side by side (each on a connection
// of its own), and the pause after a batch is committed that lets a waiting store take the write lock first.
struct rollup_making_way
{
    long long part_rows = 0;
    size_t parts_side_by_side = 1;
    int pause_ms = 0;
};
rollup_making_way rollup_making_way_of(dialect d);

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
