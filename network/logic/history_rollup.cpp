#include "network/logic/history_rollup.h"

#include "network/logic/ping_grading.h"
#include "platform/core/bulk_writer.h"
#include "platform/core/raw_cell.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <tuple>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

const QString hour_table = u"help_meshwork_hour"_s;
const QString day_bucket_table = u"help_meshwork_day"_s;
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

// A time bound into a row that is inserted: PostgreSQL takes the column's type for it, Transact-SQL is told the
// text's form so that no language setting reads the day as the month.
QString inserted_time(dialect d)
{
    return d == dialect::tsql ? u"CONVERT(datetime, ?, 120)"_s : u"?"_s;
}

} // namespace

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
    const QString other = u"CASE WHEN k = 'd' THEN 0 ELSE 1 END"_s;
    // A run's island is the number of runs that are not "不通" up to it: the "不通" runs of one streak share it, the
    // streak at the bucket's start has 0 and the one at its end the bucket's count of other runs (breaks). Both
    // windows take the one order, so the runs are sorted once.
    return u", rs AS (SELECT %1, run_time, rtt1, rtt2, rtt3, rtt4, k, SUM(%3) OVER (PARTITION BY %1 ORDER BY run_time "
           u"ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) AS island, SUM(%3) OVER (PARTITION BY %1 ORDER BY "
           u"run_time ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING) AS breaks FROM %2)"_s.arg(k, source, other) +
           u", rt AS (SELECT %1, COUNT(*) AS runs, SUM(CASE WHEN k IN ('u', 'd') THEN 1 ELSE 0 END) AS measured, "
           u"SUM(CASE WHEN k = 'u' THEN 1 ELSE 0 END) AS reachable, SUM(CASE WHEN k = 'b' THEN 1 ELSE 0 END) AS behind, "
           u"SUM(CASE WHEN k = 'm' THEN 1 ELSE 0 END) AS maint, SUM(CASE WHEN k IN ('u', 'd') THEN %2 ELSE 0 END) AS "
           u"lost, MIN(run_time) AS first_time, MAX(run_time) AS last_time, SUM(CASE WHEN k = 'd' AND island = 0 THEN 1 "
           u"ELSE 0 END) AS lead_len, MAX(CASE WHEN k = 'd' AND island = 0 THEN run_time END) AS lead_end, SUM(CASE "
           u"WHEN k = 'd' AND island = breaks THEN 1 ELSE 0 END) AS trail_len, MIN(CASE WHEN k = 'd' AND island = "
           u"breaks THEN run_time END) AS trail_start FROM rs GROUP BY %1)"_s.arg(k, lost_echoes_sql()) +
           u", ri AS (SELECT %1, COUNT(*) AS len, MIN(run_time) AS s, MAX(run_time) AS e FROM rs WHERE k = 'd' GROUP "
           u"BY %1, island)"_s.arg(k) +
           // Of the longest streaks the earliest: it has the least start and the least end alike.
           u", rm AS (SELECT %1, len, s, e, MAX(len) OVER (PARTITION BY %1) AS top FROM ri)"_s.arg(k) +
           u", rw AS (SELECT %1, MAX(len) AS best_len, MIN(s) AS best_start, MIN(e) AS best_end FROM rm WHERE len = top "
           u"GROUP BY %1)"_s.arg(k) +
           u", rb AS (SELECT %1, t.runs, t.measured, t.reachable, t.behind, t.maint, t.lost, t.first_time, t.last_time, "
           u"t.lead_len, t.lead_end, t.trail_len, t.trail_start, COALESCE(w.best_len, 0) AS best_len, w.best_start, "
           u"w.best_end FROM rt t LEFT JOIN rw w ON %2)"_s.arg(prefixed(u"t."_s, keys), equal_keys(u"w"_s, u"t"_s, keys));
}

