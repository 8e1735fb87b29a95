/*
 * Builds the SQL, for three dialects, that keeps hourly and daily counts and a daily histogram of
 * round trips in step with the run history. A stored run is added by upserts that merge one-run
 * rows into the existing ones; a part of the history can also be cleared, read again and inserted
 * anew, and pruning takes old runs out of both sides. The functions only return texts with their
 * values. Placeholders are bound by position, so each value list has to follow the order in which
 * the question marks appear in the finished text.
 */
#include "network/logic/rollup_statements.h"

#include "network/logic/history_rollup.h"

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// Mind the names: day_bucket_table holds the daily counts and streaks in the same columns as
// hour_table, while day_table is the histogram, one row per site, probe, day and round trip.
const QString hour_table = u"help_meshwork_hour"_s;
const QString day_bucket_table = u"help_meshwork_day"_s;
const QString day_table = u"help_meshwork_day_rtt"_s;

// Joins two row names on all keys: w, t and the keys id, probe give "w.id = t.id AND w.probe =
// t.probe". A NULL key equals nothing in SQL, so such rows would not be joined.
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

// The enum's value is itself the letter. The statements below write 'u', 'd', 'b' and 'm' out in
// their texts, so a changed value in run_kind has to be changed there too.
QString kind_letter(run_kind k)
{
    return u"'%1'"_s.arg(QChar::fromLatin1(char(k)));
}

QString marks(qsizetype n)
{
    QStringList m;
    for (qsizetype i = 0; i < n; ++i)
        m << u"?"_s;
    return m.join(u", "_s);
}

// Keeps the clock reading and only relabels it as UTC, without converting: 08:30 in a zone eight
// hours ahead stays 08:30. Rounding to the hour or day then has no daylight saving change to trip
// over.
QDateTime zone_free(const QDateTime& t)
{
    return QDateTime(t.date(), t.time(), Qt::UTC);
}

} // namespace

// An expression giving the kind letter of a history row that must be named h. The order of the
// branches decides: maintenance comes before being behind a parent, and both before the measured
// status; a status not in the table counts as untested. Its question marks take the values of
// run_kind_values.
QString run_kind_sql()
{
    QString sql = u"CASE WHEN h.in_maintenance <> 0 THEN %1 WHEN h.behind_parent <> 0 THEN %2"_s.arg(
      kind_letter(run_kind::maintenance), kind_letter(run_kind::behind));
    // The statuses of one kind that follow each other in the table are asked for together.
    const auto statuses = measured_statuses();
    // Each pass takes one stretch of equal kinds: with kinds u, u, d the first pass ends at 2 and
    // writes IN (?, ?), the second writes a plain = ?. The inner loop moves end on at least once,
    // so the outer one cannot stand still.
    for (size_t i = 0; i < statuses.size();) {
        size_t end = i;
        while (end < statuses.size() && statuses[end].kind == statuses[i].kind)
            ++end;
        const qsizetype n = qsizetype(end - i);
        sql += n == 1 ? u" WHEN h.status = ? THEN %1"_s.arg(kind_letter(statuses[i].kind))
                      : u" WHEN h.status IN (%1) THEN %2"_s.arg(marks(n), kind_letter(statuses[i].kind));
        i = end;
    }
    return sql + u" ELSE %1 END"_s.arg(kind_letter(run_kind::untested));
}

// One value per status in table order. Grouping in run_kind_sql joins only neighbours and so keeps
// that order, which is why this flat list fits its question marks.
QVariantList run_kind_values()
{
    QVariantList values;
    for (const measured_status& s : measured_statuses())
        values << QString::fromUtf8(s.status.data(), qsizetype(s.status.size()));
    return values;
}

// A lost echo is a NULL round trip, so round trips of 12, NULL, 9 and NULL give 2. The column
// names carry no row name; a caller that needs one puts it in by replacing "rtt".
QString lost_echoes_sql()
{
    QString sum;
    for (int i = 1; i <= 4; ++i)
        sum += (i > 1 ? u" + "_s : QString()) + u"CASE WHEN rtt%1 IS NULL THEN 1 ELSE 0 END"_s.arg(i);
    return sum;
}

// Turns each run into four rows, one per echo, by crossing it with the numbers 1 to 4. The text
// begins inside a SELECT list and ends after FROM, so the caller writes the leading columns before
// it and may add a WHERE after it. Lost echoes come out as rows with a NULL v, which the callers
// filter.
QString four_echoes_sql(const QString& runs)
{
    return u"CASE e.n WHEN 1 THEN %1.rtt1 WHEN 2 THEN %1.rtt2 WHEN 3 THEN %1.rtt3 ELSE %1.rtt4 END AS v FROM %2 %1 "
           u"CROSS JOIN (SELECT 1 AS n UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4) e"_s.arg(u"r"_s, runs);
}

