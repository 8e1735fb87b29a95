#include "network/logic/history_rollup.h"

#include "network/logic/ping_grading.h"

#include <algorithm>
#include <map>
#include <numeric>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

const QString hour_table = u"help_meshwork_hour"_s;
const QString day_table = u"help_meshwork_day_rtt"_s;

QString equal_keys(const QString& a, const QString& b, const QStringList& keys)
{
    QStringList parts;
    for (const QString& k : keys)
        parts << u"%1.%3 = %2.%3"_s.arg(a, b, k);
    return parts.join(u" AND "_s);
}

QString prefixed(const QString& prefix, const QStringList& keys)
{
    QStringList out;
    for (const QString& k : keys)
        out << prefix + k;
    return out.join(u", "_s);
}

QString hour_floor(dialect d, const QString& t)
{
    switch (d) {
        case dialect::sqlite:
            return u"strftime('%Y-%m-%d %H:00:00', %1)"_s.arg(t);
        case dialect::postgresql:
            return u"date_trunc('hour', %1)"_s.arg(t);
        case dialect::tsql:
            return u"DATEADD(hour, DATEDIFF(hour, 0, %1), 0)"_s.arg(t);
    }
    return {};
}

QString day_floor(dialect d, const QString& t)
{
    switch (d) {
        case dialect::sqlite:
            return u"strftime('%Y-%m-%d 00:00:00', %1)"_s.arg(t);
        case dialect::postgresql:
            return u"date_trunc('day', %1)"_s.arg(t);
        case dialect::tsql:
            return u"DATEADD(day, DATEDIFF(day, 0, %1), 0)"_s.arg(t);
    }
    return {};
}

QString hour_after(dialect d, const QString& t)
{
    switch (d) {
        case dialect::sqlite:
            return u"datetime(%1, '+1 hour')"_s.arg(t);
        case dialect::postgresql:
            return u"(%1 + interval '1 hour')"_s.arg(t);
        case dialect::tsql:
            return u"DATEADD(hour, 1, %1)"_s.arg(t);
    }
    return {};
}

// A time bound into a row that is inserted: PostgreSQL takes the column's type for it, Transact-SQL is told the
// text's form so that no language setting reads the day as the month.
QString inserted_time(dialect d)
{
    return d == dialect::tsql ? u"CONVERT(datetime, ?, 120)"_s : u"?"_s;
}

// Every run of the history once for every probe together and once more for its own probe, with its bucket: the
// hour or the day it lies in.
bound_sql scoped_runs(dialect d, bool by_day)
{
    bound_sql s;
    const QString bucket = by_day ? day_floor(d, u"h.run_time"_s) : hour_floor(d, u"h.run_time"_s);
    for (const bool every : { true, false }) {
        s.add(every ? u"src AS (SELECT "_s : u" UNION ALL SELECT "_s);
        s.add(u"h.id AS id, h.id_name AS id_name, %1 AS every_probe, %2 AS probe, %3 AS hb, h.run_time AS run_time, "
              u"h.rtt1 AS rtt1, h.rtt2 AS rtt2, h.rtt3 AS rtt3, h.rtt4 AS rtt4, "_s.arg(every ? u"1"_s : u"0"_s,
                                                                                       every ? u"''"_s : u"h.probe"_s,
                                                                                       bucket));
        s.add(run_kind_sql(), run_kind_values());
        s.add(u" AS k FROM help_meshwork_history h WHERE h.id_name IS NOT NULL"_s +
              (every ? QString() : u" AND h.probe IS NOT NULL"_s));
    }
    s.add(u")"_s);
    return s;
}

struct hour_values
{
    QString id, id_name, probe;
    bool every = true;
    run_kind kind = run_kind::untested;
    int lost = 0;
};

} // namespace

bound_sql& bound_sql::add(const QString& text, const QVariantList& more)
{
    sql += text;
    values += more;
    return *this;
}