namespace {

const QString hour_key = u"id, id_name, every_probe, probe, span_start"_s;
const QString day_columns = u"id, id_name, probe, day_start, rtt, echoes"_s;
const QString day_key = u"id, id_name, day_start, probe, rtt"_s;

QString hour_columns()
{
    return u"id, id_name, every_probe, probe, span_start, span_end, "_s + bucket_columns() + u", in_order"_s;
}

// How a row of the rollup takes in the runs of one run (the new row): the counts add up; the streaks follow the runs
// only while they come in order, which in_order keeps. A "不通" run is a new row whose lead_len is 1. Every
// right-hand side reads the row as it was.
QStringList hour_sets(dialect d, const QString& table)
{
    const QString old_row = d == dialect::tsql ? u"o."_s : table + u"."_s;
    const QString new_row = d == dialect::tsql ? u"n."_s : u"excluded."_s;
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
         << u"in_order = CASE WHEN %2in_order = 1 AND %2first_time > %1last_time THEN %1in_order ELSE 0 END"_s.arg(
              old_row, new_row)
         << u"lead_len = CASE WHEN %1lead_len = %1runs AND %2 THEN %1lead_len + 1 ELSE %1lead_len END"_s.arg(old_row,
                                                                                                              down)
         << u"lead_end = CASE WHEN %1lead_len = %1runs AND %2 THEN %3last_time ELSE %1lead_end END"_s.arg(
              old_row, down, new_row)
         << u"trail_len = CASE WHEN %2 THEN %1trail_len + 1 ELSE 0 END"_s.arg(old_row, down)
         << u"trail_start = CASE WHEN %1 THEN %2 ELSE NULL END"_s.arg(down, streak_start)
         << u"best_len = CASE WHEN %1 THEN %2trail_len + 1 ELSE %2best_len END"_s.arg(grows, old_row)
         << u"best_start = CASE WHEN %1 THEN %2 ELSE %3best_start END"_s.arg(grows, streak_start, old_row)
         << u"best_end = CASE WHEN %1 THEN %2last_time ELSE %3best_end END"_s.arg(grows, new_row, old_row);
    return sets;
}

// The statement that adds the rows `source` gives (the columns of hour_columns(), or of day_columns) to a table of
// the rollup: SQLite's and PostgreSQL's upsert, Transact-SQL's MERGE.
QString upsert(dialect d, const QString& table, const QString& source, bool hours)
{
    const QString columns = hours ? hour_columns() : day_columns;
    const QString key = hours ? hour_key : day_key;
    if (d == dialect::tsql)
        return u"MERGE %1 WITH (HOLDLOCK) AS o USING (%2) AS n (%3) ON %4 WHEN MATCHED THEN UPDATE SET %5 WHEN NOT "
               u"MATCHED THEN INSERT (%3) VALUES (%6);"_s.arg(table,
                                                         source,
                                                         columns,
                                                         equal_keys(u"o"_s, u"n"_s, key.split(u", "_s)),
                                                         hours ? hour_sets(d, table).join(u", "_s)
                                                               : u"echoes = o.echoes + n.echoes"_s,
                                                         prefixed(u"n."_s, columns.split(u", "_s)));
    return u"INSERT INTO %1 (%2) %3 ON CONFLICT (%4) DO UPDATE SET %5"_s.arg(
      table,
      columns,
      source,
      key,
      hours ? hour_sets(d, table).join(u", "_s) : u"echoes = %1.echoes + excluded.echoes"_s.arg(table));
}

// The rows of the run just stored in the open transaction, found again by what only they have: on SQLite their rowids
// from the first one on (the transaction has held the write lock since it stored that row; NOT INDEXED keeps SQLite
// from walking an index of the whole history for the order of the rows), on PostgreSQL the run's time and the
// transaction's own id. Its values: the first rowid, or the run's time.
QString stored_run_filter(dialect d)
{
    if (d == dialect::sqlite)
        return u"h.rowid >= ?"_s;
    return u"h.run_time = CAST(? AS timestamp(0)) AND h.xmin::text = (txid_current() % 4294967296)::text"_s;
}

} // namespace

