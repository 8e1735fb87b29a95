/*
 * Keeps the summed-up tables in step with the run history, inside a transaction that the caller
 * opens and ends. A store takes its lock first, then reads the rollup's state, asks holds()
 * whether its run belongs in, and adds it. The run is added either by statements that read the
 * stored rows back or by sending the rows again as values. Each step returns a status and the
 * first failure ends the work, leaving what was already done to the caller's transaction.
 */
#include "network/logic/history_rollup.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <tuple>

using namespace Qt::StringLiterals;

namespace zr {

QDateTime hour_of(const QDateTime& t)
{
    // The clock reading is kept and only labelled UTC, not converted: 14:37 becomes 14:00. Adding
    // 3600 seconds to it then always gives the next hour, with no daylight saving jump.
    return QDateTime(t.date(), QTime(t.time().hour(), 0), Qt::UTC);
}

QDateTime day_of(const QDateTime& t)
{
    return QDateTime(t.date(), QTime(0, 0), Qt::UTC);
}

namespace {

// Transact-SQL reads no stored run back: the run's rows are sent again as values, many runs to a statement (2100
// values at most; a site met again begins the next one).
status add_run_as_values(transaction& t,
                         const std::vector<history_row>& rows,
                         const std::vector<bool>& in_maintenance,
                         const QDateTime& at)
{
    const dialect d = t.sql_dialect();
    // Indexes are sorted instead of the rows, so that in_maintenance can still be looked up by the
    // row's own position.
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::tie(rows[a].id, rows[a].id_name) < std::tie(rows[b].id, rows[b].id_name);
    });
    constexpr int runs_a_statement = 40;
    // Counts how often each round trip time occurred per site and probe. Being a map, it also
    // yields its keys in sorted order for the statements below.
    std::map<std::tuple<QString, QString, QString, long long>, int> day_echoes;
    // The hour's row and the day's row of each site take the run alike.
    for (const auto& [table, start, end] : { std::tuple(rollup_table::hours, hour_of(at), hour_of(at).addSecs(3600)),
                                             std::tuple(rollup_table::days, day_of(at), day_of(at).addDays(1)) }) {
        std::vector<run_bucket_row> bucket_rows;
        std::set<std::pair<QString, QString>> in_statement;
        // Sends what has gathered for the table the loop is at. Rows and site set are emptied
        // together, so the next statement starts afresh.
        const auto flush_hours = [&]() -> status {
            if (bucket_rows.empty())
                return ok_status();
            const status done = execute(t, run_rows_upsert(d, table, bucket_rows));
            bucket_rows.clear();
            in_statement.clear();
            return done;
        };
        // The rows are gone through twice, once per table, but the echoes are counted in the first
        // pass only, or each would count double.
        const bool first_table = table == rollup_table::hours;
        for (const size_t i : order) {
            const history_row& r = rows[i];
            if (r.id_name.isNull())
                continue; // stored without a name: no site of the tree, never in the figures
            // A row beyond the end of in_maintenance counts as not in maintenance.
            const run_kind kind =
              kind_of_run(r.grade.status, r.behind_parent, i < in_maintenance.size() && in_maintenance[i]);
            int lost = 0;
            // A run counts as four echoes. An entry that is missing and one without a time are
            // both lost: two entries of which one has a time give lost = 3.
            for (size_t e = 0; e < 4; ++e) {
                const bool back = e < r.round_trips.size() && r.round_trips[e];
                lost += back ? 0 : 1;
                if (back && measured_kind(kind) && first_table)
                    ++day_echoes[{ r.id, r.id_name, r.probe, *r.round_trips[e] }];
            }
            // Two probes' runs of one site share the row for every probe together, so a site may
            // appear only once in a statement.
            if (in_statement.count({ r.id, r.id_name }) || int(in_statement.size()) >= runs_a_statement)
                if (const status s = flush_hours(); !s)
                    return s;
            in_statement.insert({ r.id, r.id_name });
            // A run counts for its own probe, if it names one, and for all probes together, so 40
            // runs make up to 80 rows.
            std::vector<std::pair<bool, QString>> scopes;
            if (!r.probe.isEmpty())
                scopes.emplace_back(false, r.probe);
            scopes.emplace_back(true, QString(u""_s));
            for (const auto& [every, probe] : scopes)
                bucket_rows.push_back({ r.id, r.id_name, every, probe, start, end, at, kind, lost });
        }
        if (const status s = flush_hours(); !s)
            return s;
    }
    constexpr size_t echo_rows_a_statement = 250;
    std::vector<echo_count_row> echo_rows;
    for (auto it = day_echoes.begin(); it != day_echoes.end(); ++it) {
        const auto& [id, id_name, probe, rtt] = it->first;
        echo_rows.push_back({ id, id_name, probe, day_of(at), rtt, it->second });
        // Sends at 250 rows and again at the last key, so a remainder is not left behind; without
        // echoes nothing is sent.
        if (echo_rows.size() == echo_rows_a_statement || std::next(it) == day_echoes.end()) {
            if (const status done = execute(t, echo_rows_upsert(d, echo_rows)); !done)
                return done;
            echo_rows.clear();
        }
    }
    return ok_status();
}

} // namespace

