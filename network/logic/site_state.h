#pragma once

#include "network/logic/meshwork_history.h"
#include "network/logic/network_settings.h"
#include "network/logic/site_events.h"
#include "platform/core/result.h"
#include "platform/core/transaction.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace zr {

// What the events of a site are reckoned from, for one probe or for the network as a whole (a row of
// help_meshwork_site_state). Times are server wall clocks.
struct site_state_row
{
    QString id;
    QString probe;
    QString id_name;
    QString state; // state_reachable(), state_unreachable(), empty before it is known
    std::optional<QDateTime> since;
    int down_runs = 0; // runs in a row found down
    int up_runs = 0;
    QString recent; // the last 21 states found, 'u' and 'd', oldest first
    bool flapping = false;
    QDateTime last_run;
    QString root_cause;
    bool in_maintenance = false;
    bool notified = false; // its outage was given a notice: its recovery gets one too
    std::optional<QDateTime> last_notice;

    bool operator==(const site_state_row&) const = default;
};

// The runs in a row a state counts up to: more than any DownAfter or UpAfter, so that a site whose state stays as it
// is keeps its row as it is, but for the time of its last run.
constexpr int runs_counted = 1000;

// The states a flapping is reckoned over.
constexpr int flap_window = 21;

// The weighted per cent of state changes among the states found (oldest first, at most flap_window): each of the 20
// changes that 21 states can hold weighs from 0.8 (the oldest) to 1.2 (the newest), so that recent changes count
// more; 100 when every state differs from the one before.
double flap_per_cent(const QString& recent);

// What one run found of a site: 'u' reachable, 'd' unreachable.
enum class found_state : char { up = 'u', down = 'd' };

// One run folded into the state: the kinds of event it makes, in order (down or up after the debounce of the rules,
// then flapping or settled). A first state found reachable is no event; a first one found down is a down from no
// state once DownAfter runs found it so. For an up, outage_seconds gets the outage's length. The flapping is reckoned
// from the states recorded among the last runs: what was found, or `recorded` where given (the network's state follows
// its probes after their debounce, its flapping what they found).
std::vector<event_kind> fold_run(site_state_row& state,
                                 found_state found,
                                 const QDateTime& at,
                                 const event_rules& rules,
                                 std::optional<long long>* outage_seconds = nullptr,
                                 std::optional<found_state> recorded = std::nullopt);

// The events of a run stored in the open transaction at `at`, each probe's and the network's, and the notices that
// are due for them (event_notices.h sends them after the commit): the rows as stored, the maintenance marks
// store_history found. Takes the events' lock after the rollup's.
// A database whose tables of the events are not there yet (init-db not run) is left as it is.
status record_run_events(transaction& t,
                         const std::vector<history_row>& rows,
                         const std::vector<bool>& in_maintenance,
                         const QDateTime& at,
                         const event_rules& rules);

} // namespace zr