run_kind kind_of_run(const QString& status, bool behind_parent, bool in_maintenance)
{
    if (in_maintenance)
        return run_kind::maintenance;
    if (behind_parent)
        return run_kind::behind;
    if (status == QString::fromUtf8(status_reachable) || status == QString::fromUtf8(status_partly))
        return run_kind::reachable;
    if (status == QString::fromUtf8(status_unreachable))
        return run_kind::down;
    return run_kind::untested;
}

QString run_kind_sql()
{
    return u"CASE WHEN h.in_maintenance <> 0 THEN 'm' WHEN h.behind_parent <> 0 THEN 'b' WHEN h.status IN (?, ?) THEN "
           u"'u' WHEN h.status = ? THEN 'd' ELSE 'x' END"_s;
}

QVariantList run_kind_values()
{
    return { QString::fromUtf8(status_reachable),
             QString::fromUtf8(status_partly),
             QString::fromUtf8(status_unreachable) };
}

QString lost_echoes_sql()
{
    QString sum;
    for (int i = 1; i <= 4; ++i)
        sum += (i > 1 ? u" + "_s : QString()) + u"CASE WHEN rtt%1 IS NULL THEN 1 ELSE 0 END"_s.arg(i);
    return sum;
}

QString four_echoes_sql(const QString& runs)
{
    return u"CASE e.n WHEN 1 THEN %1.rtt1 WHEN 2 THEN %1.rtt2 WHEN 3 THEN %1.rtt3 ELSE %1.rtt4 END AS v FROM %2 %1 "
           u"CROSS JOIN (SELECT 1 AS n UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4) e"_s.arg(u"r"_s, runs);
}

QDateTime hour_of(const QDateTime& t)
{
    return QDateTime(t.date(), QTime(t.time().hour(), 0), Qt::UTC);
}

QDateTime day_of(const QDateTime& t)
{
    return QDateTime(t.date(), QTime(0, 0), Qt::UTC);
}

QString bound_time(dialect d)
{
    switch (d) {
        case dialect::sqlite:
            return u"?"_s;
        case dialect::postgresql:
            return u"CAST(? AS timestamp(0))"_s;
        case dialect::tsql:
            return u"CONVERT(datetime, ?, 120)"_s;
    }
    return u"?"_s;
}

QString bucket_columns()
{
    return u"runs, measured, reachable, behind, maint, lost, first_time, last_time, lead_len, lead_end, trail_len, "
           u"trail_start, best_len, best_start, best_end"_s;
}

QString bucket_ctes(const QString& source, const QStringList& keys)
{
    const QString k = keys.join(u", "_s);
    // A run's island is the number of runs that are not "不通" up to it: the "不通" runs of one streak share it, the
    // streak at the bucket's start has 0 and the one at its end the bucket's count of other runs.
    return u", rs AS (SELECT %1, run_time, rtt1, rtt2, rtt3, rtt4, k, SUM(CASE WHEN k = 'd' THEN 0 ELSE 1 END) OVER "
           u"(PARTITION BY %1 ORDER BY run_time ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) AS island FROM %2)"_s
             .arg(k, source) +
           u", rt AS (SELECT %1, COUNT(*) AS runs, SUM(CASE WHEN k IN ('u', 'd') THEN 1 ELSE 0 END) AS measured, "
           u"SUM(CASE WHEN k = 'u' THEN 1 ELSE 0 END) AS reachable, SUM(CASE WHEN k = 'b' THEN 1 ELSE 0 END) AS behind, "
           u"SUM(CASE WHEN k = 'm' THEN 1 ELSE 0 END) AS maint, SUM(CASE WHEN k IN ('u', 'd') THEN %2 ELSE 0 END) AS "
           u"lost, SUM(CASE WHEN k = 'd' THEN 0 ELSE 1 END) AS breaks, MIN(run_time) AS first_time, MAX(run_time) AS "
           u"last_time FROM rs GROUP BY %1)"_s.arg(k, lost_echoes_sql()) +
           u", ri AS (SELECT %1, island, COUNT(*) AS len, MIN(run_time) AS s, MAX(run_time) AS e FROM rs WHERE k = 'd' "
           u"GROUP BY %1, island)"_s.arg(k) +
           u", rr AS (SELECT %1, len, s, e, ROW_NUMBER() OVER (PARTITION BY %1 ORDER BY len DESC, s) AS rn FROM ri)"_s
             .arg(k) +
           u", rb AS (SELECT %1, t.runs, t.measured, t.reachable, t.behind, t.maint, t.lost, t.first_time, t.last_time, "
           u"COALESCE(l.len, 0) AS lead_len, l.e AS lead_end, COALESCE(z.len, 0) AS trail_len, z.s AS trail_start, "
           u"COALESCE(w.len, 0) AS best_len, w.s AS best_start, w.e AS best_end FROM rt t LEFT JOIN ri l ON %2 AND "
           u"l.island = 0 LEFT JOIN ri z ON %3 AND z.island = t.breaks LEFT JOIN rr w ON %4 AND w.rn = 1)"_s.arg(
             prefixed(u"t."_s, keys),
             equal_keys(u"l"_s, u"t"_s, keys),
             equal_keys(u"z"_s, u"t"_s, keys),
             equal_keys(u"w"_s, u"t"_s, keys));
}

