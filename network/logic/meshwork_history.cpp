#include "network/logic/meshwork_history.h"

#include "network/logic/history_rollup.h"
#include "network/logic/maintenance.h"
#include "platform/core/sql_dialect.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

QVariant trip_value(const std::vector<std::optional<long long>>& trips, size_t i)
{
    if (i < trips.size() && trips[i])
        return QVariant(qlonglong(*trips[i]));
    return QVariant(QMetaType(QMetaType::LongLong));
}

// Once a process: the runs are stored, and the figures read from them, until init-db has made the rollup.
void say_rollup_not_made()
{
    static std::atomic_bool said{ false };
    if (said.exchange(true))
        return;
    const QString text = u"vorden: 可用率汇总还没有建立：测试结果照常记入历史，可用率从历史记录里逐条算出。"
                         u"请运行 vorden init-db 建立汇总。\n"_s;
    std::fputs(text.toUtf8().constData(), stderr);
}

} // namespace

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

status store_history(transaction& sqlca,
                     const std::vector<history_row>& rows,
                     std::optional<int> history_days,
                     std::vector<bool>* marks)
{
    auto failed = [&](const QString& text) {
        (void)sqlca.rollback();
        return fail(text);
    };
    if (const status locked = lock_rollup_for_store(sqlca); !locked)
        return failed(locked.error());
    const auto now = sqlca.select_row(server_time_query(sqlca.sql_dialect()));
    if (!now || !*now || (*now)->isEmpty())
        return failed(now ? u"服务器没有给出时间"_s : now.error());
    const QDateTime run_time = server_time_value((*now)->at(0));
    if (!run_time.isValid())
        return failed(u"读不出服务器的时间"_s);
    const QString at = zone_free_time_text(run_time);
    const QDateTime wall_clock = maintenance_time_value(at);
    // Read under the lock: the making of the rollup does not come between this look and the run's rows.
    const result<rollup_state> rollup = read_rollup_state(sqlca);
    if (!rollup)
        return failed(rollup.error());
    // Calendar days on the server's clock, in no zone: a cut in a local clock's gap is still the time it names.
    if (history_days)
        if (const status pruned =
              prune_history(sqlca,
                            QDateTime(wall_clock.date(), wall_clock.time(), Qt::UTC).addDays(-*history_days),
                            rollup->made || rollup->made_before);
            !pruned)
            return failed(pruned.error());
    std::vector<maintenance_site> sites;
    std::vector<QString> reachable;
    for (const history_row& r : rows) {
        sites.push_back({ r.id, r.id_name });
        if (r.grade.status == QString::fromUtf8(status_reachable) || r.grade.status == QString::fromUtf8(status_partly))
            reachable.push_back(r.id);
    }
    const result<std::vector<bool>> in_maintenance = maintenance_marks(sqlca, sites, wall_clock);
    if (!in_maintenance)
        return failed(in_maintenance.error());
    // Many rows to a statement: a run of thousands of sites makes few round trips. SQLite's driver looks each bound
    // value's name up in a list, so its statements stay short.
    const qsizetype rows_a_statement = sqlca.sql_dialect() == dialect::sqlite ? 8 : 50;
    const QString columns = u"run_time, id_name, id, rtt1, rtt2, rtt3, rtt4, status, quality, score, behind_parent, "
                            u"probe, in_maintenance, jitter"_s;
    long long first_rowid = 0;
    for (size_t from = 0; from < rows.size(); from += size_t(rows_a_statement)) {
        QStringList placeholders;
        QVariantList values;
        for (size_t i = from; i < std::min(rows.size(), from + size_t(rows_a_statement)); ++i) {
            const history_row& r = rows[i];
            placeholders << u"(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
            values << at << r.id_name << r.id << trip_value(r.round_trips, 0) << trip_value(r.round_trips, 1)
                   << trip_value(r.round_trips, 2) << trip_value(r.round_trips, 3) << r.grade.status << r.grade.quality
                   << r.grade.score << (r.behind_parent ? 1 : 0)
                   << (r.probe.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(r.probe))
                   << ((*in_maintenance)[i] ? 1 : 0)
                   << (r.jitter ? QVariant(*r.jitter) : QVariant(QMetaType(QMetaType::Double)));
        }
        const auto stored = sqlca.execute(
          u"INSERT INTO help_meshwork_history (%1) VALUES %2"_s.arg(columns, placeholders.join(u", "_s)), values);
        if (!stored)
            return failed(stored.error());
        if (from == 0 && sqlca.sql_dialect() == dialect::sqlite) {
            // The rows of one statement take rowids one after another, the first statement's first one the least.
            const auto last = sqlca.select_row(u"SELECT last_insert_rowid()"_s);
            if (!last || !*last)
                return failed(last ? u"读不出刚存入的记录"_s : last.error());
            first_rowid = (*last)->at(0).toLongLong() - (long long)(placeholders.size()) + 1;
        }
    }
    if (rollup->holds(wall_clock))
        if (const status summed = add_run_to_rollup(sqlca, rows, *in_maintenance, wall_clock, first_rowid); !summed)
            return failed(summed.error());
    if (const status ended = auto_end_recovered(sqlca, reachable, wall_clock); !ended)
        return failed(ended.error());
    if (const status committed = sqlca.commit(); !committed)
        return failed(committed.error());
    if (!rollup->holds(wall_clock))
        say_rollup_not_made();
    if (marks)
        *marks = *in_maintenance;
    return ok_status();
}