status add_run_to_rollup(transaction& t,
                         const std::vector<history_row>& rows,
                         const std::vector<bool>& in_maintenance,
                         const QDateTime& at,
                         long long first_rowid)
{
    // Without statements for reading the run back, the rows themselves are sent.
    if (const auto statements = stored_run_rollup_statements(t.sql_dialect(), at, first_rowid))
        return execute_all(t, *statements);
    return add_run_as_values(t, rows, in_maintenance, at);
}

namespace {

QDateTime zone_free(const QDateTime& t)
{
    // Keeps the digits and drops the zone, so that times are compared as the clock readings they
    // were stored as.
    return QDateTime(t.date(), t.time(), Qt::UTC);
}

} // namespace

bool rollup_state::holds(const QDateTime& at) const
{
    // The bound itself is excluded: with made_before at midnight, a run at 23:59:59 goes in and
    // one at 00:00:00 does not.
    return made || (made_before && zone_free(at) < *made_before);
}

result<rollup_state> read_rollup_state(transaction& t)
{
    using out_t = result<rollup_state>;
    const dialect d = t.sql_dialect();
    const auto known = select_row(t, rollup_state_known(d));
    if (!known)
        return out_t::failure(known.error());
    rollup_state state;
    // The state row is read only when its table is known to exist, as selecting from a missing
    // table would be an error. No table and no row both give the default state, nothing made.
    if (!*known || value_at(**known, state_known_col::known).toLongLong() == 0)
        return success(state);
    const auto row = select_row(t, rollup_state_row(d));
    if (!row)
        return out_t::failure(row.error());
    if (*row) {
        state.made = value_at(**row, rollup_state_col::made).toLongLong() != 0;
        if (const QVariant before = value_at(**row, rollup_state_col::made_before); !before.isNull())
            state.made_before = zone_free(server_time_value(before));
    }
    return success(state);
}

result<bool> history_rollup_ready(transaction& t)
{
    const result<rollup_state> state = read_rollup_state(t);
    if (!state)
        return result<bool>::failure(state.error());
    // A rollup made only in part is not ready, even though made_before is set.
    return success(state->made);
}

namespace {

// A lock of the rollup that is waited for (the store's and the making's).
status take_rollup_lock(transaction& t, rollup_lock kind)
{
    // Where the dialect has no lock statement, the transaction's own lock_for_change is used with
    // the resource of the same kind.
    if (const auto lock = rollup_lock_sql(t.sql_dialect(), kind))
        return execute(t, *lock);
    return t.lock_for_change(rollup_lock_resource(kind));
}

} // namespace

status lock_rollup_for_store(transaction& t)
{
    return take_rollup_lock(t, rollup_lock::store);
}

status lock_rollup_for_making(transaction& t)
{
    return take_rollup_lock(t, rollup_lock::make);
}

status prune_history(transaction& t, const QDateTime& cutoff, bool with_rollup)
{
    const dialect d = t.sql_dialect();
    if (const auto lock = rollup_lock_sql(d, rollup_lock::prune)) {
        const auto granted = select_row(t, *lock);
        if (!granted)
            return fail(granted.error());
        // Not getting the lock is reported as success, so an ok status does not tell that old runs
        // were deleted.
        if (!*granted || value_at(**granted, prune_lock_col::granted).toLongLong() == 0)
            return ok_status();
    }
    // The steps run in the order given and stop at the first failure; the caller must then roll
    // back, or history and rollup could differ.
    for (const prune_statement& step : history_prune_statements(d, cutoff, with_rollup))
        if (const auto done = t.execute(step.sql, step.values); !done)
            return fail(done.error());
    return ok_status();
}

} // namespace zr
