#pragma once

#include "network/logic/meshwork_history.h"
#include "platform/core/result.h"
#include "platform/core/sql_dialect.h"
#include "platform/core/sql_statement.h"
#include "platform/core/transaction.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace zr {

// The runs of help_meshwork_history summed up as the availability figures read them, so that a month of a whole
// network costs about what an hour of it does: help_meshwork_hour keeps per site, hour and probe (and for every probe
// together) the runs counted by kind and the streaks of "不通" runs at the hour's start, at its end and inside it;
// help_meshwork_day_rtt the round trips per site and day as a histogram. Both are kept in the transaction that
// stores the runs, and both are dropped with the runs by the prune; help_meshwork_rollup_state records whether they
// are made, which init-db does for a history kept without them.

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

// What help_meshwork_rollup_state records of the rollup: made, it holds what the history holds; while init-db makes
// it a part at a time, it holds the runs before made_before. A database whose history was kept before the rollup
// was has no record (or not even the table): nothing is made.
struct rollup_state
{
    bool made = false;
    std::optional<QDateTime> made_before; // a zone-free time as the runs are stored

    // Whether a run stored at `at` (zone-free) goes into the rollup.
    bool holds(const QDateTime& at) const;
};
result<rollup_state> read_rollup_state(transaction& sqlca);

// Whether the rollup holds what the history holds, so that the figures may be read from it.
result<bool> history_rollup_ready(transaction& sqlca);

// The locks that keep the writers of the rollup apart, for the rest of the open transaction, taken before it reads
// anything. A store takes the rollup's lock shared, so that stores run side by side; the making takes it alone, so
// that no store and no prune comes between the history it reads and the rollup it writes. SQLite has one writer at
// a time: both take its write lock (BEGIN IMMEDIATE).
enum class rollup_lock { store, make, prune };
// The statement of a lock in a dialect, the resource's name its one value: PostgreSQL's advisory locks in the key
// space of the current schema (so that two schemas of one database do not wait for each other), Transact-SQL's
// application locks. The prune's only tries: it answers one row, 1 when it got the lock, 0 when another transaction
// holds it. Empty on SQLite.
QString rollup_lock_statement(dialect d, rollup_lock kind);
status lock_rollup_for_store(transaction& sqlca);

// Makes the rollup from the history and records it made, a part at a time: at least `part_rows` runs (0: the
// dialect's own, 400,000 on SQLite, 200,000 elsewhere), to the end of a day. A part, or four side by side on
// PostgreSQL (each on a connection of its own), is made in a transaction that holds the rollup's lock alone, so that
// the runs stored meanwhile wait no longer than that: those before the parts made go into the rollup as they are
// stored, the later ones are read by the parts still to come. progress gets the per cent of the history done after
// each step. Commits on sqlca.
status make_history_rollup(transaction& sqlca,
                           const std::function<void(int per_cent)>& progress,
                           long long part_rows = 0);

// The same at once, in the open transaction, without a lock: for a caller that holds the database alone.
status rebuild_history_rollup(transaction& sqlca);

// The prune of the history and of its rollup: everything before `cutoff`. Each statement with the index that serves
// it and its values in order.
struct prune_statement
{
    QString sql;
    QString index;
    QVariantList values;
};
// Without the rollup (with_rollup false: nothing of it is made, not even a part) only the runs go: a database kept
// before the rollup was may not have its tables yet.
std::vector<prune_statement> history_prune_statements(dialect d, const QDateTime& cutoff, bool with_rollup = true);
// Takes from the rollup exactly what it deletes from the history: on PostgreSQL the delete of the cut day's runs
// hands them to the subtraction itself, and on every dialect one prune runs at a time (SQLite's write lock, the
// prune's lock elsewhere). A prune that finds another one under way leaves the old runs to it, or to the next run.
status prune_history(transaction& sqlca, const QDateTime& cutoff, bool with_rollup = true);

} // namespace zr
