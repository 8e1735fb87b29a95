#pragma once

#include "network/logic/meshwork_history.h"
#include "network/logic/rollup_statements.h"
#include "network/logic/run_kind.h"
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

// Server times as the rollup's keys take them: the hour and the day a time lies in.
QDateTime hour_of(const QDateTime& t);
QDateTime day_of(const QDateTime& t);

// Adds the run just stored in the open transaction at `at` (the server's time, as run_time was written) to the
// rollup: SQLite and PostgreSQL read the run's rows back (first_rowid: on SQLite the rowid of its first row), so that
// a run of thousands of sites costs two statements; Transact-SQL is sent the rows and the marks they were stored with
// (in_maintenance) again. Rows are taken in the order of their keys, so that two probes storing at once lock the
// rollup's rows in one order and never wait for each other in a circle.
status add_run_to_rollup(transaction& t,
                         const std::vector<history_row>& rows,
                         const std::vector<bool>& in_maintenance,
                         const QDateTime& at,
                         long long first_rowid);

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
result<rollup_state> read_rollup_state(transaction& t);

// Whether the rollup holds what the history holds, so that the figures may be read from it.
result<bool> history_rollup_ready(transaction& t);

// The locks that keep the writers of the rollup apart, for the rest of the open transaction, taken before it reads
// anything (rollup_lock_sql, rollup_statements.h). A store takes the rollup's lock shared, so that stores run side by
// side; the making takes it alone, so that no store and no prune comes between the history it reads and the rollup
// it writes. SQLite has one writer at a time: both take its write lock (BEGIN IMMEDIATE).
status lock_rollup_for_store(transaction& t);
status lock_rollup_for_making(transaction& t);

// Makes the rollup from the history and records it made, a part at a time: at least `part_rows` runs (0: the
// dialect's own, 400,000 on SQLite, 200,000 elsewhere), to the end of a day. A part, or four side by side on
// PostgreSQL (each on a connection of its own), is made in a transaction that holds the rollup's lock alone, so that
// the runs stored meanwhile wait no longer than that: those before the parts made go into the rollup as they are
// stored, the later ones are read by the parts still to come. progress gets the per cent of the history done after
// each step. Commits on t.
status make_history_rollup(transaction& t, const std::function<void(int per_cent)>& progress, long long part_rows = 0);

// The same at once, in the open transaction, without a lock: for a caller that holds the database alone.
status rebuild_history_rollup(transaction& t);

// The prune of the history and of its rollup: everything before `cutoff` (history_prune_statements,
// rollup_statements.h). Without the rollup (with_rollup false: nothing of it is made, not even a part) only the runs
// go.
// Takes from the rollup exactly what it deletes from the history: on PostgreSQL the delete of the cut day's runs
// hands them to the subtraction itself, and on every dialect one prune runs at a time (SQLite's write lock, the
// prune's lock elsewhere). A prune that finds another one under way leaves the old runs to it, or to the next run.
status prune_history(transaction& t, const QDateTime& cutoff, bool with_rollup = true);

} // namespace zr
