#pragma once

#include "network/logic/availability.h"
#include "platform/core/sql_dialect.h"
#include "platform/core/sql_statement.h"

#include <QString>

#include <optional>

// Every statement the availability figures send: the check of the site asked about, the figures themselves and the
// server's room for their sorts. Each function makes the text and the bound values for one dialect; read_availability
// runs them and names the columns of a result by the enums below.
namespace zr::availability_sql {

// The columns of a row of figures, one row per site or one for the sites together (whole 1, first).
enum class figures_column {
    id,
    id_name,
    runs,
    measured,
    reachable,
    behind_parent,
    in_maintenance,
    echoes_lost,
    median_rtt,
    p95_rtt,
    outage_id_name,
    outage_runs,
    outage_start,
    outage_end,
    whole,
};

// The statement that computes the figures on the server, with its values: from the rollup of the history
// (history_rollup.h), or with from_runs from the runs alone (a history whose rollup is not made yet): the sites
// together and, with per_site, a line per site beside them, all from one reading of the rows.
bound_sql figures(dialect d, const availability_query& q, bool per_site, bool from_runs = false);

// One column, the count of the organisation's network's sites of this name that the site pattern allows.
bound_sql site_known(dialect d, const QString& site, const QString& site_pattern);

// On PostgreSQL the figures' sorts kept in memory within the transaction, where the server's default would spill
// them to disk; nothing elsewhere.
std::optional<bound_sql> roomy_sorts(dialect d);

// On PostgreSQL the figures' statement run without compiling its expressions: the statement's cost passes the
// server's threshold for it, and the compiling takes longer than the reading it would speed up; nothing elsewhere.
std::optional<bound_sql> uncompiled(dialect d);

} // namespace zr::availability_sql