status add_run_to_rollup(transaction& sqlca,
                         const std::vector<history_row>& rows,
                         const std::vector<bool>& in_maintenance,
                         const QDateTime& at)
{
    const dialect d = sqlca.sql_dialect();
    const QString when = zone_free_time_text(at);
    const QString hour = zone_free_time_text(hour_of(at));
    const QString hour_end = zone_free_time_text(hour_of(at).addSecs(3600));
    const QString day = zone_free_time_text(day_of(at));
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::tie(rows[a].id, rows[a].id_name) < std::tie(rows[b].id, rows[b].id_name);
    });

    const QString old_row = d == dialect::tsql ? u"o."_s : hour_table + u"."_s;
    const QString new_row = d == dialect::tsql ? u"n."_s : u"excluded."_s;
    // Every right-hand side reads the row as it was. A "不通" run is the row's lead_len of 1; the streaks follow
    // the runs only while they come in order, which in_order keeps.
    const QString down = new_row + u"lead_len = 1"_s;
    const QString grows = u"%1 AND %2trail_len + 1 > %2best_len"_s.arg(down, old_row);
    const QString streak_start =
      u"CASE WHEN %1trail_len = 0 THEN %2first_time ELSE %1trail_start END"_s.arg(old_row, new_row);
    QStringList sets;
    for (const char* c : { "runs", "measured", "reachable", "behind", "maint", "lost" })
        sets << u"%1 = %2%1 + %3%1"_s.arg(QString::fromLatin1(c), old_row, new_row);
    sets << u"first_time = CASE WHEN %2first_time < %1first_time THEN %2first_time ELSE %1first_time END"_s.arg(
              old_row, new_row)
         << u"last_time = CASE WHEN %2last_time > %1last_time THEN %2last_time ELSE %1last_time END"_s.arg(old_row,
                                                                                                            new_row)
         << u"in_order = CASE WHEN %2first_time > %1last_time THEN %1in_order ELSE 0 END"_s.arg(old_row, new_row)
         << u"lead_len = CASE WHEN %1lead_len = %1runs AND %2 THEN %1lead_len + 1 ELSE %1lead_len END"_s.arg(old_row,
                                                                                                              down)
         << u"lead_end = CASE WHEN %1lead_len = %1runs AND %2 THEN %3last_time ELSE %1lead_end END"_s.arg(
              old_row, down, new_row)
         << u"trail_len = CASE WHEN %2 THEN %1trail_len + 1 ELSE 0 END"_s.arg(old_row, down)
         << u"trail_start = CASE WHEN %1 THEN %2 ELSE NULL END"_s.arg(down, streak_start)
         << u"best_len = CASE WHEN %1 THEN %2trail_len + 1 ELSE %2best_len END"_s.arg(grows, old_row)
         << u"best_start = CASE WHEN %1 THEN %2 ELSE %3best_start END"_s.arg(grows, streak_start, old_row)
         << u"best_end = CASE WHEN %1 THEN %2last_time ELSE %3best_end END"_s.arg(grows, new_row, old_row);

    const QString hour_columns = u"id, id_name, every_probe, probe, hour_start, hour_end, "_s + bucket_columns() +
                                 u", in_order"_s;
    const QString t = inserted_time(d);
    const QString hour_row = u"(?, ?, ?, ?, %1, %1, 1, ?, ?, ?, ?, ?, %1, %1, ?, %1, ?, %1, ?, %1, %1, 1)"_s.arg(t);
    const QString day_row = u"(?, ?, ?, ?, %1, ?, ?)"_s.arg(t);

    for (const size_t i : order) {
        const history_row& r = rows[i];
        if (r.id_name.isNull())
            continue; // stored without a name: no site of the tree, never in the figures
        const run_kind kind = kind_of_run(r.grade.status, r.behind_parent, i < in_maintenance.size() && in_maintenance[i]);
        const bool measured = kind == run_kind::reachable || kind == run_kind::down;
        int lost = 0;
        std::map<long long, int> echoes;
        for (size_t e = 0; e < 4; ++e) {
            const bool back = e < r.round_trips.size() && r.round_trips[e];
            lost += back ? 0 : 1;
            if (back && measured)
                ++echoes[*r.round_trips[e]];
        }
        const bool is_down = kind == run_kind::down;
        const QVariant none(QMetaType(QMetaType::QString));
        const QVariant down_at = is_down ? QVariant(when) : none;
        std::vector<std::pair<int, QString>> scopes;
        if (!r.probe.isEmpty())
            scopes.emplace_back(0, r.probe);
        scopes.emplace_back(1, QString(u""_s));

        QStringList hour_rows;
        QVariantList values;
        for (const auto& [every, probe] : scopes) {
            hour_rows << hour_row;
            values << r.id << r.id_name << every << probe << hour << hour_end << (measured ? 1 : 0)
                   << (kind == run_kind::reachable ? 1 : 0) << (kind == run_kind::behind ? 1 : 0)
                   << (kind == run_kind::maintenance ? 1 : 0) << (measured ? lost : 0) << when << when
                   << (is_down ? 1 : 0) << down_at << (is_down ? 1 : 0) << down_at << (is_down ? 1 : 0) << down_at
                   << down_at;
        }
        const QString key = u"id, id_name, every_probe, probe, hour_start"_s;
        QString upsert;
        if (d == dialect::tsql) {
            upsert = u"MERGE %1 WITH (HOLDLOCK) AS o USING (VALUES %2) AS n (%3) ON %4 WHEN MATCHED THEN UPDATE SET %5 "
                     u"WHEN NOT MATCHED THEN INSERT (%3) VALUES (%6);"_s.arg(hour_table,
                                                                         hour_rows.join(u", "_s),
                                                                         hour_columns,
                                                                         equal_keys(u"o"_s, u"n"_s, key.split(u", "_s)),
                                                                         sets.join(u", "_s),
                                                                         prefixed(u"n."_s, hour_columns.split(u", "_s)));
        } else {
            upsert = u"INSERT INTO %1 (%2) VALUES %3 ON CONFLICT (%4) DO UPDATE SET %5"_s.arg(
              hour_table, hour_columns, hour_rows.join(u", "_s), key, sets.join(u", "_s));
        }
        if (const auto done = sqlca.execute(upsert, values); !done)
            return fail(done.error());

        if (echoes.empty())
            continue;
        QStringList day_rows;
        QVariantList day_values;
        for (const auto& [every, probe] : scopes)
            for (const auto& [rtt, n] : echoes) {
                day_rows << day_row;
                day_values << r.id << r.id_name << every << probe << day << rtt << n;
            }
        const QString day_columns = u"id, id_name, every_probe, probe, day_start, rtt, echoes"_s;
        const QString day_key = u"id, id_name, every_probe, probe, day_start, rtt"_s;
        QString add_echoes;
        if (d == dialect::tsql)
            add_echoes = u"MERGE %1 WITH (HOLDLOCK) AS o USING (VALUES %2) AS n (%3) ON %4 WHEN MATCHED THEN UPDATE SET "
                         u"echoes = o.echoes + n.echoes WHEN NOT MATCHED THEN INSERT (%3) VALUES (%5);"_s.arg(
                           day_table,
                           day_rows.join(u", "_s),
                           day_columns,
                           equal_keys(u"o"_s, u"n"_s, day_key.split(u", "_s)),
                           prefixed(u"n."_s, day_columns.split(u", "_s)));
        else
            add_echoes = u"INSERT INTO %1 (%2) VALUES %3 ON CONFLICT (%4) DO UPDATE SET echoes = %1.echoes + "
                         u"excluded.echoes"_s.arg(day_table, day_columns, day_rows.join(u", "_s), day_key);
        if (const auto done = sqlca.execute(add_echoes, day_values); !done)
            return fail(done.error());
    }
    return ok_status();
}

