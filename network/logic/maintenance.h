#pragma once

#include "platform/core/result.h"
#include "platform/core/transaction.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace zr {

// Maintenance periods of the monitor's sites, in help_meshwork_maintenance. Every time here is the server's wall
// clock, as run_time is: a QDateTime in UTC that carries the server's local date and time, so that nothing is
// reckoned in the client's zone (a client eight hours away, or one whose clock jumps for daylight saving, sets and
// reads the same periods as one beside the server).

// A site of the organisation's network as a period names it.
struct maintenance_site
{
    QString id; // the address, the site's key
    QString id_name;
};

struct maintenance_period
{
    long long maint_id = 0;
    QString id;
    QString id_name; // the site's name as the sites table has it now; empty for a site since removed
    bool subtree = false;
    QDateTime starts_at;
    QDateTime ends_at;
    QString reason;
    QString set_by;
    bool auto_end = false;
    std::optional<QDateTime> ended_at;
};

// What a new period is: from the server's now for `seconds`, or until `until` (server time).
struct maintenance_request
{
    QString id;
    bool subtree = false;
    std::optional<long long> seconds;
    std::optional<QDateTime> until;
    QString reason;
    QString set_by;
    bool auto_end = false;
};

// The server's wall clock now.
result<QDateTime> maintenance_now(transaction& db);

// "yyyy-MM-dd HH:mm:ss", the form the periods and run_time are written in.
QString maintenance_time_text(const QDateTime& wall_clock);
// The server wall clock a text of that form stands for; invalid for any other text.
QDateTime maintenance_time_value(const QString& text);

// A duration as the command line gives it: a whole number with m, h or d ("90m", "2h", "1d"); nothing for any
// other text, zero or less, or more than a year.
std::optional<long long> duration_seconds(const QString& text);

// The sites of the organisation's network with this address or this name.
result<std::vector<maintenance_site>> find_maintenance_sites(transaction& db, const QString& name_or_address);

// Stores a new period and commits: its maint_id. Refuses (and stores nothing) a site that is not in the sites table,
// a period that ends before it starts or is already over, and a reason or user too long for their columns.
result<long long> set_maintenance(transaction& db, const maintenance_request& request);

// Ends at the server's now the period with this key, if it is current or still to come, and commits: whether one
// was ended.
result<bool> end_maintenance_period(transaction& db, long long maint_id);
// Ends every current or coming period of the site and commits: how many were.
result<long> end_site_maintenance(transaction& db, const QString& id);

// The periods not over yet at the server's now (current and coming), soonest first.
result<std::vector<maintenance_period>> current_maintenance(transaction& db);

// For each site, whether a period covers `at` for it or, with subtree = 1, for one of its ancestors in the site tree.
result<std::vector<bool>> maintenance_marks(transaction& db,
                                            const std::vector<maintenance_site>& sites,
                                            const QDateTime& at);

// Ends at `at` the auto-ending periods, current at `at`, of the sites given (those a run found reachable). Does not
// commit: it runs inside the store of the run.
status auto_end_recovered(transaction& db, const std::vector<QString>& reachable_ids, const QDateTime& at);

} // namespace zr