// The order is relied on by position: hour_columns puts the keys and the span before these and
// in_order after them, and the SELECT and VALUES rows below are laid out the same way. The lead
// streak opens a bucket, the trail streak closes it, and the best is its longest.
QString bucket_columns()
{
    return u"runs, measured, reachable, behind, maint, lost, first_time, last_time, lead_len, lead_end, trail_len, "
           u"trail_start, best_len, best_start, best_end"_s;
}

// Continues a WITH list, hence the leading comma; source has to offer the keys, run_time, rtt1 to
// rtt4 and the kind letter k. The result is rb, one row per key. For the runs d, d, u, d the
// islands are 0, 0, 1, 1 and breaks is 1, so the lead streak has 2 runs, the trail streak 1 and
// the best 2. When all runs are d, breaks is 0 and the lead and the trail are the same streak.
QString bucket_ctes(const QString& source, const QStringList& keys)
{
    const QString k = keys.join(u", "_s);
    // 1 for every run that ends a streak, so its running sum numbers the islands. The sums below
    // spell out ROWS because the default frame would count runs of the same time together. A
    // bucket without a "不通" run has no row in rw, which is why rb uses a LEFT JOIN and COALESCE.
    const QString other = u"CASE WHEN k = 'd' THEN 0 ELSE 1 END"_s;
    // A run's island is the number of runs that are not "不通" up to it: the "不通" runs of one streak share it, the
    // streak at the bucket's start has 0 and the one at its end the bucket's count of other runs (breaks). Both
    // windows take the one order, so the runs are sorted once.
    return u", rs AS (SELECT %1, run_time, rtt1, rtt2, rtt3, rtt4, k, SUM(%3) OVER (PARTITION BY %1 ORDER BY run_time "
           u"ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) AS island, SUM(%3) OVER (PARTITION BY %1 ORDER BY "
           u"run_time ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING) AS breaks FROM %2)"_s.arg(
             k, source, other) +
           u", rt AS (SELECT %1, COUNT(*) AS runs, SUM(CASE WHEN k IN ('u', 'd') THEN 1 ELSE 0 END) AS measured, "
           u"SUM(CASE WHEN k = 'u' THEN 1 ELSE 0 END) AS reachable, SUM(CASE WHEN k = 'b' THEN 1 ELSE 0 END) AS "
           u"behind, "
           u"SUM(CASE WHEN k = 'm' THEN 1 ELSE 0 END) AS maint, SUM(CASE WHEN k IN ('u', 'd') THEN %2 ELSE 0 END) AS "
           u"lost, MIN(run_time) AS first_time, MAX(run_time) AS last_time, SUM(CASE WHEN k = 'd' AND island = 0 THEN "
           u"1 "
           u"ELSE 0 END) AS lead_len, MAX(CASE WHEN k = 'd' AND island = 0 THEN run_time END) AS lead_end, SUM(CASE "
           u"WHEN k = 'd' AND island = breaks THEN 1 ELSE 0 END) AS trail_len, MIN(CASE WHEN k = 'd' AND island = "
           u"breaks THEN run_time END) AS trail_start FROM rs GROUP BY %1)"_s.arg(k, lost_echoes_sql()) +
           u", ri AS (SELECT %1, COUNT(*) AS len, MIN(run_time) AS s, MAX(run_time) AS e FROM rs WHERE k = 'd' GROUP "
           u"BY %1, island)"_s.arg(k) +
           // Of the longest streaks the earliest: it has the least start and the least end alike.
           u", rm AS (SELECT %1, len, s, e, MAX(len) OVER (PARTITION BY %1) AS top FROM ri)"_s.arg(k) +
           u", rw AS (SELECT %1, MAX(len) AS best_len, MIN(s) AS best_start, MIN(e) AS best_end FROM rm WHERE len = "
           u"top "
           u"GROUP BY %1)"_s.arg(k) +
           u", rb AS (SELECT %1, t.runs, t.measured, t.reachable, t.behind, t.maint, t.lost, t.first_time, "
           u"t.last_time, "
           u"t.lead_len, t.lead_end, t.trail_len, t.trail_start, COALESCE(w.best_len, 0) AS best_len, w.best_start, "
           u"w.best_end FROM rt t LEFT JOIN rw w ON %2)"_s.arg(prefixed(u"t."_s, keys),
                                                               equal_keys(u"w"_s, u"t"_s, keys));
}

QString rollup_table_name(rollup_table t)
{
    switch (t) {
        case rollup_table::hours:
            return hour_table;
        case rollup_table::days:
            return day_bucket_table;
        case rollup_table::day_rtt:
            return day_table;
    }
    return {};
}