retention history_retention(const result<network_settings>& settings)
{
    if (!settings)
        return { std::nullopt, settings.error() + u"：没有清理旧的记录"_s };
    return settings->history_kept;
}

QString history_probe(const result<network_settings>& settings)
{
    return settings ? settings->probe : network_settings::default_probe();
}

QString history_read_statement(dialect d, int runs, bool one_probe)
{
    return first_rows_select(d,
                             runs,
                             // The time as its text: one in the client's daylight-saving gap stays what it is.
                             time_text_of(d, u"run_time"_s) +
                               u", rtt1, rtt2, rtt3, rtt4, status, quality, score, behind_parent, probe, "
                               u"in_maintenance, jitter"_s,
                             u"FROM help_meshwork_history WHERE id = ? AND id_name = ?%1 ORDER BY run_time DESC"_s.arg(
                               one_probe ? u" AND probe = ?"_s : QString()));
}

result<std::vector<history_run>> read_history(transaction& sqlca,
                                              const QString& id,
                                              const QString& id_name,
                                              int runs,
                                              const std::optional<QString>& probe)
{
    using out_t = result<std::vector<history_run>>;
    // The newest runs come first from the site's index, so the server reads only the runs shown (and, for one
    // probe, those of the others that lie between them).
    QVariantList values = { id, id_name };
    if (probe)
        values << *probe;
    const auto rows = sqlca.select(history_read_statement(sqlca.sql_dialect(), runs, probe.has_value()), values);
    if (!rows)
        return out_t::failure(rows.error());
    std::vector<history_run> out;
    out.reserve(rows->size());
    for (const row_values& v : *rows) {
        history_run h;
        h.run_time = server_time_value(v.at(0));
        for (int i = 1; i <= 4; ++i)
            h.round_trips.push_back(v.at(i).isNull() ? std::nullopt : std::optional<long long>(v.at(i).toLongLong()));
        h.grade = { v.at(5).toString(), v.at(6).toString(), v.at(7).toString() };
        h.behind_parent = v.at(8).toInt() != 0;
        h.probe = v.at(9).toString();
        h.in_maintenance = v.at(10).toInt() != 0;
        if (!v.at(11).isNull())
            h.jitter = v.at(11).toDouble();
        out.push_back(std::move(h));
    }
    std::reverse(out.begin(), out.end());
    return success(std::move(out));
}

} // namespace zr

namespace zr {

result<QStringList> read_history_probes(transaction& sqlca, const QString& id, const QString& id_name)
{
    const auto rows = sqlca.select(u"SELECT DISTINCT probe FROM help_meshwork_history WHERE id = ? AND id_name = ? AND "
                                   "probe IS NOT NULL ORDER BY probe"_s,
                                   { id, id_name });
    if (!rows)
        return result<QStringList>::failure(rows.error());
    QStringList out;
    for (const row_values& v : *rows)
        out << v.at(0).toString();
    return success(std::move(out));
}

} // namespace zr