result<bool> history_rollup_ready(transaction& sqlca)
{
    const dialect d = sqlca.sql_dialect();
    for (const QString& table : { hour_table, u"help_meshwork_history"_s }) {
        const auto row = sqlca.select_row(first_rows_select(d, 1, u"1"_s, u"FROM "_s + table));
        if (!row)
            return result<bool>::failure(row.error());
        if (*row)
            return success(table == hour_table);
    }
    return success(true);
}

status rebuild_history_rollup(transaction& sqlca)
{
    const dialect d = sqlca.sql_dialect();
    for (const QString& table : { hour_table, day_table })
        if (const auto done = sqlca.execute(u"DELETE FROM "_s + table); !done)
            return fail(done.error());
    const QStringList keys{ u"id"_s, u"id_name"_s, u"every_probe"_s, u"probe"_s, u"hb"_s };
    bound_sql hours;
    hours.add(u"WITH "_s).add(scoped_runs(d, false));
    hours.add(bucket_ctes(u"src"_s, keys) +
              u" INSERT INTO %1 (id, id_name, every_probe, probe, hour_start, hour_end, %2, in_order) SELECT id, "
              u"id_name, every_probe, probe, hb, %3, %2, 1 FROM rb"_s.arg(
                hour_table, bucket_columns(), hour_after(d, u"hb"_s)));
    if (const auto done = sqlca.execute(hours.sql, hours.values); !done)
        return fail(done.error());
    bound_sql days;
    days.add(u"WITH "_s).add(scoped_runs(d, true));
    days.add(u", ech AS (SELECT r.id AS id, r.id_name AS id_name, r.every_probe AS every_probe, r.probe AS probe, "
             u"r.hb AS hb, "_s +
             four_echoes_sql(u"src"_s) +
             u" WHERE r.k IN ('u', 'd')) INSERT INTO %1 (id, id_name, every_probe, probe, day_start, rtt, echoes) "
             u"SELECT id, id_name, every_probe, probe, hb, v, COUNT(*) FROM ech WHERE v IS NOT NULL GROUP BY id, "
             u"id_name, every_probe, probe, hb, v"_s.arg(day_table));
    if (const auto done = sqlca.execute(days.sql, days.values); !done)
        return fail(done.error());
    return ok_status();
}