std::vector<bound_sql> stored_run_rollup_statements(dialect d, const QDateTime& at, long long first_rowid)
{
    const QString t = bound_time(d);
    const QVariant marker = d == dialect::sqlite ? QVariant(first_rowid) : QVariant(zone_free_time_text(at));
    // A site met twice in one run (two rows of one address and name) adds both at once, its streaks then read from
    // its runs: one statement may not change a row of the rollup twice.
    const QString run_rows = u"(SELECT h.id AS id, h.id_name AS id_name, h.probe AS probe, h.run_time AS run_time, "
                             u"h.rtt1 AS rtt1, h.rtt2 AS rtt2, h.rtt3 AS rtt3, h.rtt4 AS rtt4, "_s +
                             run_kind_sql() + u" AS k FROM help_meshwork_history h%1 WHERE "_s.arg(
                               d == dialect::sqlite ? u" NOT INDEXED"_s : QString()) +
                             stored_run_filter(d) +
                             u" AND h.id_name IS NOT NULL)"_s;
    const QString one_down = u"CASE WHEN COUNT(*) = 1 THEN SUM(CASE WHEN r.k = 'd' THEN 1 ELSE 0 END) ELSE 0 END"_s;
    const QString down_at = u"CASE WHEN %1 = 1 THEN MAX(r.run_time) END"_s.arg(one_down);
    const QString probe = u"CASE WHEN s.every_probe = 1 THEN '' ELSE r.probe END"_s;
    const QString hours =
      u"SELECT r.id, r.id_name, s.every_probe, %1, %2, %2, COUNT(*), SUM(CASE WHEN r.k IN ('u', 'd') THEN 1 ELSE 0 "
      u"END), SUM(CASE WHEN r.k = 'u' THEN 1 ELSE 0 END), SUM(CASE WHEN r.k = 'b' THEN 1 ELSE 0 END), SUM(CASE WHEN "
      u"r.k = 'm' THEN 1 ELSE 0 END), SUM(CASE WHEN r.k IN ('u', 'd') THEN %3 ELSE 0 END), MIN(r.run_time), "
      u"MAX(r.run_time), %4, %5, %4, %5, %4, %5, %5, CASE WHEN COUNT(*) = 1 THEN 1 ELSE 0 END FROM %6 r CROSS JOIN "
      u"(SELECT 1 AS every_probe UNION ALL SELECT 0) s WHERE s.every_probe = 1 OR r.probe IS NOT NULL GROUP BY r.id, "
      u"r.id_name, s.every_probe, %1 ORDER BY r.id, r.id_name, s.every_probe"_s.arg(probe, t, lost_echoes_sql().replace(u"rtt"_s, u"r.rtt"_s), one_down,
                                            down_at, run_rows);
    const auto bucket_values = [&](const QDateTime& start, const QDateTime& end) {
        return QVariantList{ zone_free_time_text(start), zone_free_time_text(end) } + run_kind_values() +
               QVariantList{ marker };
    };
    const QString echoes = u"SELECT r.id AS id, r.id_name AS id_name, COALESCE(r.probe, '') AS probe, "_s +
                           four_echoes_sql(run_rows) + u" WHERE r.k IN ('u', 'd')"_s;
    const QString days = u"SELECT x.id, x.id_name, x.probe, %1, x.v, COUNT(*) FROM (%2) x WHERE x.v IS NOT NULL GROUP "
                         u"BY x.id, x.id_name, x.probe, x.v ORDER BY x.id, x.id_name, x.probe, x.v"_s.arg(t, echoes);
    const QVariantList day_values = QVariantList{ zone_free_time_text(day_of(at)) } + run_kind_values() +
                                    QVariantList{ marker };
    return { { upsert(d, hour_table, hours, true), bucket_values(hour_of(at), hour_of(at).addSecs(3600)) },
             { upsert(d, day_bucket_table, hours, true), bucket_values(day_of(at), day_of(at).addDays(1)) },
             { upsert(d, day_table, days, false), day_values } };
}

