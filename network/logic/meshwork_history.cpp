/*
 * Stores the results of a run and reads them back for one site. store_history does all its work in
 * one transaction: it takes the lock, reads the server's time, prunes old runs, marks the sites
 * under maintenance, inserts the rows, adds them to the rollup, ends recovered periods and records
 * events. Any failure on the way rolls everything back. The vector of maintenance marks is shared
 * by several of these steps and goes by index with the rows.
 */
#include "network/logic/meshwork_history.h"

#include "network/logic/history_rollup.h"
#include "network/logic/history_statements.h"
#include "network/logic/maintenance.h"
#include "network/logic/site_state.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// Once a process: the runs are stored, and the figures read from them, until init-db has made the rollup.
void say_rollup_not_made()
{
    // exchange sets the flag and returns its old value in one step, so of several threads arriving
    // together only one prints.
    static std::atomic_bool said{ false };
    if (said.exchange(true))
        return;
    const QString text = u"vorden: 可用率汇总还没有建立：测试结果照常记入历史，可用率从历史记录里逐条算出。"
                         u"请运行 vorden init-db 建立汇总。\n"_s;
    std::fputs(text.toUtf8().constData(), stderr);
}

} // namespace

// Looks only at the direct parent, found by name among the sites of this run. With A, B under A
// and C under B all down, A is not marked but B and C are. The address comparison keeps a site
// named as its own parent from hiding behind itself.
std::vector<bool> behind_parent_marks(const std::vector<run_site>& sites)
{
    const QString down = QString::fromUtf8(status_unreachable);
    std::vector<bool> marks;
    for (const run_site& s : sites) {
        const bool parent_down = std::any_of(sites.begin(), sites.end(), [&](const run_site& p) {
            return &p != &s && p.id_name == s.parent_name && p.status == down;
        });
        marks.push_back(s.status == down && parent_down);
    }
    return marks;
}

status store_history(transaction& db,
                     const std::vector<history_row>& rows,
                     std::optional<int> history_days,
                     std::vector<bool>* marks,
                     const event_rules& events)
{
    auto failed = [&](const QString& text) {
        (void)db.rollback();
        return fail(text);
    };
    if (const status locked = lock_rollup_for_store(db); !locked)
        return failed(locked.error());
    const dialect d = db.sql_dialect();
    const auto now = select_row(db, history_sql::now(d));
    if (!now || !*now || (*now)->isEmpty())
        return failed(now ? u"服务器没有给出时间"_s : now.error());
    const QDateTime run_time = server_time_value((*now)->at(0));
    if (!run_time.isValid())
        return failed(u"读不出服务器的时间"_s);
    const QString at = zone_free_time_text(run_time);
    // Taken from the very text the rows are stored with, so that maintenance, rollup and events
    // all judge the run by the same second.
    const QDateTime wall_clock = maintenance_time_value(at);
    // Read under the lock: the making of the rollup does not come between this look and the run's rows.
    const result<rollup_state> rollup = read_rollup_state(db);
    if (!rollup)
        return failed(rollup.error());
    // Calendar days on the server's clock, in no zone: a cut in a local clock's gap is still the time it names.
    if (history_days)
        if (const status pruned =
              prune_history(db,
                            QDateTime(wall_clock.date(), wall_clock.time(), Qt::UTC).addDays(-*history_days),
                            rollup->made || rollup->made_before);
            !pruned)
            return failed(pruned.error());
    // Filled in the order of rows, which makes the marks fit them by index. Partly reachable
    // counts as reachable here, so it too can end a maintenance period.
    std::vector<maintenance_site> sites;
    std::vector<QString> reachable;
    for (const history_row& r : rows) {
        sites.push_back({ r.id, r.id_name });
        if (r.grade.status == QString::fromUtf8(status_reachable) || r.grade.status == QString::fromUtf8(status_partly))
            reachable.push_back(r.id);
    }
    const result<std::vector<bool>> in_maintenance = maintenance_marks(db, sites, wall_clock);
    if (!in_maintenance)
        return failed(in_maintenance.error());
    // Many rows to a statement: a run of thousands of sites makes few round trips.
    const auto rows_a_statement = size_t(history_sql::runs_a_statement(d));
    // Stays 0 where the dialect has no last_rowid statement.
    long long first_rowid = 0;
    for (size_t from = 0; from < rows.size(); from += rows_a_statement) {
        const status stored =
          execute(db, history_sql::store_runs(d, at, rows, *in_maintenance, from, rows_a_statement));
        if (!stored)
            return failed(stored.error());
        if (const auto last_rowid = history_sql::last_rowid(d); from == 0 && last_rowid) {
            // The rows of one statement take rowids one after another, the first statement's first one the least.
            const auto last = select_row(db, *last_rowid);
            if (!last || !*last)
                return failed(last ? u"读不出刚存入的记录"_s : last.error());
            // Counts back from the last row to the first: 50 rows ending at rowid 1049 began at
            // 1000. It has to be asked before the next insert moves the last rowid on.
            first_rowid = (*last)->at(0).toLongLong() - (long long)(std::min(rows.size(), rows_a_statement)) + 1;
        }
    }
    // A run the rollup does not hold is still stored in full; only the summing is left out.
    if (rollup->holds(wall_clock))
        if (const status summed = add_run_to_rollup(db, rows, *in_maintenance, wall_clock, first_rowid); !summed)
            return failed(summed.error());
    // Comes after the marks were taken, so the run that ends a period is itself still marked as in
    // maintenance.
    if (const status ended = auto_end_recovered(db, reachable, wall_clock); !ended)
        return failed(ended.error());
    if (const status recorded = record_run_events(db, rows, *in_maintenance, wall_clock, events); !recorded)
        return failed(recorded.error());
    if (const status committed = db.commit(); !committed)
        return failed(committed.error());
    // Said only after the commit, because the message states that the results were stored.
    if (!rollup->holds(wall_clock))
        say_rollup_not_made();
    // Written on success only; after a failure the caller's vector is as it was.
    if (marks)
        *marks = *in_maintenance;
    return ok_status();
}