status ensure_history_rollup(transaction& sqlca)
{
    result<bool> ready = history_rollup_ready(sqlca);
    if (!ready)
        return fail(ready.error());
    if (*ready)
        return ok_status();
    // SQLite lets one writer in at a time; the servers wait here for one that is making it, then look again.
    if (const QString lock = application_lock_statement(sqlca.sql_dialect()); !lock.isEmpty()) {
        if (const auto locked = sqlca.execute(lock, { hour_table }); !locked)
            return fail(locked.error());
        ready = history_rollup_ready(sqlca);
        if (!ready)
            return fail(ready.error());
        if (*ready)
            return ok_status();
    }
    return rebuild_history_rollup(sqlca);
}

std::vector<prune_statement> history_prune_statements(dialect d)
{
    const QString at = bound_time(d);
    // The echoes of the pruned measured runs of the day the cut falls in, per row of the day histogram.
    const QString pruned_runs =
      u"SELECT h.id AS id, h.id_name AS id_name, %1 AS every_probe, %2 AS probe, h.rtt1 AS rtt1, h.rtt2 AS rtt2, h.rtt3 "
      u"AS rtt3, h.rtt4 AS rtt4, CASE WHEN h.in_maintenance = 0 AND h.behind_parent = 0 AND h.status IN (?, ?, ?) THEN "
      u"'u' ELSE 'x' END AS k FROM help_meshwork_history h WHERE h.run_time >= %3 AND h.run_time < %3 AND h.id_name IS "
      u"NOT NULL"_s;
    const QString cut_runs = pruned_runs.arg(u"1"_s, u"''"_s, at) + u" UNION ALL "_s +
                             pruned_runs.arg(u"0"_s, u"h.probe"_s, at) + u" AND h.probe IS NOT NULL"_s;
    const QString echoes = u"SELECT id, id_name, every_probe, probe, v, COUNT(*) AS c FROM (SELECT r.id AS id, r.id_name "
                           u"AS id_name, r.every_probe AS every_probe, r.probe AS probe, "_s +
                           four_echoes_sql(u"(%1)"_s.arg(cut_runs)) +
                           u" WHERE r.k = 'u') x WHERE v IS NOT NULL GROUP BY id, id_name, every_probe, probe, v"_s;
    const QString matches = u"%1.id = x.id AND %1.id_name = x.id_name AND %1.every_probe = x.every_probe AND "
                            u"%1.probe = x.probe AND %1.rtt = x.v AND %1.day_start = %2"_s;
    const QString subtract =
      d == dialect::tsql
        ? u"UPDATE d SET echoes = d.echoes - x.c FROM %1 d JOIN (%2) x ON %3"_s.arg(
            day_table, echoes, matches.arg(u"d"_s, at))
        : u"UPDATE %1 SET echoes = echoes - x.c FROM (%2) x WHERE %3"_s.arg(day_table, echoes, matches.arg(day_table, at));
    return {
        { u"DELETE FROM %1 WHERE hour_start < %2"_s.arg(hour_table, at), u"help_meshwork_hour_start"_s },
        // The hour the cut falls in keeps its later runs: it is read from them until it is pruned whole.
        { u"UPDATE %1 SET in_order = 0 WHERE hour_start = %2 AND in_order = 1"_s.arg(hour_table, at),
          u"help_meshwork_hour_start"_s },
        { u"DELETE FROM %1 WHERE day_start < %2"_s.arg(day_table, at), u"help_meshwork_day_rtt_start"_s },
        { subtract, u"help_meshwork_history_run_time"_s },
        { u"DELETE FROM %1 WHERE day_start = %2 AND echoes <= 0"_s.arg(day_table, at),
          u"help_meshwork_day_rtt_start"_s },
        { u"DELETE FROM help_meshwork_history WHERE run_time < %1"_s.arg(at), u"help_meshwork_history_run_time"_s },
    };
}

status prune_history(transaction& sqlca, const QDateTime& cutoff)
{
    const QDateTime exact(cutoff.date(), cutoff.time(), Qt::UTC);
    const QString hour = zone_free_time_text(hour_of(exact));
    const QString day = zone_free_time_text(day_of(exact));
    const QString at = zone_free_time_text(exact);
    const std::vector<prune_statement> steps = history_prune_statements(sqlca.sql_dialect());
    const QVariantList values[] = {
        { hour },
        { hour },
        { day },
        run_kind_values() + QVariantList{ day, at } + run_kind_values() + QVariantList{ day, at, day },
        { day },
        { at },
    };
    for (size_t i = 0; i < steps.size(); ++i)
        if (const auto done = sqlca.execute(steps[i].sql, values[i]); !done)
            return fail(done.error());
    return ok_status();
}

} // namespace zr
