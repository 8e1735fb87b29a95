#pragma once

#include "network/logic/maintenance.h"
#include "network/logic/meshwork_history.h"
#include "platform/core/sql_dialect.h"
#include "platform/core/sql_statement.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// Every statement the history of the runs and the maintenance periods send, but the rollup's (history_rollup.h):
// the store and the reads of the runs, the periods set, ended and read. Each function makes the text and the bound
// values for one dialect; meshwork_history.cpp and maintenance.cpp run them and name the columns of a result by the
// enums below.
namespace zr::history_sql {

// One column, the server's clock now: as server_time_value reads it (now) or as "yyyy-MM-dd HH:mm:ss" (wall_clock).
bound_sql now(dialect d);
bound_sql wall_clock(dialect d);

// How many runs one insert of store_runs holds: SQLite's driver looks each bound value's name up in a list, so its
// statements stay short.
qsizetype runs_a_statement(dialect d);
// The runs rows[from, from + count) stored at the wall clock text at, marked by in_maintenance.
bound_sql store_runs(dialect d,
                     const QString& at,
                     const std::vector<history_row>& rows,
                     const std::vector<bool>& in_maintenance,
                     size_t from,
                     size_t count);
// The rowid the last insert's last row took, where the rollup reads stored rows by rowid (SQLite); nothing elsewhere.
std::optional<bound_sql> last_rowid(dialect d);

// A site's newest runs, newest first, of one probe or of all.
enum class run_column {
    run_time,
    rtt1,
    rtt2,
    rtt3,
    rtt4,
    status,
    quality,
    score,
    behind_parent,
    probe,
    in_maintenance,
    jitter,
};
bound_sql newest_runs(dialect d,
                      const QString& id,
                      const QString& id_name,
                      int runs,
                      const std::optional<QString>& probe);

// One column: the probes that made runs of the site, by name.
bound_sql site_probes(dialect d, const QString& id, const QString& id_name);

// The organisation's network's sites with this address or this name, by address.
enum class site_column {
    id,
    id_name,
};
bound_sql sites_named(dialect d, const QString& name_or_address);
// The sites whose note (`no`) matches the user's site pattern, as the sites table orders them.
bound_sql sites_of_pattern(dialect d, const QString& site_pattern);
// One column: the site with this address, if there is one.
bound_sql site_of_address(dialect d, const QString& id);

// The site tree: each site's address, name and parent's name.
enum class tree_column {
    id,
    id_name,
    parent_name,
};
bound_sql site_tree(dialect d);

// The periods not over at now (wall clock text), soonest first.
enum class period_column {
    maint_id,
    id,
    id_name,
    subtree,
    starts_at,
    ends_at,
    reason,
    set_by,
    auto_end,
    ended_at,
};
bound_sql periods_not_over(dialect d, const QString& now);

// One column: the largest key of a period, NULL without any.
bound_sql largest_period_key(dialect d);
// A new period with key from starts to ends (wall clock texts).
bound_sql insert_period(dialect d,
                        long long key,
                        const maintenance_request& request,
                        const QString& starts,
                        const QString& ends);
// The current or coming periods with this key, or of this site, ended at at.
bound_sql end_period(dialect d, const QString& at, long long maint_id);
bound_sql end_site_periods(dialect d, const QString& at, const QString& id);

// The periods that cover the wall clock text when: each one's site and whether it covers the subtree.
enum class covering_column {
    id,
    subtree,
};
bound_sql covering_periods(dialect d, const QString& when);
// One column: the sites with an auto-ending period current at when.
bound_sql auto_ending_sites(dialect d, const QString& when);
// The site's auto-ending period current at when ended then, if a run within it found the site down.
bound_sql end_recovered(dialect d, const QString& when, const QString& id);

} // namespace zr::history_sql
