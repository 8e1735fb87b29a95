#pragma once

#include "network/logic/history_rollup.h"
#include "platform/core/result.h"
#include "platform/core/sql_dialect.h"
#include "platform/core/transaction.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace zr {

// What the availability figures are asked over: a site of the organisation's network by its name, alone or with
// every site below it in the site tree, over the runs stored in [from, to), of one probe or of every probe. Only the
// sites whose note (`no`) matches the user's site pattern count, and a subtree goes down through those alone.
struct availability_query
{
    QString site;
    bool subtree = false;
    QDateTime from;
    QDateTime to;
    std::optional<QString> probe; // nothing: every run, those stored before probes existed too
    QString site_pattern = QStringLiteral("%");
};

// The longest run of consecutive "不通" runs of one site that were neither behind their parent nor in maintenance;
// any other run of the site ends it. start and end are the first and the last of those runs.
struct availability_outage
{
    QString id_name;
    long long runs = 0;
    QDateTime start;
    QDateTime end;
};

// The figures of one site, or of a subtree's sites taken together (id and id_name empty).
// A run counts once: in maintenance before behind its parent; the runs of neither are measured ("通" and "[通]" are
// reachable, "不通" is not) or untested. Only measured runs enter the share, the round trips and the loss.
struct availability_figures
{
    QString id;
    QString id_name;
    long long runs = 0;
    long long measured = 0;
    long long reachable = 0;
    long long behind_parent = 0;
    long long in_maintenance = 0;
    long long echoes_lost = 0; // of the four echoes each measured run sends
    // Over every echo that came back in the measured runs, interpolated between neighbours as percentile_cont does.
    std::optional<double> median_rtt;
    std::optional<double> p95_rtt;
    std::optional<availability_outage> longest_outage;

    long long untested() const { return runs - measured - behind_parent - in_maintenance; }
    std::optional<double> share() const; // reachable of measured; nothing without measured runs
    std::optional<double> loss() const;  // echoes lost of those sent
};

struct availability_report
{
    availability_figures total;              // the site, or its subtree together
    std::vector<availability_figures> sites; // with subtree and per_site: each site that has runs, by name
};

// Whether the organisation's network has a site of this name that the site pattern allows.
result<bool> availability_site_known(transaction& db, const QString& site, const QString& site_pattern);

// The figures, computed by the server on the connected db; per_site adds the lines of a subtree's sites.
result<availability_report> read_availability(transaction& db, const availability_query& q, bool per_site);

} // namespace zr