namespace {

status add_stored_run(transaction& sqlca, const QDateTime& at, long long first_rowid)
{
    for (const bound_sql& st : stored_run_rollup_statements(sqlca.sql_dialect(), at, first_rowid))
        if (const auto done = sqlca.execute(st.sql, st.values); !done)
            return fail(done.error());
    return ok_status();
}

// Transact-SQL has neither: the run's rows are sent again as values, many runs to a statement (2100 values at most;
// a site met again begins the next one).
status add_run_as_values(transaction& sqlca,
                         const std::vector<history_row>& rows,
                         const std::vector<bool>& in_maintenance,
                         const QDateTime& at)
{
    const dialect d = sqlca.sql_dialect();
    const QString when = zone_free_time_text(at);
    const QString day = zone_free_time_text(day_of(at));
    const QString t = inserted_time(d);
    const QString hour_row = u"(?, ?, ?, ?, %1, %1, 1, ?, ?, ?, ?, ?, %1, %1, ?, %1, ?, %1, ?, %1, %1, 1)"_s.arg(t);
    const QString day_row = u"(?, ?, ?, %1, ?, ?)"_s.arg(t);
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::tie(rows[a].id, rows[a].id_name) < std::tie(rows[b].id, rows[b].id_name);
    });
    constexpr int runs_a_statement = 40;
    std::map<std::tuple<QString, QString, QString, long long>, int> day_echoes;
    // The hour's row and the day's row of each site take the run alike.
    for (const auto& [table, start, end] : { std::tuple(hour_table, hour_of(at), hour_of(at).addSecs(3600)),
                                             std::tuple(day_bucket_table, day_of(at), day_of(at).addDays(1)) }) {
        const QString span = zone_free_time_text(start), span_end = zone_free_time_text(end);
        QStringList hour_rows;
        QVariantList hour_values;
        std::set<std::pair<QString, QString>> in_statement;
        const auto flush_hours = [&]() -> status {
            if (hour_rows.isEmpty())
                return ok_status();
            const auto done = sqlca.execute(upsert(d, table, u"VALUES "_s + hour_rows.join(u", "_s), true), hour_values);
            hour_rows.clear();
            hour_values.clear();
            in_statement.clear();
            return done ? ok_status() : fail(done.error());
        };
        const bool first_table = table == hour_table;
        for (const size_t i : order) {
            const history_row& r = rows[i];
            if (r.id_name.isNull())
                continue; // stored without a name: no site of the tree, never in the figures
            const run_kind kind =
              kind_of_run(r.grade.status, r.behind_parent, i < in_maintenance.size() && in_maintenance[i]);
            const bool measured = kind == run_kind::reachable || kind == run_kind::down;
            const bool is_down = kind == run_kind::down;
            int lost = 0;
            for (size_t e = 0; e < 4; ++e) {
                const bool back = e < r.round_trips.size() && r.round_trips[e];
                lost += back ? 0 : 1;
                if (back && measured && first_table)
                    ++day_echoes[{ r.id, r.id_name, r.probe, *r.round_trips[e] }];
            }
            if (in_statement.count({ r.id, r.id_name }) || int(in_statement.size()) >= runs_a_statement)
                if (const status s = flush_hours(); !s)
                    return s;
            in_statement.insert({ r.id, r.id_name });
            std::vector<std::pair<int, QString>> scopes;
            if (!r.probe.isEmpty())
                scopes.emplace_back(0, r.probe);
            scopes.emplace_back(1, QString(u""_s));
            const QVariant down_at = is_down ? QVariant(when) : QVariant(QMetaType(QMetaType::QString));
            for (const auto& [every, probe] : scopes) {
                hour_rows << hour_row;
                hour_values << r.id << r.id_name << every << probe << span << span_end << (measured ? 1 : 0)
                            << (kind == run_kind::reachable ? 1 : 0) << (kind == run_kind::behind ? 1 : 0)
                            << (kind == run_kind::maintenance ? 1 : 0) << (measured ? lost : 0) << when << when
                            << (is_down ? 1 : 0) << down_at << (is_down ? 1 : 0) << down_at << (is_down ? 1 : 0)
                            << down_at << down_at;
            }
        }
        if (const status s = flush_hours(); !s)
            return s;
    }
    constexpr int echo_rows_a_statement = 250;
    QStringList day_rows;
    QVariantList day_values;
    for (auto it = day_echoes.begin(); it != day_echoes.end(); ++it) {
        const auto& [id, id_name, probe, rtt] = it->first;
        day_rows << day_row;
        day_values << id << id_name << probe << day << rtt << it->second;
        if (day_rows.size() == echo_rows_a_statement || std::next(it) == day_echoes.end()) {
            if (const auto done =
                  sqlca.execute(upsert(d, day_table, u"VALUES "_s + day_rows.join(u", "_s), false), day_values);
                !done)
                return fail(done.error());
            day_rows.clear();
            day_values.clear();
        }
    }
    return ok_status();
}

} // namespace

