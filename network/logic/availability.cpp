/*
 * Reads availability figures from the database and turns the rows into a report. The server does
 * the counting; here the session is prepared, one statement is run and each row is sorted into the
 * total or the per-site lines. The first failing step ends the read with its error, so a partial
 * report is not returned. The ratios are worked out afterwards from the stored counts.
 */
#include "network/logic/availability.h"

#include "network/logic/availability_statements.h"
#include "network/logic/history_rollup.h"

using namespace Qt::StringLiterals;

namespace zr {

namespace {

std::optional<double> number(const QVariant& v)
{
    // QVariant turns a null into 0.0, which would read as a real round trip of zero milliseconds.
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

availability_figures figures_of(const row_values& v)
{
    using c = availability_sql::figures_column;
    availability_figures f;
    f.id = value_at(v, c::id).toString();
    f.id_name = value_at(v, c::id_name).toString();
    f.runs = value_at(v, c::runs).toLongLong();
    f.measured = value_at(v, c::measured).toLongLong();
    f.reachable = value_at(v, c::reachable).toLongLong();
    f.behind_parent = value_at(v, c::behind_parent).toLongLong();
    f.in_maintenance = value_at(v, c::in_maintenance).toLongLong();
    f.echoes_lost = value_at(v, c::echoes_lost).toLongLong();
    f.median_rtt = number(value_at(v, c::median_rtt));
    f.p95_rtt = number(value_at(v, c::p95_rtt));
    // The outage comes from a left join, so its columns are null for a group that had none.
    if (!value_at(v, c::outage_runs).isNull())
        f.longest_outage = availability_outage{ value_at(v, c::outage_id_name).toString(),
                                                value_at(v, c::outage_runs).toLongLong(),
                                                server_time_value(value_at(v, c::outage_start)),
                                                server_time_value(value_at(v, c::outage_end)) };
    return f;
}

} // namespace

std::optional<double> availability_figures::share() const
{
    return measured > 0 ? std::optional<double>(double(reachable) / double(measured)) : std::nullopt;
}

std::optional<double> availability_figures::loss() const
{
    // Each measured run sends four echoes: 3 lost over 10 measured runs gives 3 / 40 = 0.075.
    return measured > 0 ? std::optional<double>(double(echoes_lost) / double(4 * measured)) : std::nullopt;
}

result<bool> availability_site_known(transaction& db, const QString& site, const QString& site_pattern)
{
    const auto row = select_row(db, availability_sql::site_known(db.sql_dialect(), site, site_pattern));
    if (!row)
        return result<bool>::failure(row.error());
    return success(*row && (*row)->at(0).toLongLong() > 0);
}

// per_site takes effect only with q.subtree; for a single site just the total is filled.
result<availability_report> read_availability(transaction& db, const availability_query& q, bool per_site)
{
    using out_t = result<availability_report>;
    const dialect d = db.sql_dialect();
    // A history written before the rollup was kept is read run by run until its first new run makes the rollup.
    const result<bool> rolled_up = history_rollup_ready(db);
    if (!rolled_up)
        return out_t::failure(rolled_up.error());
    // The statement sorts and groups the period's hours and histogram rows, kept in memory where the server allows.
    if (const auto roomy = availability_sql::roomy_sorts(d); roomy && *rolled_up)
        if (const auto set = execute(db, *roomy); !set)
            return out_t::failure(set.error());
    // SET LOCAL lasts until the transaction ends, so the figures must be read in the same
    // transaction as these settings.
    if (const auto plain = availability_sql::uncompiled(d))
        if (const auto set = execute(db, *plain); !set)
            return out_t::failure(set.error());
    // One statement gives the sites together and, where asked for, each site's line: the rows are read once.
    const auto figures = select(db, availability_sql::figures(d, q, q.subtree && per_site, !*rolled_up));
    if (!figures)
        return out_t::failure(figures.error());
    // Without per-site lines, a period with no runs yields no row: the total keeps its zero counts
    // and share() gives nothing.
    availability_report report;
    for (const row_values& v : *figures) {
        // The whole column is 1 on the row for the sites together and 0 on a single site's row.
        if (value_at(v, availability_sql::figures_column::whole).toInt() == 1)
            report.total = figures_of(v);
        else
            report.sites.push_back(figures_of(v));
    }
    report.total.id.clear();
    report.total.id_name.clear();
    return success(std::move(report));
}

} // namespace zr
