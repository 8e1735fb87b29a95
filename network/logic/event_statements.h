#pragma once

#include "network/logic/site_events.h"
#include "network/logic/site_state.h"
#include "platform/core/sql_dialect.h"
#include "platform/core/sql_statement.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Every statement of the monitor's events, their state, their notices and the acknowledgements (site_events.h,
// site_state.h, event_notices.h). Each function makes the text and the bound values for one dialect; times are bound
// as server wall clock texts, "yyyy-MM-dd HH:mm:ss".
namespace zr::event_sql {

// The lock that keeps the writers of the events and their state apart for the rest of the transaction: a store of
// a run takes it after the rollup's lock (history_rollup.h), an acknowledgement alone. None on SQLite, whose write
// lock is taken at BEGIN IMMEDIATE.
std::optional<bound_sql> event_lock(dialect d);

// One column, 1 when the database has the tables of the events (init-db made them), else 0.
enum class known_col { known };
bound_sql events_known(dialect d);

// Events newest first: from the time text since on, of the site with this address or name, only the network's.
enum class event_col {
    event_id,
    id,
    id_name,
    probe,
    kind,
    old_state,
    new_state,
    event_time,
    root_cause,
    parent_name,
    in_maintenance,
    outage_seconds,
    behind_sites,
    by_user,
    comment,
    notice,
    notice_attempts,
    notice_result,
    notice_done,
};
bound_sql events(dialect d, const event_query& query, const std::optional<QString>& since);
// The event of a row of events() or due_notices().
site_event event_of_row(const row_values& v);

// The events whose notice is due and not taken by a probe since stale (a time text), in the order they happened, no
// more than `limit`; the columns of events().
bound_sql due_notices(dialect d, const QString& stale, int limit);
// The due notices of these events taken by the probe named claim at now.
bound_sql claim_notices(dialect d, const QString& claim, const QString& now, const std::vector<long long>& ids);
// Where the notice of an event taken by claim stands after an attempt; it is no longer taken.
bound_sql record_notice(dialect d,
                        long long event_id,
                        const QString& claim,
                        notice_state state,
                        int attempts,
                        const QString& answer,
                        const QStringList& done);

// One column: the largest event_id, NULL without any.
bound_sql largest_event_id(dialect d);
// How many events one insert holds.
qsizetype events_a_statement(dialect d);
// The events rows[from, from + count), each with its event_id and its time text as given.
bound_sql insert_events(dialect d, const std::vector<site_event>& rows, size_t from, size_t count);

// The sites down in the network's view, the longest first, with the acknowledgement in force at now.
enum class problem_col {
    id,
    id_name,
    root_cause,
    since,
    in_maintenance,
    ack_by,
    comment,
    ack_until,
};
bound_sql network_problems(dialect d, const QString& now);
// The probes whose own state of a site is down: each row a site's address and a probe, by address and probe.
enum class probe_down_col { id, probe };
bound_sql probes_down(dialect d);

// One column: the network's state of the site with this address, no row before its first run.
bound_sql network_state_of(dialect d, const QString& id);

// The acknowledgement of a site in force at now.
enum class ack_col { ack_by, comment, ack_until };
bound_sql ack_in_force(dialect d, const QString& id, const QString& now);
bound_sql delete_ack(dialect d, const QString& id);
bound_sql insert_ack(dialect d,
                     const QString& id,
                     const QString& id_name,
                     const QString& by,
                     const QString& comment,
                     const std::optional<QString>& until,
                     const QString& set_at);

// Every row of the events' state (site_state.h), every probe's and the network's.
enum class state_col {
    id,
    probe,
    id_name,
    state,
    since,
    down_runs,
    up_runs,
    recent,
    flapping,
    last_run,
    root_cause,
    in_maintenance,
    notified,
    last_notice,
};
bound_sql all_states(dialect d);
// How many state rows one statement deletes, and how many one inserts.
qsizetype states_a_delete(dialect d);
qsizetype states_an_insert(dialect d);
// The state rows of these sites' addresses ids[from, from + count) for the probe taken away, to be written anew.
bound_sql delete_states(dialect d, const QString& probe, const QStringList& ids, qsizetype from, qsizetype count);
bound_sql insert_states(dialect d, const std::vector<site_state_row>& rows, size_t from, size_t count);
// The last run of these sites' addresses ids[from, from + count) for the probe set to the time text at.
bound_sql states_run_at(dialect d,
                        const QString& probe,
                        const QString& at,
                        const QStringList& ids,
                        qsizetype from,
                        qsizetype count);

// One column: the addresses of the sites with an acknowledgement in force at now.
bound_sql acks_in_force(dialect d, const QString& now);

} // namespace zr::event_sql