retention history_retention(const result<network_settings>& settings)
{
    // Without readable settings there is no number of days, and a store given none prunes nothing:
    // old runs are kept rather than cut by a guessed limit.
    if (!settings)
        return { std::nullopt, settings.error() + u"：没有清理旧的记录"_s };
    return settings->history_kept;
}

QString history_probe(const result<network_settings>& settings)
{
    // Unreadable settings give the default probe, so this never fails.
    return settings ? settings->probe : network_settings::default_probe();
}

result<std::vector<history_run>> read_history(transaction& db,
                                              const QString& id,
                                              const QString& id_name,
                                              int runs,
                                              const std::optional<QString>& probe)
{
    using out_t = result<std::vector<history_run>>;
    // The newest runs come first from the site's index, so the server reads only the runs shown (and, for one
    // probe, those of the others that lie between them).
    using c = history_sql::run_column;
    const auto rows = select(db, history_sql::newest_runs(db.sql_dialect(), id, id_name, runs, probe));
    if (!rows)
        return out_t::failure(rows.error());
    std::vector<history_run> out;
    out.reserve(rows->size());
    // A NULL round trip stays empty; toLongLong alone would turn it into 0, which reads as an
    // instant reply.
    const auto trip = [](const QVariant& v) {
        return v.isNull() ? std::nullopt : std::optional<long long>(v.toLongLong());
    };
    for (const row_values& v : *rows) {
        history_run h;
        h.run_time = server_time_value(value_at(v, c::run_time));
        for (const c rtt : { c::rtt1, c::rtt2, c::rtt3, c::rtt4 })
            h.round_trips.push_back(trip(value_at(v, rtt)));
        h.grade = { value_at(v, c::status).toString(),
                    value_at(v, c::quality).toString(),
                    value_at(v, c::score).toString() };
        h.behind_parent = value_at(v, c::behind_parent).toInt() != 0;
        h.probe = value_at(v, c::probe).toString();
        h.in_maintenance = value_at(v, c::in_maintenance).toInt() != 0;
        // Left unset when NULL, so that an unknown jitter is not taken for a jitter of 0.
        if (!value_at(v, c::jitter).isNull())
            h.jitter = value_at(v, c::jitter).toDouble();
        out.push_back(std::move(h));
    }
    // The statement has to take the newest first for its limit to keep the right runs; callers get
    // them oldest first.
    std::reverse(out.begin(), out.end());
    return success(std::move(out));
}

} // namespace zr

namespace zr {

// A site without runs gives an empty list, not a failure.
result<QStringList> read_history_probes(transaction& db, const QString& id, const QString& id_name)
{
    const auto rows = select(db, history_sql::site_probes(db.sql_dialect(), id, id_name));
    if (!rows)
        return result<QStringList>::failure(rows.error());
    QStringList out;
    for (const row_values& v : *rows)
        out << v.at(0).toString();
    return success(std::move(out));
}

} // namespace zr
