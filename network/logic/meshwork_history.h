#pragma once

#include "network/logic/network_settings.h"
#include "network/logic/ping_grading.h"
#include "platform/core/result.h"
#include "platform/core/sql_dialect.h"
#include "platform/core/transaction.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace zr {

// One site's result in one run, as the history table keeps it.
struct history_row
{
    QString id_name;
    QString id;
    std::vector<std::optional<long long>> round_trips; // milliseconds, nothing for a lost echo; empty when untested
    ping_grade grade;
    bool behind_parent = false;                  // "不通" while its parent site in the same run was "不通" too
    QString probe;                               // the vantage point that made the run ([Network] Probe)
    bool in_maintenance = false;                 // set by store_history: a maintenance period covered the site
    std::optional<double> jitter = std::nullopt; // ms, jitter_of the round trips
};

// The site of a run as the marks need it.
struct run_site
{
    QString id_name;
    QString parent_name;
    QString status;
};

// For each site of a run: whether it is "不通" and its parent site, a site of the same run, is "不通" as well.
std::vector<bool> behind_parent_marks(const std::vector<run_site>& sites);

// Appends a run's rows to help_meshwork_history in one transaction on the connected db: the run time is the
// server's, rows older than history_days before the server's now are pruned first (none without history_days), and
// the rollup of the availability figures (history_rollup.h) follows both once init-db has made it; before, the run
// is stored without it and standard error says once that init-db is to be run. The transaction holds the rollup's
// lock shared (SQLite: the write lock) from its start: stores run side by side, never beside the making.
// Each row is marked when a maintenance period covers its site at the run time (in_maintenance of the rows given is
// not read), and the auto-ending periods of the sites found reachable again end. Commits; on a failure rolls back
// and says why. The marks are handed back in `marks` when it is given. The run's events (site_state.h) are
// recorded in the same transaction, by the rules given.
status store_history(transaction& db,
                     const std::vector<history_row>& rows,
                     std::optional<int> history_days,
                     std::vector<bool>* marks = nullptr,
                     const event_rules& events = {});

// How long the history keeps a run, from the settings as read. When they could not be read the whole history is kept:
// the setting may well have been longer than the default.
retention history_retention(const result<network_settings>& settings);

// The probe a run is stored under: the settings' Probe, or this machine's host name when they could not be read (the
// run is still this machine's).
QString history_probe(const result<network_settings>& settings);

// One stored run of a site, oldest first when read.
struct history_run
{
    QDateTime run_time;
    std::vector<std::optional<long long>> round_trips;
    ping_grade grade;
    bool behind_parent = false;
    QString probe; // empty for a run stored before runs named their probe
    bool in_maintenance = false;
    // ms; none with fewer than two echoes back, or for a run stored before the history kept it
    std::optional<double> jitter = std::nullopt;
};

// The last `runs` runs of the site with this address and name, oldest first: those the probe made, or those of every
// probe (and of the rows stored before runs named their probe) without one.
result<std::vector<history_run>> read_history(transaction& db,
                                              const QString& id,
                                              const QString& id_name,
                                              int runs,
                                              const std::optional<QString>& probe = std::nullopt);

// The probes that ran the site, by name.
result<QStringList> read_history_probes(transaction& db, const QString& id, const QString& id_name);

} // namespace zr
