#include "network/logic/availability_statements.h"

#include "network/logic/d_help_mashwork.h"
#include "network/logic/history_rollup.h"
#include "network/logic/ping_grading.h"

using namespace Qt::StringLiterals;

namespace zr::availability_sql {

namespace {

// The sites asked about. UNION drops a site met twice, so a loop in the tree ends; Transact-SQL allows only UNION
// ALL in a recursive CTE, where a depth bound ends a loop instead and DISTINCT drops the repeats later.
QString tree_cte(dialect d, bool subtree)
{
    const QString top = u"SELECT id, id_name, 0 AS depth FROM help_meshwork WHERE meshwork_type = ? AND id_name = ? "
                        u"AND COALESCE(no, '') LIKE ?"_s;
    if (!subtree)
        return (d == dialect::tsql ? u"WITH "_s : u"WITH RECURSIVE "_s) + u"tree AS ("_s + top + u"), "_s;
    if (d == dialect::tsql)
        return u"WITH tree AS ("_s + top +
               u" UNION ALL SELECT m.id, m.id_name, t.depth + 1 FROM help_meshwork m JOIN tree t ON m.parent_name = "
               u"t.id_name WHERE m.meshwork_type = ? AND COALESCE(m.no, '') LIKE ? AND t.depth < 60), "_s;
    return u"WITH RECURSIVE tree AS (SELECT id, id_name FROM help_meshwork WHERE meshwork_type = ? AND id_name = ? "
           u"AND COALESCE(no, '') LIKE ? UNION SELECT m.id, m.id_name FROM help_meshwork m JOIN tree t ON "
           u"m.parent_name = t.id_name WHERE m.meshwork_type = ? AND COALESCE(m.no, '') LIKE ?), "_s;
}

// The running count of a histogram of whole milliseconds (gid, gname, v, c): the percentiles are then read off a
// few hundred rows per group, where numbering every echo would take a window over all of them.
// PostgreSQL sums whole numbers of 64 bits into an exact decimal, slow to add and compare half a million times:
// there the counts are kept whole numbers (a count of echoes stays far below 2^63).
QString whole_sum(dialect d, const QString& sum)
{
    return d == dialect::postgresql ? u"CAST(%1 AS bigint)"_s.arg(sum) : sum;
}

QString cumulative_cte(dialect d, const QString& histogram)
{
    // Both sums over the same order: one sort of the histogram serves them, where a window without an order would
    // sort it again.
    return u"cum AS (SELECT w, gid, gname, v, %1 AS upto, %2 AS n FROM %3), "_s.arg(
      whole_sum(d,
                u"SUM(c) OVER (PARTITION BY w, gid, gname ORDER BY v ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT "
                u"ROW)"_s),
      whole_sum(d,
                u"SUM(c) OVER (PARTITION BY w, gid, gname ORDER BY v ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED "
                u"FOLLOWING)"_s),
      histogram);
}

// Below and above the p-th place (0-based p * (n - 1)) of the sorted echoes, as two columns named after tag.
QString percentile_sides(dialect d, const QString& p, const QString& tag)
{
    // SQLite has no floor() unless built with its maths functions; the place is never negative, so a cast will do.
    // PostgreSQL's counts are whole numbers of 64 bits: the place is their quotient by a hundred, the same whole
    // number without a decimal for every row.
    const QString place = d == dialect::sqlite       ? u"CAST(%1 * (n - 1) AS INTEGER)"_s.arg(p)
                          : d == dialect::postgresql ? u"(n - 1) * %1 / 100"_s.arg(tag)
                                                     : u"FLOOR(%1 * (n - 1))"_s.arg(p);
    return u"MIN(CASE WHEN upto > %1 THEN v END) AS lo%2, MIN(CASE WHEN upto > %1 + 1 THEN v END) AS hi%2, "_s.arg(
      place, tag);
}

QString percentile_value(dialect d, const QString& p, const QString& tag)
{
    const QString place =
      d == dialect::sqlite ? u"CAST(%1 * (sp.n - 1) AS INTEGER)"_s.arg(p) : u"FLOOR(%1 * (sp.n - 1))"_s.arg(p);
    return u"sp.lo%2 + (%1 * (sp.n - 1) - %3) * (COALESCE(sp.hi%2, sp.lo%2) - sp.lo%2)"_s.arg(p, tag, place);
}

// What the statement ends with: the counts, the percentiles and the longest outage of each group, the sites
// together first.
QString final_select(dialect d)
{
    return u"SELECT c.gid, c.gname, c.runs, c.measured, c.reachable, c.behind, c.maint, c.lost, "_s +
           percentile_value(d, u"0.5"_s, u"50"_s) + u", "_s + percentile_value(d, u"0.95"_s, u"95"_s) +
           u", l.id_name, l.len, "_s + time_text_of(d, u"l.s"_s) + u", "_s + time_text_of(d, u"l.e"_s) +
           u", c.w FROM counts c LEFT JOIN spread sp ON sp.w = c.w AND sp.gid = c.gid AND sp.gname = c.gname "
           u"LEFT JOIN longest l ON l.w = c.w AND l.gid = c.gid AND l.gname = c.gname AND l.r = 1 ORDER BY c.w DESC, "
           u"c.gname, c.gid"_s;
}

// A period cut where the rollup's buckets begin and end: the runs of [from, first) and [last, to) are read as they
// are stored, the buckets between from the rollup. first and last are equal (to) when no bucket lies wholly inside,
// or when the period is to be read from its runs alone.
struct cut
{
    QString from, first, last, to;
};

cut cut_period(const QDateTime& from, const QDateTime& to, bool by_day, bool from_runs)
{
    const QDateTime f(from.date(), from.time(), Qt::UTC);
    const QDateTime t(to.date(), to.time(), Qt::UTC);
    const auto floor = [&](const QDateTime& x) { return by_day ? day_of(x) : hour_of(x); };
    QDateTime first = floor(f);
    if (first < f)
        first = by_day ? first.addDays(1) : first.addSecs(3600);
    QDateTime last = floor(t);
    if (first >= last || from_runs)
        first = last = t;
    return { zone_free_time_text(f), zone_free_time_text(first), zone_free_time_text(last), zone_free_time_text(t) };
}

// The round trips of the days wholly inside the period from help_meshwork_day_rtt, as rows of (gid, gname, v, c): per
// site with per_site, else for the sites together. PostgreSQL sums each site's rows on their own (LATERAL): taking a
// site's rows for a few, its planner would otherwise sort every site's rows of a month together to group them.
QString day_histogram(dialect d, bool per_site, const QString& t, bool of_probe)
{
    const QString days = u"d.id = s.id AND d.id_name = s.id_name AND d.day_start >= %1 AND d.day_start < %1%2"_s.arg(
      t, of_probe ? u" AND d.probe = ?"_s : QString());
    if (d == dialect::postgresql)
        return u"SELECT %1 AS gid, %2 AS gname, x.v AS v, %3 AS c FROM sites s CROSS JOIN LATERAL (SELECT d.rtt AS v, "
               u"SUM(d.echoes) AS c FROM help_meshwork_day_rtt d WHERE %4 GROUP BY d.rtt) x%5"_s.arg(
                 per_site ? u"s.sn"_s : u"0"_s,
                 u"0"_s,
                 per_site ? u"x.c"_s : u"SUM(x.c)"_s,
                 days,
                 per_site ? QString() : u" GROUP BY x.v"_s);
    return u"SELECT %1 AS gid, %2 AS gname, d.rtt AS v, SUM(d.echoes) AS c FROM sites s CROSS JOIN "
           u"help_meshwork_day_rtt d WHERE %3 GROUP BY %4"_s.arg(per_site ? u"d.id"_s : u"''"_s,
                                                                 per_site ? u"d.id_name"_s : u"''"_s,
                                                                 days,
                                                                 per_site ? u"d.id, d.id_name, d.rtt"_s : u"d.rtt"_s);
}

// The figures from the rollup: the days wholly inside the period from help_meshwork_day, the hours wholly inside it
// around them from help_meshwork_hour, their streaks joined across; the runs of the hours cut by the period's ends,
// and of the hours and days whose runs came in out of order, summed up the same way from the runs themselves. The
// round trips of the days wholly inside from help_meshwork_day_rtt, the others' from the runs.
} // namespace

bound_sql figures(dialect d, const availability_query& q, bool per_site, bool from_runs)
{
    // PostgreSQL keys the round trips' histogram by each site's number rather than by its two texts: hashing and
    // sorting half a million rows of two texts take longer than naming the sites again at the end.
    const bool numbered = d == dialect::postgresql;
    const QString t = bound_time(d);
    // From the runs alone the whole period is read as a cut end: no row of the rollup is taken.
    const cut hours = cut_period(q.from, q.to, false, from_runs);
    const cut days = cut_period(q.from, q.to, true, from_runs);
    const QVariantList scope{ q.probe ? 0 : 1, q.probe.value_or(QString(u""_s)) };
    const QString gid = per_site ? u"id"_s : u"''"_s;
    const QString gname = per_site ? u"id_name"_s : u"''"_s;
    const QString whole = per_site ? u"0"_s : u"1"_s; // the group is a site (0) or the sites together (1)
    const QString probe_filter = q.probe ? u" AND h.probe = ?"_s : QString();
    const QVariantList probe_value = q.probe ? QVariantList{ *q.probe } : QVariantList{};
    const QString run_columns = u"h.run_time AS run_time, h.rtt1 AS rtt1, h.rtt2 AS rtt2, h.rtt3 AS rtt3, h.rtt4 AS "
                                u"rtt4, "_s;
    const QString from_sites = u"FROM help_meshwork_history h JOIN sites s ON h.id = s.id AND h.id_name = s.id_name "_s;

    bound_sql st;
    QVariantList tree_values{ organisation_network(), q.site, q.site_pattern };
    if (q.subtree)
        tree_values << organisation_network() << q.site_pattern;
    st.add(tree_cte(d, q.subtree), tree_values);
    st.add(numbered ? u"sites AS (SELECT id, id_name, ROW_NUMBER() OVER (ORDER BY id, id_name) AS sn FROM (SELECT "
                      u"DISTINCT id, id_name FROM tree) u), edge AS ("_s
                    : u"sites AS (SELECT DISTINCT id, id_name FROM tree), edge AS ("_s);
    for (const auto& [start, end] : { std::pair(hours.from, hours.first), std::pair(hours.last, hours.to) }) {
        st.add(u"SELECT h.id AS id, h.id_name AS id_name, %1 AS hb, "_s.arg(t) + run_columns, { start });
        st.add(run_kind_sql(), run_kind_values());
        st.add(u" AS k "_s + from_sites + u"WHERE h.run_time >= %1 AND h.run_time < %1"_s.arg(t) + probe_filter +
                 (start == hours.from ? u" UNION ALL "_s : QString()),
               QVariantList{ start, end } + probe_value);
    }
    // The rollup's rows between the period's cut hours: the days wholly inside it from the days' rows, the hours
    // around them from the hours' rows.
    const bool whole_days = days.first != days.last;
    const std::tuple<QString, QString, QString> spans[] = {
        { u"help_meshwork_hour"_s, hours.first, whole_days ? days.first : hours.last },
        { u"help_meshwork_hour"_s, whole_days ? days.last : hours.last, hours.last },
        { u"help_meshwork_day"_s, whole_days ? days.first : hours.last, whole_days ? days.last : hours.last },
    };
    // The sites first, each read through the rollup's key: "CROSS JOIN" keeps that order on SQLite, and is a plain
    // join elsewhere. A row whose runs came in out of order is read from its runs.
    for (const auto& [table, start, end] : spans) {
        st.add(u" UNION ALL SELECT h.id AS id, h.id_name AS id_name, b.span_start AS hb, "_s + run_columns);
        st.add(run_kind_sql(), run_kind_values());
        st.add(u" AS k FROM sites s CROSS JOIN %2 b JOIN help_meshwork_history h ON h.id = b.id AND h.id_name = "
               u"b.id_name AND h.run_time >= b.span_start AND h.run_time < b.span_end WHERE b.id = s.id AND b.id_name "
               u"= s.id_name AND b.every_probe = ? AND b.probe = ? AND b.span_start >= %1 AND b.span_start < %1 AND "
               u"b.in_order = 0"_s.arg(t, table) +
                 probe_filter,
               scope + QVariantList{ start, end } + probe_value);
    }
    st.add(u")"_s);
    st.add(bucket_ctes(u"edge"_s, { u"id"_s, u"id_name"_s, u"hb"_s }));

    QStringList stored;
    for (const QString& c : bucket_columns().split(u", "_s))
        stored << u"b."_s + c;
    st.add(u", buckets AS (SELECT id, id_name, %1 FROM rb"_s.arg(bucket_columns()));
    for (const auto& [table, start, end] : spans)
        st.add(u" UNION ALL SELECT b.id, b.id_name, %1 FROM sites s CROSS JOIN %3 b WHERE b.id = s.id AND b.id_name = "
               u"s.id_name AND b.every_probe = ? AND b.probe = ? AND b.span_start >= %2 AND b.span_start < %2 AND "
               u"b.in_order = 1"_s.arg(stored.join(u", "_s), t, table),
               scope + QVariantList{ start, end });
    st.add(u")"_s);
    // A bucket whose runs are all "不通" carries a streak through; the others number the stretches between them (g):
    // one stretch is the end of its first bucket, the buckets carrying through, and the start of the next one.
    st.add(u", bseq AS (SELECT %1 AS gid, %2 AS gname, id, id_name, runs, measured, reachable, behind, maint, lost, "
           u"first_time, last_time, lead_len, lead_end, trail_len, trail_start, best_len, best_start, best_end, CASE "
           u"WHEN lead_len = runs THEN 1 ELSE 0 END AS pass, SUM(CASE WHEN lead_len = runs THEN 0 ELSE 1 END) OVER "
           u"(PARTITION BY id, id_name ORDER BY first_time ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) AS g "
           u"FROM buckets)"_s.arg(gid, gname));
    st.add(u", chains AS (SELECT gid, gname, id, id_name, g, SUM(CASE WHEN pass = 1 THEN runs ELSE trail_len END) AS "
           u"len, MIN(CASE WHEN pass = 1 THEN first_time ELSE trail_start END) AS s, MAX(CASE WHEN pass = 1 THEN "
           u"last_time WHEN trail_len > 0 THEN last_time END) AS e FROM bseq GROUP BY gid, gname, id, id_name, g)"
           u", joined AS (SELECT c.gid AS gid, c.gname AS gname, c.id_name AS id_name, c.len + COALESCE(n.lead_len, 0) "
           u"AS len, COALESCE(c.s, n.first_time) AS s, CASE WHEN COALESCE(n.lead_len, 0) > 0 THEN n.lead_end ELSE "
           u"c.e END AS e FROM chains c LEFT JOIN bseq n ON n.id = c.id AND n.id_name = c.id_name AND n.pass = 0 AND "
           u"n.g = c.g + 1)"
           u", downs AS (SELECT gid, gname, id_name, len, s, e FROM joined WHERE len > 0 UNION ALL SELECT gid, gname, "
           u"id_name, best_len, best_start, best_end FROM bseq WHERE best_len > 0)"
           u""_s);
    // Each group's longest outage and counts; with the sites' lines, the sites together as well (w = 1), from the
    // same rows.
    const QString rank = u"ROW_NUMBER() OVER (PARTITION BY gid, gname ORDER BY len DESC, s, id_name)"_s;
    const QString sums = u"SUM(runs) AS runs, SUM(measured) AS measured, SUM(reachable) AS reachable, SUM(behind) AS "
                         u"behind, SUM(maint) AS maint, SUM(lost) AS lost"_s;
    st.add(u", longest AS (SELECT %1 AS w, gid, gname, id_name, len, s, e, %2 AS r FROM downs"_s.arg(whole, rank) +
           (per_site ? u" UNION ALL SELECT 1, '', '', id_name, len, s, e, ROW_NUMBER() OVER (ORDER BY len DESC, s, "
                       u"id_name) FROM downs"_s
                     : QString()) +
           u"), counts AS (SELECT %1 AS w, gid, gname, %2 FROM bseq GROUP BY gid, gname"_s.arg(whole, sums) +
           (per_site ? u" UNION ALL SELECT 1, '', '', %1 FROM bseq"_s.arg(sums) : QString()) + u")"_s);

    // The round trips: the measured runs of the days the period cuts, then the days wholly inside it.
    st.add(u", dayruns AS ("_s);
    const QString measured_run = u"h.in_maintenance = 0 AND h.behind_parent = 0 AND h.status IN (?, ?, ?)"_s;
    const QString no_group = numbered ? u"0"_s : u"''"_s; // the histogram's group of the sites together
    const QString echo_gid = per_site ? (numbered ? u"s.sn"_s : u"h.id"_s) : no_group;
    const QString echo_gname = per_site && !numbered ? u"h.id_name"_s : no_group;
    for (const auto& [start, end] : { std::pair(days.from, days.first), std::pair(days.last, days.to) }) {
        st.add(u"SELECT %1 AS gid, %2 AS gname, h.rtt1 AS rtt1, h.rtt2 AS rtt2, h.rtt3 AS rtt3, h.rtt4 AS rtt4 "_s.arg(
                 echo_gid, echo_gname) +
                 from_sites + u"WHERE h.run_time >= %1 AND h.run_time < %1 AND "_s.arg(t) + measured_run +
                 probe_filter + (start == days.from ? u" UNION ALL "_s : QString()),
               QVariantList{ start, end } + run_kind_values() + probe_value);
    }
    // The echoes of the cut days counted once each, with the days' rows (each site's summed up on its own first),
    // in one grouping: grouping the echoes apart first would sort them twice. The sites together are summed from
    // the sites' histograms, a few hundred rows per site.
    st.add(
      u"), echoes AS (SELECT r.gid AS gid, r.gname AS gname, "_s + four_echoes_sql(u"dayruns"_s) +
        u"), hist AS (SELECT gid, gname, v, 1 AS c FROM echoes WHERE v IS NOT NULL UNION ALL "_s +
        day_histogram(d, per_site, t, q.probe.has_value()) +
        u"), grouped AS (SELECT gid, gname, v, %3 AS c FROM hist GROUP BY gid, gname, v), summed AS (SELECT %1 AS w, "
        u"gid, gname, v, c FROM grouped%2), "_s.arg(
          whole,
          per_site
            ? u" UNION ALL SELECT 1, %1, %1, v, %2 FROM grouped GROUP BY v"_s.arg(no_group, whole_sum(d, u"SUM(c)"_s))
            : QString(),
          whole_sum(d, u"SUM(c)"_s)),
      QVariantList{ days.first, days.last } + probe_value);
    st.add(cumulative_cte(d, u"summed"_s));
    st.add((numbered ? u"spread_of AS"_s : u"spread AS"_s) + u" (SELECT w, gid, gname, "_s +
           percentile_sides(d, u"0.5"_s, u"50"_s) + percentile_sides(d, u"0.95"_s, u"95"_s) +
           u"MAX(n) AS n FROM cum GROUP BY w, gid, gname) "_s);
    if (numbered)
        st.add(u", spread AS (SELECT x.w AS w, COALESCE(s.id, '') AS gid, COALESCE(s.id_name, '') AS gname, x.lo50, "
               u"x.hi50, x.lo95, x.hi95, x.n FROM spread_of x LEFT JOIN sites s ON x.w = 0 AND s.sn = x.gid) "_s);
    st.add(final_select(d));
    return st;
}

bound_sql site_known(dialect, const QString& site, const QString& site_pattern)
{
    return {
        u"SELECT COUNT(*) FROM help_meshwork WHERE meshwork_type = ? AND id_name = ? AND COALESCE(no, '') LIKE ?"_s,
        { organisation_network(), site, site_pattern }
    };
}

std::optional<bound_sql> roomy_sorts(dialect d)
{
    if (d != dialect::postgresql)
        return std::nullopt;
    return bound_sql{ u"SET LOCAL work_mem = '64MB'"_s, {} };
}

std::optional<bound_sql> uncompiled(dialect d)
{
    if (d != dialect::postgresql)
        return std::nullopt;
    return bound_sql{ u"SET LOCAL jit = off"_s, {} };
}

} // namespace zr::availability_sql