namespace {

// The columns that make a row of the hourly and daily tables unique. A row with every_probe 1
// counts the runs of all probes under the empty probe name; one with 0 belongs to a single probe.
const QStringList hour_key{ u"id"_s, u"id_name"_s, u"every_probe"_s, u"probe"_s, u"span_start"_s };
const QStringList day_columns{ u"id"_s, u"id_name"_s, u"probe"_s, u"day_start"_s, u"rtt"_s, u"echoes"_s };
// All of day_columns except echoes, the one column an upsert changes.
const QStringList day_key{ u"id"_s, u"id_name"_s, u"day_start"_s, u"probe"_s, u"rtt"_s };

// 22 columns: six for the key and the span, fifteen from bucket_columns, and in_order. Split on
// comma and space, so the separator in bucket_columns has to stay exactly that.
QStringList hour_columns()
{
    return (u"id, id_name, every_probe, probe, span_start, span_end, "_s + bucket_columns() + u", in_order"_s)
      .split(u", "_s);
}

// How a row of the rollup takes in the runs of one run (the new row): the counts add up; the streaks follow the runs
// only while they come in order, which in_order keeps. A "不通" run is a new row whose lead_len is 1. Every
// right-hand side reads the row as it was.
QStringList hour_sets(dialect d, const QString& table)
{
    const auto [old_row, new_row] = upsert_row_names(d, table);
    const QString down = new_row + u"lead_len = 1"_s;
    // Strictly longer, so that of two equally long streaks the earlier one stays the best, as in
    // bucket_ctes. With a trail of 2 and a best of 2, one more "不通" run makes 3; with a trail of 1
    // and a best of 2 nothing changes.
    const QString grows = u"%1 AND %2trail_len + 1 > %2best_len"_s.arg(down, old_row);
    // A trail of 0 means that the new run opens a streak and gives its start; otherwise the streak
    // goes on from where it began.
    const QString streak_start =
      u"CASE WHEN %1trail_len = 0 THEN %2first_time ELSE %1trail_start END"_s.arg(old_row, new_row);
    QStringList sets;
    for (const char* c : { "runs", "measured", "reachable", "behind", "maint", "lost" })
        sets << u"%1 = %2%1 + %3%1"_s.arg(QString::fromLatin1(c), old_row, new_row);
    // The lead streak grows only while it still covers all runs of the row. Take a row of 3 runs,
    // all "不通": a reachable run leaves the lead at 3 and sets the trail to 0; a "不通" run after it
    // finds lead 3 but runs 4, so only the trail grows, to 1. in_order needs a strictly later run,
    // and once 0 an upsert does not bring it back.
    sets << u"first_time = CASE WHEN %2first_time < %1first_time THEN %2first_time ELSE %1first_time END"_s.arg(old_row,
                                                                                                                new_row)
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

// Serves the hourly and the daily table alike. The source, a SELECT or a VALUES list, must give
// its columns in the order of hour_columns and no key twice.
QString hours_upsert(dialect d, const QString& table, const QString& source)
{
    return upsert(d, table, hour_columns(), hour_key, source, hour_sets(d, table));
}

// Adds the new count to the stored one: 5 echoes of 12 ms already there and 2 more make 7.
QString echoes_upsert(dialect d, const QString& source)
{
    const auto [old_row, new_row] = upsert_row_names(d, day_table);
    return upsert(
      d, day_table, day_columns, day_key, source, { u"echoes = %1echoes + %2echoes"_s.arg(old_row, new_row) });
}

// The rows of the run just stored in the open transaction, found again by what only they have: on SQLite their rowids
// from the first one on (the transaction has held the write lock since it stored that row; NOT INDEXED keeps SQLite
// from walking an index of the whole history for the order of the rows), on PostgreSQL the run's time and the
// transaction's own id. Its values: the first rowid, or the run's time.
QString stored_run_filter(dialect d)
{
    if (d == dialect::sqlite)
        return u"h.rowid >= ?"_s;
    // txid_current is a 64-bit number with the wraparound epoch in its upper half, while xmin has
    // only the lower 32 bits; the remainder by 2^32 makes them comparable. A row stored under a
    // savepoint carries the subtransaction's id instead and would not be found.
    return u"h.run_time = CAST(? AS timestamp(0)) AND h.xmin::text = (txid_current() % 4294967296)::text"_s;
}

} // namespace

// Three upserts that add the run just stored to the hourly, the daily and the histogram table.
// They find its rows through the open transaction, so they have to run inside it, after the rows
// are stored. Transact-SQL gets no statements.
std::optional<std::vector<bound_sql>> stored_run_rollup_statements(dialect d,
                                                                   const QDateTime& at,
                                                                   long long first_rowid)
{
    if (d == dialect::tsql)
        return std::nullopt;
    const QString t = bound_time(d);
    // The one value for stored_run_filter's question mark, bound last in each statement because
    // the filter stands at the end of the run subquery.
    const QVariant marker = d == dialect::sqlite ? QVariant(first_rowid) : QVariant(zone_free_time_text(at));
    // A site met twice in one run (two rows of one address and name) adds both at once, its streaks then read from
    // its runs: one statement may not change a row of the rollup twice.
    const QString run_rows =
      u"(SELECT h.id AS id, h.id_name AS id_name, h.probe AS probe, h.run_time AS run_time, "
      u"h.rtt1 AS rtt1, h.rtt2 AS rtt2, h.rtt3 AS rtt3, h.rtt4 AS rtt4, "_s +
      run_kind_sql() +
      u" AS k FROM help_meshwork_history h%1 WHERE "_s.arg(d == dialect::sqlite ? u" NOT INDEXED"_s : QString()) +
      stored_run_filter(d) + u" AND h.id_name IS NOT NULL)"_s;
    // 1 only for a group of exactly one run, and that one "不通". A group of two gets 0 and a NULL
    // time, and its in_order of 0 marks the row's streaks as not to be relied on.
    const QString one_down = u"CASE WHEN COUNT(*) = 1 THEN SUM(CASE WHEN r.k = 'd' THEN 1 ELSE 0 END) ELSE 0 END"_s;
    const QString down_at = u"CASE WHEN %1 = 1 THEN MAX(r.run_time) END"_s.arg(one_down);
    // The cross join with every_probe doubles each run: one of probe A is counted once under the
    // empty name for all probes and once under A. A run without a probe name counts only in the
    // first, as the WHERE drops the second.
    const QString probe = u"CASE WHEN s.every_probe = 1 THEN '' ELSE r.probe END"_s;
    // The three pairs of count and time are the lead, trail and best streaks, which are the same
    // for a single run. The ORDER BY gives stores that touch the same rows one common order, so
    // that on PostgreSQL they wait for each other's row locks in turn instead of deadlocking.
    const QString hours =
      u"SELECT r.id, r.id_name, s.every_probe, %1, %2, %2, COUNT(*), SUM(CASE WHEN r.k IN ('u', 'd') THEN 1 ELSE 0 "
      u"END), SUM(CASE WHEN r.k = 'u' THEN 1 ELSE 0 END), SUM(CASE WHEN r.k = 'b' THEN 1 ELSE 0 END), SUM(CASE WHEN "
      u"r.k = 'm' THEN 1 ELSE 0 END), SUM(CASE WHEN r.k IN ('u', 'd') THEN %3 ELSE 0 END), MIN(r.run_time), "
      u"MAX(r.run_time), %4, %5, %4, %5, %4, %5, %5, CASE WHEN COUNT(*) = 1 THEN 1 ELSE 0 END FROM %6 r CROSS JOIN "
      u"(SELECT 1 AS every_probe UNION ALL SELECT 0) s WHERE s.every_probe = 1 OR r.probe IS NOT NULL GROUP BY r.id, "
      u"r.id_name, s.every_probe, %1 ORDER BY r.id, r.id_name, s.every_probe"_s.arg(
        probe, t, lost_echoes_sql().replace(u"rtt"_s, u"r.rtt"_s), one_down, down_at, run_rows);
    // In the order of the question marks: the span's start and end in the SELECT list, the
    // statuses inside the run subquery, then the filter's marker.
    const auto bucket_values = [&](const QDateTime& start, const QDateTime& end) {
        return QVariantList{ zone_free_time_text(start), zone_free_time_text(end) } + run_kind_values() +
               QVariantList{ marker };
    };
    // Only measured runs give echoes, and a missing probe name becomes the empty text, since the
    // histogram's key is matched by equality. Round trips of 12, 12, 15 and NULL end as 12 counted
    // twice and 15 once.
    const QString echoes = u"SELECT r.id AS id, r.id_name AS id_name, COALESCE(r.probe, '') AS probe, "_s +
                           four_echoes_sql(run_rows) + u" WHERE r.k IN ('u', 'd')"_s;
    const QString days = u"SELECT x.id, x.id_name, x.probe, %1, x.v, COUNT(*) FROM (%2) x WHERE x.v IS NOT NULL GROUP "
                         u"BY x.id, x.id_name, x.probe, x.v ORDER BY x.id, x.id_name, x.probe, x.v"_s.arg(t, echoes);
    const QVariantList day_values =
      QVariantList{ zone_free_time_text(day_of(at)) } + run_kind_values() + QVariantList{ marker };
    // The hourly and daily statements share one SELECT and differ only in the table and the span
    // bound to it: a run at 14:20 goes to the hour from 14:00 to 15:00 and to its whole day.
    return std::vector<bound_sql>{
        { hours_upsert(d, hour_table, hours), bucket_values(hour_of(at), hour_of(at).addSecs(3600)) },
        { hours_upsert(d, day_bucket_table, hours), bucket_values(day_of(at), day_of(at).addDays(1)) },
        { echoes_upsert(d, days), day_values }
    };
}

// The same merge as for a stored run, but from rows worked out by the caller, each standing for
// one run in one bucket. The list must not be empty, as VALUES needs a row, and must not hold two
// rows of one key, which a single upsert cannot merge.
bound_sql run_rows_upsert(dialect d, rollup_table table, const std::vector<run_bucket_row>& rows)
{
    const QString t = inserted_time(d);
    // Follows hour_columns: 22 places, of which runs and in_order are a literal 1, so 20 values
    // are bound per row below. A change to the columns has to change this text and the values
    // together.
    const QString row = u"(?, ?, ?, ?, %1, %1, 1, ?, ?, ?, ?, ?, %1, %1, ?, %1, ?, %1, ?, %1, %1, 1)"_s.arg(t);
    QStringList source;
    QVariantList values;
    for (const run_bucket_row& r : rows) {
        const bool measured = measured_kind(r.kind);
        const bool down = r.kind == run_kind::down;
        const QString when = zone_free_time_text(r.run_time);
        // A null that still has the text type, so that the driver binds a typed NULL where a run
        // has no streak.
        const QVariant down_at = down ? QVariant(when) : QVariant(QMetaType(QMetaType::QString));
        source << row;
        // Lost echoes count only for measured runs; a run in maintenance or behind its parent adds
        // 0, however many replies are missing. The streak values repeat for lead, trail and best,
        // as one run is all three.
        values << r.id << r.id_name << (r.every_probe ? 1 : 0) << r.probe << zone_free_time_text(r.span_start)
               << zone_free_time_text(r.span_end) << (measured ? 1 : 0) << (r.kind == run_kind::reachable ? 1 : 0)
               << (r.kind == run_kind::behind ? 1 : 0) << (r.kind == run_kind::maintenance ? 1 : 0)
               << (measured ? r.lost : 0) << when << when << (down ? 1 : 0) << down_at << (down ? 1 : 0) << down_at
               << (down ? 1 : 0) << down_at << down_at;
    }
    return { hours_upsert(d, rollup_table_name(table), u"VALUES "_s + source.join(u", "_s)), values };
}

// Here too the list needs at least one row, and each site, probe, day and round trip may come only
// once, with its echoes already summed.
bound_sql echo_rows_upsert(dialect d, const std::vector<echo_count_row>& rows)
{
    const QString row = u"(?, ?, ?, %1, ?, ?)"_s.arg(inserted_time(d));
    QStringList source;
    QVariantList values;
    for (const echo_count_row& r : rows) {
        source << row;
        values << r.id << r.id_name << r.probe << zone_free_time_text(r.day) << r.rtt << r.echoes;
    }
    return { echoes_upsert(d, u"VALUES "_s + source.join(u", "_s)), values };
}

// Gives 1 or 0 from the database's catalogue instead of trying the table: a SELECT from a table
// that does not exist would fail, and on PostgreSQL that would spoil the open transaction as well.
bound_sql rollup_state_known(dialect d)
{
    switch (d) {
        case dialect::sqlite:
            return {
                u"SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'help_meshwork_rollup_state'"_s, {}
            };
        case dialect::postgresql:
            return { u"SELECT CASE WHEN to_regclass('help_meshwork_rollup_state') IS NULL THEN 0 ELSE 1 END"_s, {} };
        case dialect::tsql:
            return { u"SELECT CASE WHEN OBJECT_ID('help_meshwork_rollup_state', 'U') IS NULL THEN 0 ELSE 1 END"_s, {} };
    }
    return {};
}

bound_sql rollup_state_row(dialect)
{
    return { u"SELECT made, made_before FROM help_meshwork_rollup_state WHERE id = 1"_s, {} };
}

// store and make share one name so that their shared and exclusive modes meet; prune has its own
// and so does not wait for either.
QString rollup_lock_resource(rollup_lock kind)
{
    return kind == rollup_lock::prune ? u"help_meshwork_prune"_s : u"help_meshwork_rollup"_s;
}

// Stores hold the lock shared and go side by side; make takes it exclusively, so it waits for the
// stores under way and holds back new ones. prune does not wait at all and answers 1 or 0, so its
// caller has to read the result. The locks belong to the transaction and end with it. SQLite, with
// its single writer, gets an empty text.
QString rollup_lock_statement(dialect d, rollup_lock kind)
{
    switch (d) {
        case dialect::sqlite:
            return {};
        case dialect::postgresql: {
            // Two hashes, of the schema and of the bound name, so that equal tables in different
            // schemas do not block each other. Should two names hash alike, the cost is only a
            // needless wait or a skipped prune.
            const QString key = u"(hashtext(current_schema()), hashtext(?))"_s;
            switch (kind) {
                case rollup_lock::store:
                    return u"SELECT pg_advisory_xact_lock_shared"_s + key;
                case rollup_lock::make:
                    return u"SELECT pg_advisory_xact_lock"_s + key;
                case rollup_lock::prune:
                    return u"SELECT CASE WHEN pg_try_advisory_xact_lock%1 THEN 1 ELSE 0 END"_s.arg(key);
            }
            break;
        }
        case dialect::tsql:
            switch (kind) {
                case rollup_lock::store:
                    return u"EXEC sp_getapplock @Resource = ?, @LockMode = 'Shared', @LockOwner = 'Transaction'"_s;
                case rollup_lock::make:
                    return u"EXEC sp_getapplock @Resource = ?, @LockMode = 'Exclusive', @LockOwner = 'Transaction'"_s;
                case rollup_lock::prune:
                    // With a timeout of 0 the call returns a negative number at once when another
                    // holds the lock; 0 and above mean granted. NOCOUNT keeps row counts from
                    // coming before the one result.
                    return u"SET NOCOUNT ON; DECLARE @granted int; EXEC @granted = sp_getapplock @Resource = ?, "
                           u"@LockMode = 'Exclusive', @LockOwner = 'Transaction', @LockTimeout = 0; SELECT CASE WHEN "
                           u"@granted >= 0 THEN 1 ELSE 0 END"_s;
            }
            break;
    }
    return {};
}

// PostgreSQL plans by gathered statistics, which tables filled a moment ago may not have yet.
std::optional<bound_sql> rollup_statistics_sql(dialect d)
{
    if (d != dialect::postgresql)
        return std::nullopt;
    return bound_sql{ u"ANALYZE help_meshwork_hour, help_meshwork_day, help_meshwork_day_rtt"_s, {} };
}

std::optional<bound_sql> rollup_lock_sql(dialect d, rollup_lock kind)
{
    // An empty text means the dialect needs no lock, and the caller gets nothing to run; otherwise
    // the lock's name is the only value.
    const QString text = rollup_lock_statement(d, kind);
    if (text.isEmpty())
        return std::nullopt;
    return bound_sql{ text, { rollup_lock_resource(kind) } };
}

namespace {

// " AND column >= ? AND column < ?" for the part's ends that are given, with their values.
QString part_condition(dialect d, const QString& column, const rollup_part& p, typed_binds& binds)
{
    // The start is included and the end is not, so neighbouring parts can share a bound without
    // taking a run twice. Each value is added along with its question mark, which keeps both in
    // one order. A part with neither end adds nothing, and the callers' WHERE 1 = 1 then takes the
    // whole table.
    QString sql;
    if (p.from) {
        sql += u" AND %1 >= %2"_s.arg(column, bound_time(d));
        binds.text(*p.from);
    }
    if (p.to) {
        sql += u" AND %1 < %2"_s.arg(column, bound_time(d));
        binds.text(*p.to);
    }
    return sql;
}

// A run's time as text of one form, whatever the dialect keeps.
QString run_time_text(dialect d)
{
    return d == dialect::postgresql ? u"to_char(run_time, 'YYYY-MM-DD HH24:MI:SS')"_s
           : d == dialect::tsql     ? u"CONVERT(varchar(19), run_time, 120)"_s
                                    : u"run_time"_s;
}

// These columns need the dialect's form for a time instead of a bare question mark. A new time
// column in any rollup table has to be added here, or rollup_rows_insert binds it as plain text.
bool is_time_column(const QString& column)
{
    static const QStringList times{ u"span_start"_s,  u"span_end"_s,   u"first_time"_s, u"last_time"_s, u"lead_end"_s,
                                    u"trail_start"_s, u"best_start"_s, u"best_end"_s,   u"day_start"_s };
    return times.contains(column);
}

} // namespace

bound_sql history_run_count(dialect)
{
    return { u"SELECT COUNT(*) FROM help_meshwork_history"_s, {} };
}

// The part's runs in order of time across all sites, with the status and both flags as stored, so
// that the reader decides each run's kind itself.
typed_sql part_runs(dialect d, const rollup_part& p)
{
    typed_sql out;
    const QString condition = part_condition(d, u"run_time"_s, p, out.binds);
    out.sql = u"SELECT id, id_name, probe, %1, rtt1, rtt2, rtt3, rtt4, status, behind_parent, in_maintenance FROM "
              u"help_meshwork_history WHERE 1 = 1%2 ORDER BY run_time"_s.arg(run_time_text(d), condition);
    return out;
}

// The time of the run that lies the given number of rows after the first one from the start: 0
// gives that first run, and a count past the end gives no row. This lets a caller find where a
// part of so many runs ends.
typed_sql later_run(dialect d, const std::optional<QString>& from, long long rows)
{
    typed_sql out;
    const QString condition = part_condition(d, u"run_time"_s, { from, std::nullopt }, out.binds);
    if (d == dialect::tsql)
        out.sql = u"SELECT %1 FROM help_meshwork_history WHERE 1 = 1%2 ORDER BY run_time OFFSET %3 ROWS FETCH NEXT 1 "
                  u"ROWS ONLY"_s.arg(run_time_text(d), condition)
                    .arg(rows);
    else
        out.sql = u"SELECT %1 FROM help_meshwork_history WHERE 1 = 1%2 ORDER BY run_time LIMIT 1 OFFSET %3"_s
                    .arg(run_time_text(d), condition)
                    .arg(rows);
    return out;
}

// Deletes the buckets that start within the part. Its ends should therefore fall on day
// boundaries: for a part from 12:00, the day's row, which starts at 00:00, would stay. The
// condition is built anew for each table, as the column differs and each statement needs its own
// values.
std::vector<bound_sql> clear_rollup_part(dialect d, const rollup_part& p)
{
    std::vector<bound_sql> out;
    for (const auto& [table, column] : { std::pair(hour_table, u"span_start"_s),
                                         std::pair(day_bucket_table, u"span_start"_s),
                                         std::pair(day_table, u"day_start"_s) }) {
        typed_binds binds;
        const QString condition = part_condition(d, column, p, binds);
        out.push_back({ u"DELETE FROM %1 WHERE 1 = 1%2"_s.arg(table, condition), binds.values });
    }
    return out;
}

QStringList rollup_table_columns(rollup_table t)
{
    return t == rollup_table::day_rtt ? day_columns : hour_columns();
}

// The values are one flat list, row after row, whose length must be a multiple of the column count
// and not 0: 12 values for the histogram's 6 columns make two rows. Unlike the upserts this does
// not add to a row already there, so the part is cleared first.
bound_sql rollup_rows_insert(dialect d, rollup_table t, const QVariantList& values)
{
    const QStringList columns = rollup_table_columns(t);
    QStringList marks;
    for (const QString& c : columns)
        marks << (is_time_column(c) ? inserted_time(d) : u"?"_s);
    const QString row = u"("_s + marks.join(u", "_s) + u")"_s;
    QStringList rows;
    for (qsizetype i = 0; i < values.size(); i += columns.size())
        rows << row;
    return { u"INSERT INTO %1 (%2) VALUES %3"_s.arg(rollup_table_name(t), columns.join(u", "_s), rows.join(u", "_s)),
             values };
}

std::vector<bound_sql> rollup_state_record(dialect d, bool made, const std::optional<QString>& made_before)
{
    // The table keeps a single row, id 1. Both statements belong in one transaction, in this
    // order; otherwise a reader could come between them and find no state at all.
    return { { u"DELETE FROM help_meshwork_rollup_state"_s, {} },
             { u"INSERT INTO help_meshwork_rollup_state (id, made, made_before) VALUES (1, ?, %1)"_s.arg(bound_time(d)),
               { made ? 1 : 0, made_before ? QVariant(*made_before) : QVariant(QMetaType(QMetaType::QString)) } } };
}

std::optional<bound_sql> commit_without_waiting_sql(dialect d)
{
    if (d != dialect::postgresql)
        return std::nullopt;
    // Lasts only until the transaction ends, so it has to be sent inside one. The commit then does
    // not wait for the log to reach the disk: a server crash may lose the latest commits but
    // leaves the tables consistent.
    return bound_sql{ u"SET LOCAL synchronous_commit = off"_s, {} };
}

rollup_making_way rollup_making_way_of(dialect d)
{
    // PostgreSQL gives each connection a process of its own, and writing the rollup's rows is most of the work.
    // SQLite writes through one connection at a time; Transact-SQL over ODBC keeps to one as well. A store waiting
    // for SQLite's write lock looks again every 100 ms, and the next part would take the lock before it: it is
    // given the time to come in. PostgreSQL's lock goes to the one that waited first.
    switch (d) {
        case dialect::sqlite:
            // The pause of 110 is just over the 100 ms after which a waiting store looks again, so
            // one such look falls inside it.
            return { 400000, 1, 110 };
        case dialect::postgresql:
            return { 200000, 4, 0 };
        case dialect::tsql:
            return { 200000, 1, 0 };
    }
    return {};
}

namespace {

// Whether a history row named h was measured, with its values: the statuses of measured_statuses().
QString measured_run_condition()
{
    // The same choice as run_kind_sql makes through the order of its branches: both flags must be
    // clear before the status counts. Its question marks also take run_kind_values, one per
    // status.
    return u"h.in_maintenance = 0 AND h.behind_parent = 0 AND h.status IN (%1)"_s.arg(
      marks(qsizetype(measured_statuses().size())));
}

// The echoes of the measured runs of `runs` (a CTE or a subquery of history rows named h's columns), counted per
// row of the day histogram.
QString cut_echoes(const QString& runs)
{
    // Has to pick and name the echoes just as the stored run's histogram statement does, with an
    // empty text for a missing probe and no runs without a site name; otherwise pruning would
    // subtract from rows that were never added to, or miss some.
    const QString measured =
      u"SELECT h.id AS id, h.id_name AS id_name, COALESCE(h.probe, '') AS probe, h.rtt1 AS rtt1, "
      u"h.rtt2 AS rtt2, h.rtt3 AS rtt3, h.rtt4 AS rtt4 FROM %1 h WHERE %2 AND h.id_name IS NOT NULL"_s.arg(
        runs, measured_run_condition());
    return u"SELECT r.id AS id, r.id_name AS id_name, r.probe AS probe, v, COUNT(*) AS c FROM (SELECT r.id AS id, "
           u"r.id_name AS id_name, r.probe AS probe, "_s +
           four_echoes_sql(u"(%1)"_s.arg(measured)) + u") r WHERE v IS NOT NULL GROUP BY r.id, r.id_name, r.probe, v"_s;
}

} // namespace

// The steps that remove all runs before the cutoff, to be run in the order given and in one
// transaction. For a cut at 14:20, hourly rows before 14:00 and daily rows before that day go
// whole, the hour and the day of the cut are marked as out of order, and the day's histogram loses
// the echoes of the runs from 00:00 to 14:20.
std::vector<prune_statement> history_prune_statements(dialect d, const QDateTime& cutoff, bool with_rollup)
{
    const QDateTime exact = zone_free(cutoff);
    const QString at = zone_free_time_text(exact);
    const QString hour = zone_free_time_text(hour_of(exact));
    const QString day = zone_free_time_text(day_of(exact));
    const QString t = bound_time(d);
    if (!with_rollup)
        return { { u"DELETE FROM help_meshwork_history WHERE run_time < %1"_s.arg(t),
                   u"help_meshwork_history_run_time"_s,
                   { at } } };
    // Filled in later with the row name of the histogram and the bound time. Its only question
    // mark comes last in the statements that use it, which is why the day is bound once more after
    // the statuses.
    const QString matches = u"%1.id = x.id AND %1.id_name = x.id_name AND %1.probe = x.probe AND %1.rtt = x.v AND "
                            u"%1.day_start = %2"_s;
    std::vector<prune_statement> steps{
        { u"DELETE FROM %1 WHERE span_start < %2"_s.arg(hour_table, t), u"help_meshwork_hour_start"_s, { hour } },
        // The hour and the day the cut falls in keep their later runs: they are read from them until pruned whole.
        { u"UPDATE %1 SET in_order = 0 WHERE span_start = %2 AND in_order = 1"_s.arg(hour_table, t),
          u"help_meshwork_hour_start"_s,
          { hour } },
        { u"DELETE FROM %1 WHERE span_start < %2"_s.arg(day_bucket_table, t), u"help_meshwork_day_start"_s, { day } },
        { u"UPDATE %1 SET in_order = 0 WHERE span_start = %2 AND in_order = 1"_s.arg(day_bucket_table, t),
          u"help_meshwork_day_start"_s,
          { day } },
        { u"DELETE FROM %1 WHERE day_start < %2"_s.arg(day_table, t), u"help_meshwork_day_rtt_start"_s, { day } },
    };
    const QVariantList kinds = run_kind_values();
    if (d == dialect::postgresql) {
        // The runs of the days before the cut day go with their days' rows; those of the cut day are taken from its
        // histogram as the delete hands them over, so that what is taken is what this statement deleted.
        steps.push_back({ u"DELETE FROM help_meshwork_history WHERE run_time < %1"_s.arg(t),
                          u"help_meshwork_history_run_time"_s,
                          { day } });
        // The values follow the text: day and cutoff for the DELETE, the statuses in x, then the
        // day for the match. The same time placeholder written twice is still two question marks.
        steps.push_back(
          { u"WITH gone AS (DELETE FROM help_meshwork_history WHERE run_time >= %1 AND run_time < %1 RETURNING id, "
            u"id_name, probe, rtt1, rtt2, rtt3, rtt4, status, behind_parent, in_maintenance), x AS (%2) UPDATE %3 SET "
            u"echoes = %3.echoes - x.c FROM x WHERE %4"_s.arg(
              t, cut_echoes(u"gone"_s), day_table, matches.arg(day_table, t)),
            u"help_meshwork_history_run_time"_s,
            QVariantList{ day, at } + kinds + QVariantList{ day } });
    } else {
        // One prune at a time: the runs read here are the ones the delete below takes.
        const QString cut = u"(SELECT * FROM help_meshwork_history WHERE run_time >= %1 AND run_time < %1)"_s.arg(t);
        // Transact-SQL updates through the alias d of a join; the other form names the table
        // itself and leaves echoes on the left of SET without a row name, as SQLite requires.
        const QString subtract = d == dialect::tsql
                                   ? u"UPDATE d SET echoes = d.echoes - x.c FROM %1 d JOIN (%2) x ON %3"_s.arg(
                                       day_table, cut_echoes(cut), matches.arg(u"d"_s, t))
                                   : u"UPDATE %1 SET echoes = echoes - x.c FROM (%2) x WHERE %3"_s.arg(
                                       day_table, cut_echoes(cut), matches.arg(day_table, t));
        // Has to stand before the DELETE: once the runs are gone nothing is left to count, and the
        // histogram would keep their echoes.
        steps.push_back(
          { subtract, u"help_meshwork_history_run_time"_s, QVariantList{ day, at } + kinds + QVariantList{ day } });
        steps.push_back({ u"DELETE FROM help_meshwork_history WHERE run_time < %1"_s.arg(t),
                          u"help_meshwork_history_run_time"_s,
                          { at } });
    }
    // A round trip whose echoes were all pruned is left at 0, such as 5 less 5, and its row is
    // dropped here. Only the cut day can have such rows, since earlier days were deleted whole.
    steps.push_back({ u"DELETE FROM %1 WHERE day_start = %2 AND echoes <= 0"_s.arg(day_table, t),
                      u"help_meshwork_day_rtt_start"_s,
                      { day } });
    return steps;
}

} // namespace zr