status add_run_to_rollup(transaction& sqlca,
                         const std::vector<history_row>& rows,
                         const std::vector<bool>& in_maintenance,
                         const QDateTime& at,
                         long long first_rowid)
{
    if (sqlca.sql_dialect() == dialect::tsql)
        return add_run_as_values(sqlca, rows, in_maintenance, at);
    return add_stored_run(sqlca, at, first_rowid);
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

namespace {

// One hour of one site (and one probe, or every probe) as it is made again from its runs, taken in their order.
struct hour_bucket
{
    int every = 1;
    QString probe;
    QDateTime hour;
    long long runs = 0, measured = 0, reachable = 0, behind = 0, maint = 0, lost = 0;
    QDateTime first, last;
    long long lead_len = 0, trail_len = 0, best_len = 0;
    QDateTime lead_end, trail_start, best_start, best_end;
    bool in_order = true;

    // As the upsert of a stored run does it.
    void add(run_kind kind, int lost_echoes, const QDateTime& t)
    {
        const bool down = kind == run_kind::down;
        const bool measured_run = down || kind == run_kind::reachable;
        if (runs > 0 && !(t > last))
            in_order = false;
        if (down && lead_len == runs) {
            ++lead_len;
            lead_end = t;
        }
        if (down) {
            if (trail_len == 0)
                trail_start = t;
            ++trail_len;
            if (trail_len > best_len) {
                best_len = trail_len;
                best_start = trail_start;
                best_end = t;
            }
        } else {
            trail_len = 0;
            trail_start = {};
        }
        first = runs == 0 || t < first ? t : first;
        last = runs == 0 || t > last ? t : last;
        ++runs;
        measured += measured_run ? 1 : 0;
        reachable += kind == run_kind::reachable ? 1 : 0;
        behind += kind == run_kind::behind ? 1 : 0;
        maint += kind == run_kind::maintenance ? 1 : 0;
        lost += measured_run ? lost_echoes : 0;
    }
};

QVariant time_value(const QDateTime& t)
{
    return t.isValid() ? QVariant(zone_free_time_text(t)) : QVariant(QMetaType(QMetaType::QString));
}

// Rows into a table of the rollup in the engine's bulk way, or where it has none (ODBC) through statements of many
// rows each; time_columns are bound in the dialect's way for times.
class rollup_sink
{
public:
    rollup_sink(transaction& sqlca, const QString& table, const QString& columns, std::vector<bool> time_columns)
        : sqlca_(sqlca), table_(table), columns_(columns), times_(std::move(time_columns))
    {
    }

    status open()
    {
        bulk_columns c;
        c.names = columns_.split(u", "_s);
        c.binary.assign(size_t(c.names.size()), false);
        auto w = sqlca_.bulk_insert(table_, c);
        if (!w)
            return fail(w.error());
        writer_ = std::move(w.value());
        return ok_status();
    }

    status add(const QVariantList& row)
    {
        if (writer_) {
            std::vector<QByteArray> texts(size_t(row.size()));
            std::vector<raw_cell> cells(size_t(row.size()));
            for (qsizetype i = 0; i < row.size(); ++i) {
                const QVariant& v = row[i];
                raw_cell& c = cells[size_t(i)];
                if (v.isNull()) {
                    c.type = raw_cell::kind::null;
                } else if (v.metaType().id() == QMetaType::QString) {
                    texts[size_t(i)] = v.toString().toUtf8();
                    c.type = raw_cell::kind::text;
                    c.data = texts[size_t(i)].constData();
                    c.size = texts[size_t(i)].size();
                } else {
                    c.type = raw_cell::kind::integer;
                    c.integer = v.toLongLong();
                }
            }
            return writer_->add(cells.data());
        }
        QStringList marks;
        for (const bool time : times_)
            marks << (time ? inserted_time(sqlca_.sql_dialect()) : u"?"_s);
        rows_ << u"("_s + marks.join(u", "_s) + u")"_s;
        values_ += row;
        return values_.size() + row.size() > 1800 ? flush() : ok_status();
    }

    status finish()
    {
        if (writer_) {
            const status done = writer_->finish();
            writer_.reset();
            return done;
        }
        return flush();
    }

private:
    status flush()
    {
        if (rows_.isEmpty())
            return ok_status();
        const auto done = sqlca_.execute(
          u"INSERT INTO %1 (%2) VALUES %3"_s.arg(table_, columns_, rows_.join(u", "_s)), values_);
        rows_.clear();
        values_.clear();
        return done ? ok_status() : fail(done.error());
    }

    transaction& sqlca_;
    QString table_, columns_;
    std::vector<bool> times_;
    std::unique_ptr<bulk_writer> writer_;
    QStringList rows_;
    QVariantList values_;
};

// A stored run time as a time in no zone: text is read by hand, since a time read in the local zone asks the zone
// database once a row, which a history of millions of rows feels.
QDateTime naive_time(const raw_cell& c)
{
    if (c.type == raw_cell::kind::text && c.size >= 19) {
        const auto n = [&](int at, int len) {
            int v = 0;
            for (int i = at; i < at + len; ++i)
                v = v * 10 + (c.data[i] - '0');
            return v;
        };
        return QDateTime(QDate(n(0, 4), n(5, 2), n(8, 2)), QTime(n(11, 2), n(14, 2), n(17, 2)), Qt::UTC);
    }
    const QDateTime t = server_time_value(c.value());
    return QDateTime(t.date(), t.time(), Qt::UTC);
}

// The rollup of one site's address, made from its runs in their order.
bool cell_null(const raw_cell& c)
{
    return c.type == raw_cell::kind::null || (c.driver_value && c.driver_value->isNull());
}

// A cell's text as bytes, without a copy where the client holds it as text.
QByteArray cell_bytes(const raw_cell& c)
{
    if (c.type == raw_cell::kind::text || c.type == raw_cell::kind::bytes)
        return QByteArray::fromRawData(c.data, qsizetype(c.size));
    return cell_null(c) ? QByteArray() : c.value().toString().toUtf8();
}

long long cell_integer(const raw_cell& c)
{
    if (c.type == raw_cell::kind::integer)
        return c.integer;
    return cell_null(c) ? 0 : c.value().toLongLong();
}

// The hours of one name of the site, for every probe (probe null) or for one probe.
struct hour_series
{
    QByteArray name;
    std::optional<QByteArray> probe;
    std::vector<hour_bucket> hours;
    std::vector<hour_bucket> days; // the same by the day
};

status rebuild_site(transaction& sqlca, const QString& id)
{
    const QByteArray up(status_reachable), partly(status_partly), down(status_unreachable);
    std::vector<hour_series> series;
    std::vector<std::pair<QByteArray, QByteArray>> echo_owners; // name, probe ('' for none)
    std::map<std::tuple<size_t, qint64, long long>, long long> echoes; // owner, day, rtt
    const auto find_series = [&](const QByteArray& name, const std::optional<QByteArray>& probe) -> hour_series& {
        for (hour_series& h : series)
            if (h.probe == probe && h.name == name)
                return h;
        series.push_back({ QByteArray(name.constData(), name.size()),
                           probe ? std::optional(QByteArray(probe->constData(), probe->size())) : std::nullopt,
                           {},
                           {} });
        return series.back();
    };
    const auto find_owner = [&](const QByteArray& name, const QByteArray& probe) {
        for (size_t i = 0; i < echo_owners.size(); ++i)
            if (echo_owners[i].second == probe && echo_owners[i].first == name)
                return i;
        echo_owners.emplace_back(QByteArray(name.constData(), name.size()), QByteArray(probe.constData(), probe.size()));
        return echo_owners.size() - 1;
    };
    const auto read = sqlca.read_cells(
      u"SELECT id_name, probe, run_time, rtt1, rtt2, rtt3, rtt4, status, behind_parent, in_maintenance FROM "
      u"help_meshwork_history WHERE id = ? AND id_name IS NOT NULL ORDER BY run_time"_s,
      { id },
      10,
      [&](const raw_cell* c) {
          const QByteArray name = cell_bytes(c[0]);
          const bool has_probe = !cell_null(c[1]);
          const QByteArray probe = has_probe ? cell_bytes(c[1]) : QByteArray();
          const QDateTime t = naive_time(c[2]);
          const QByteArray status = cell_bytes(c[7]);
          const run_kind kind = cell_integer(c[9]) != 0              ? run_kind::maintenance
                                : cell_integer(c[8]) != 0            ? run_kind::behind
                                : status == up || status == partly ? run_kind::reachable
                                : status == down                   ? run_kind::down
                                                                   : run_kind::untested;
          const bool measured = kind == run_kind::reachable || kind == run_kind::down;
          int lost = 0;
          const qint64 day = t.date().toJulianDay();
          size_t owner = 0;
          for (int e = 3; e <= 6; ++e) {
              if (cell_null(c[e])) {
                  ++lost;
              } else if (measured) {
                  if (lost + 3 == e) // the first echo that came back: its owner is looked up once a row
                      owner = find_owner(name, probe);
                  ++echoes[{ owner, day, cell_integer(c[e]) }];
              }
          }
          const QDateTime hour = hour_of(t);
          for (const bool every : { false, true }) {
              if (!every && !has_probe)
                  continue;
              hour_series& h = find_series(name, every ? std::nullopt : std::optional(probe));
              for (const auto& [list, start] : { std::pair(&h.hours, hour), std::pair(&h.days, day_of(t)) }) {
                  if (list->empty() || list->back().hour != start) {
                      list->emplace_back();
                      list->back().every = every ? 1 : 0;
                      list->back().probe = every ? QString(u""_s) : QString::fromUtf8(probe);
                      list->back().hour = start;
                  }
                  list->back().add(kind, lost, t);
              }
          }
      });
    if (!read)
        return fail(read.error());
    for (const bool by_day : { false, true }) {
        rollup_sink bucket_rows(sqlca,
                                by_day ? day_bucket_table : hour_table,
                                hour_columns(),
                                { false, false, false, false, true,  true,  false, false, false, false, false,
                                  false, true,  true,  false, true,  false, true,  false, true,  true,  false });
        if (const status s = bucket_rows.open(); !s)
            return s;
        for (const hour_series& h : series)
            for (const hour_bucket& b : by_day ? h.days : h.hours)
                if (const status s = bucket_rows.add({ id,
                                                       QString::fromUtf8(h.name),
                                                       b.every,
                                                       b.probe,
                                                       time_value(b.hour),
                                                       time_value(by_day ? b.hour.addDays(1) : b.hour.addSecs(3600)),
                                                       b.runs,
                                                       b.measured,
                                                       b.reachable,
                                                       b.behind,
                                                       b.maint,
                                                       b.lost,
                                                       time_value(b.first),
                                                       time_value(b.last),
                                                       b.lead_len,
                                                       time_value(b.lead_end),
                                                       b.trail_len,
                                                       time_value(b.trail_start),
                                                       b.best_len,
                                                       time_value(b.best_start),
                                                       time_value(b.best_end),
                                                       b.in_order ? 1 : 0 });
                    !s)
                    return s;
        if (const status s = bucket_rows.finish(); !s)
            return s;
    }
    rollup_sink day_rows(sqlca, day_table, day_columns, { false, false, false, true, false, false });
    if (const status s = day_rows.open(); !s)
        return s;
    for (const auto& [key, n] : echoes) {
        const auto& [owner, day, rtt] = key;
        const QDateTime start(QDate::fromJulianDay(day), QTime(0, 0), Qt::UTC);
        if (const status s = day_rows.add({ id,
                                            QString::fromUtf8(echo_owners[owner].first),
                                            QString::fromUtf8(echo_owners[owner].second),
                                            time_value(start),
                                            rtt,
                                            n });
            !s)
            return s;
    }
    return day_rows.finish();
}

} // namespace

status rebuild_history_rollup(transaction& sqlca)
{
    for (const QString& table : { hour_table, day_bucket_table, day_table })
        if (const auto done = sqlca.execute(u"DELETE FROM "_s + table); !done)
            return fail(done.error());
    // Site by site through the history's index, each site's runs in their order: no sort of the whole history, and
    // no more held at once than one site's hours and days.
    const auto ids = sqlca.select(u"SELECT DISTINCT id FROM help_meshwork_history"_s);
    if (!ids)
        return fail(ids.error());
    for (const row_values& v : *ids)
        if (const status s = rebuild_site(sqlca, v.at(0).toString()); !s)
            return s;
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
    const QString cut_runs =
      u"SELECT h.id AS id, h.id_name AS id_name, COALESCE(h.probe, '') AS probe, h.rtt1 AS rtt1, h.rtt2 AS rtt2, "
      u"h.rtt3 AS rtt3, h.rtt4 AS rtt4, CASE WHEN h.in_maintenance = 0 AND h.behind_parent = 0 AND h.status IN (?, ?, "
      u"?) THEN 'u' ELSE 'x' END AS k FROM help_meshwork_history h WHERE h.run_time >= %1 AND h.run_time < %1 AND "
      u"h.id_name IS NOT NULL"_s.arg(at);
    const QString echoes = u"SELECT id, id_name, probe, v, COUNT(*) AS c FROM (SELECT r.id AS id, r.id_name AS id_name, "
                           u"r.probe AS probe, "_s +
                           four_echoes_sql(u"(%1)"_s.arg(cut_runs)) +
                           u" WHERE r.k = 'u') x WHERE v IS NOT NULL GROUP BY id, id_name, probe, v"_s;
    const QString matches = u"%1.id = x.id AND %1.id_name = x.id_name AND %1.probe = x.probe AND %1.rtt = x.v AND "
                            u"%1.day_start = %2"_s;
    const QString subtract =
      d == dialect::tsql
        ? u"UPDATE d SET echoes = d.echoes - x.c FROM %1 d JOIN (%2) x ON %3"_s.arg(
            day_table, echoes, matches.arg(u"d"_s, at))
        : u"UPDATE %1 SET echoes = echoes - x.c FROM (%2) x WHERE %3"_s.arg(day_table, echoes, matches.arg(day_table, at));
    return {
        { u"DELETE FROM %1 WHERE span_start < %2"_s.arg(hour_table, at), u"help_meshwork_hour_start"_s },
        // The hour and the day the cut falls in keep their later runs: they are read from them until pruned whole.
        { u"UPDATE %1 SET in_order = 0 WHERE span_start = %2 AND in_order = 1"_s.arg(hour_table, at),
          u"help_meshwork_hour_start"_s },
        { u"DELETE FROM %1 WHERE span_start < %2"_s.arg(day_bucket_table, at), u"help_meshwork_day_start"_s },
        { u"UPDATE %1 SET in_order = 0 WHERE span_start = %2 AND in_order = 1"_s.arg(day_bucket_table, at),
          u"help_meshwork_day_start"_s },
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
        { day },
        { day },
        run_kind_values() + QVariantList{ day, at, day },
        { day },
        { at },
    };
    for (size_t i = 0; i < steps.size(); ++i)
        if (const auto done = sqlca.execute(steps[i].sql, values[i]); !done)
            return fail(done.error());
    return ok_status();
}

} // namespace zr
