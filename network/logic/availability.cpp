#include "network/logic/availability.h"

#include "network/logic/d_help_mashwork.h"
#include "network/logic/ping_grading.h"

using namespace Qt::StringLiterals;

namespace zr {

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

// The runs of the period, each with its kind: m in maintenance, b behind its parent, u reachable, d unreachable,
// x untested; gid and gname are what the figures group by.
QString runs_cte(bool per_site, bool probe)
{
    return u"runs AS (SELECT h.id AS id, COALESCE(h.id_name, '') AS id_name, h.run_time AS run_time, h.rtt1 AS rtt1, "
           u"h.rtt2 AS rtt2, h.rtt3 AS rtt3, h.rtt4 AS rtt4, CASE WHEN h.in_maintenance <> 0 THEN 'm' WHEN "
           u"h.behind_parent <> 0 THEN 'b' WHEN h.status IN (?, ?) THEN 'u' WHEN h.status = ? THEN 'd' ELSE 'x' END "
           u"AS k, "_s +
           (per_site ? u"h.id AS gid, COALESCE(h.id_name, '') AS gname "_s : u"'' AS gid, '' AS gname "_s) +
           u"FROM help_meshwork_history h JOIN (SELECT DISTINCT id, id_name FROM tree) s ON h.id = s.id AND "
           u"h.id_name = s.id_name WHERE h.run_time >= ? AND h.run_time < ?"_s +
           (probe ? u" AND h.probe = ?"_s : QString()) + u"), "_s;
}

QString lost_echoes()
{
    QString sum;
    for (int i = 1; i <= 4; ++i)
        sum += (i > 1 ? u" + "_s : QString()) + u"CASE WHEN rtt%1 IS NULL THEN 1 ELSE 0 END"_s.arg(i);
    return sum;
}

// The round trips as a histogram of whole milliseconds with its running count: the percentiles are then read off
// a few hundred rows per group, where numbering every echo would take a window over all of them.
QString round_trip_ctes()
{
    return u"echoes AS (SELECT r.gid AS gid, r.gname AS gname, CASE e.n WHEN 1 THEN r.rtt1 WHEN 2 THEN r.rtt2 WHEN 3 "
           u"THEN r.rtt3 ELSE r.rtt4 END AS v FROM runs r CROSS JOIN (SELECT 1 AS n UNION ALL SELECT 2 UNION ALL "
           u"SELECT 3 UNION ALL SELECT 4) e WHERE r.k IN ('u', 'd')), "
           u"hist AS (SELECT gid, gname, v, COUNT(*) AS c FROM echoes WHERE v IS NOT NULL GROUP BY gid, gname, v), "
           u"cum AS (SELECT gid, gname, v, SUM(c) OVER (PARTITION BY gid, gname ORDER BY v ROWS BETWEEN UNBOUNDED "
           u"PRECEDING AND CURRENT ROW) AS upto, SUM(c) OVER (PARTITION BY gid, gname) AS n FROM hist), "_s;
}

// Below and above the p-th place (0-based p * (n - 1)) of the sorted echoes, as two columns named after tag.
QString percentile_sides(dialect d, const QString& p, const QString& tag)
{
    // SQLite has no floor() unless built with its maths functions; the place is never negative, so a cast will do.
    const QString place =
      d == dialect::sqlite ? u"CAST(%1 * (n - 1) AS INTEGER)"_s.arg(p) : u"FLOOR(%1 * (n - 1))"_s.arg(p);
    return u"MIN(CASE WHEN upto > %1 THEN v END) AS lo%2, MIN(CASE WHEN upto > %1 + 1 THEN v END) AS hi%2, "_s.arg(
      place, tag);
}

QString percentile_value(dialect d, const QString& p, const QString& tag)
{
    const QString place =
      d == dialect::sqlite ? u"CAST(%1 * (sp.n - 1) AS INTEGER)"_s.arg(p) : u"FLOOR(%1 * (sp.n - 1))"_s.arg(p);
    return u"sp.lo%2 + (%1 * (sp.n - 1) - %3) * (COALESCE(sp.hi%2, sp.lo%2) - sp.lo%2)"_s.arg(p, tag, place);
}

// A site's runs numbered by how many runs that are not its own outage came before: the runs of one outage share
// their number, so one window over the site's runs finds them all.
QString outage_ctes()
{
    return u"seq AS (SELECT gid, gname, id, id_name, run_time, k, SUM(CASE WHEN k = 'd' THEN 0 ELSE 1 END) OVER "
           u"(PARTITION BY id, id_name ORDER BY run_time ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) AS island "
           u"FROM runs), "
           u"downs AS (SELECT gid, gname, id_name, COUNT(*) AS len, MIN(run_time) AS s, MAX(run_time) AS e FROM seq "
           u"WHERE k = 'd' GROUP BY gid, gname, id, id_name, island), "
           u"longest AS (SELECT gid, gname, id_name, len, s, e, ROW_NUMBER() OVER (PARTITION BY gid, gname ORDER BY "
           u"len DESC, s, id_name) AS r FROM downs) "_s;
}

std::optional<double> number(const QVariant& v)
{
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

availability_figures figures_of(const row_values& v)
{
    availability_figures f;
    f.id = v.at(0).toString();
    f.id_name = v.at(1).toString();
    f.runs = v.at(2).toLongLong();
    f.measured = v.at(3).toLongLong();
    f.reachable = v.at(4).toLongLong();
    f.behind_parent = v.at(5).toLongLong();
    f.in_maintenance = v.at(6).toLongLong();
    f.echoes_lost = v.at(7).toLongLong();
    f.median_rtt = number(v.at(8));
    f.p95_rtt = number(v.at(9));
    if (!v.at(11).isNull())
        f.longest_outage = availability_outage{
            v.at(10).toString(), v.at(11).toLongLong(), server_time_value(v.at(12)), server_time_value(v.at(13))
        };
    return f;
}

} // namespace

std::optional<double> availability_figures::share() const
{
    return measured > 0 ? std::optional<double>(double(reachable) / double(measured)) : std::nullopt;
}

std::optional<double> availability_figures::loss() const
{
    return measured > 0 ? std::optional<double>(double(echoes_lost) / double(4 * measured)) : std::nullopt;
}

QString availability_statement(dialect d, bool subtree, bool per_site, bool probe)
{
    return tree_cte(d, subtree) + runs_cte(per_site, probe) +
           u"counts AS (SELECT gid, gname, COUNT(*) AS runs, SUM(CASE WHEN k IN ('u', 'd') THEN 1 ELSE 0 END) AS "
           u"measured, SUM(CASE WHEN k = 'u' THEN 1 ELSE 0 END) AS reachable, SUM(CASE WHEN k = 'b' THEN 1 ELSE 0 "
           u"END) AS behind, SUM(CASE WHEN k = 'm' THEN 1 ELSE 0 END) AS maint, SUM(CASE WHEN k IN ('u', 'd') THEN "_s +
           lost_echoes() + u" ELSE 0 END) AS lost FROM runs GROUP BY gid, gname), "_s + round_trip_ctes() +
           u"spread AS (SELECT gid, gname, "_s + percentile_sides(d, u"0.5"_s, u"50"_s) +
           percentile_sides(d, u"0.95"_s, u"95"_s) + u"MAX(n) AS n FROM cum GROUP BY gid, gname), "_s + outage_ctes() +
           u"SELECT c.gid, c.gname, c.runs, c.measured, c.reachable, c.behind, c.maint, c.lost, "_s +
           percentile_value(d, u"0.5"_s, u"50"_s) + u", "_s + percentile_value(d, u"0.95"_s, u"95"_s) +
           u", l.id_name, l.len, l.s, l.e FROM counts c LEFT JOIN spread sp ON sp.gid = c.gid AND sp.gname = c.gname "
           u"LEFT JOIN longest l ON l.gid = c.gid AND l.gname = c.gname AND l.r = 1 ORDER BY c.gname, c.gid"_s;
}

result<bool> availability_site_known(transaction& sqlca, const QString& site, const QString& site_pattern)
{
    const auto row = sqlca.select_row(u"SELECT COUNT(*) FROM help_meshwork WHERE meshwork_type = ? AND id_name = ? AND "
                                      u"COALESCE(no, '') LIKE ?"_s,
                                      { organisation_network(), site, site_pattern });
    if (!row)
        return result<bool>::failure(row.error());
    return success(*row && (*row)->at(0).toLongLong() > 0);
}

result<availability_report> read_availability(transaction& sqlca, const availability_query& q, bool per_site)
{
    using out_t = result<availability_report>;
    QVariantList values{ organisation_network(), q.site, q.site_pattern };
    if (q.subtree)
        values << organisation_network() << q.site_pattern;
    values << QString::fromUtf8(status_reachable) << QString::fromUtf8(status_partly)
           << QString::fromUtf8(status_unreachable) << zone_free_time_text(q.from) << zone_free_time_text(q.to);
    if (q.probe)
        values << *q.probe;
    availability_report report;
    const auto total =
      sqlca.select(availability_statement(sqlca.sql_dialect(), q.subtree, false, bool(q.probe)), values);
    if (!total)
        return out_t::failure(total.error());
    if (!total->empty())
        report.total = figures_of(total->front());
    report.total.id.clear();
    report.total.id_name.clear();
    if (q.subtree && per_site) {
        const auto sites = sqlca.select(availability_statement(sqlca.sql_dialect(), true, true, bool(q.probe)), values);
        if (!sites)
            return out_t::failure(sites.error());
        for (const row_values& v : *sites)
            report.sites.push_back(figures_of(v));
    }
    return success(std::move(report));
}

} // namespace zr
