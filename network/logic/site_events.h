#pragma once

#include "platform/core/result.h"
#include "platform/core/transaction.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zr {

// The monitor's events (help_meshwork_event), what is down now in the network's view, and the acknowledgements of
// outages (help_meshwork_ack). Every time here is the server's wall clock, as run_time is (maintenance.h).

// The probe of the rows that stand for the network as a whole, "*": a site is down in the network's view when every
// probe that tested it within the last run interval found it down.
QString whole_network_probe();

// The states an event goes between.
QString state_reachable();   // "通"
QString state_unreachable(); // "不通"

enum class event_kind {
    down,     // the site became unreachable (after DownAfter runs)
    up,       // it is reachable again (after UpAfter runs); outage_seconds says for how long it was not
    flapping, // its state changed often among its last runs: its changes give no notices until it settles
    settled,  // it no longer does
    ack,      // its outage was acknowledged
    unack,    // the acknowledgement was taken back
    repeat,   // still down and not acknowledged, RepeatMinutes after the last notice
};
// The kind's word as stored, in the notices and in `vorden events`: "down", "up", ...
QString event_kind_word(event_kind k);
std::optional<event_kind> event_kind_of(const QString& word);

// Where the event's notice stands.
enum class notice_state {
    none,     // none is due: a probe's own event, a site behind its parent or in maintenance, an acknowledgement
    pending,  // due, and tried again at the next runs until it goes out or the attempts are used up
    sent,     // every channel took it
    given_up, // the attempts are used up; notice_result says the last channel's answer
};

// One row of help_meshwork_event.
struct site_event
{
    long long event_id = 0;
    QString id;      // the site's address, its key
    QString id_name; // the site's name
    QString probe;   // whole_network_probe() for the network as a whole
    event_kind kind = event_kind::down;
    QString old_state; // state_reachable(), state_unreachable(), empty before the site's first run
    QString new_state;
    QDateTime at;        // server time
    QString root_cause;  // the name of the outage's root: the site itself, or the ancestor down with it
    QString parent_name; // the site's parent in the site tree
    bool in_maintenance = false;
    std::optional<long long> outage_seconds; // for an up: how long the site was down
    QStringList behind; // for a root's down: the sites down behind it, which get no notice of their own
    QString by;         // for an ack or unack: who
    QString comment;    // for an ack: why
    notice_state notice = notice_state::none;
    int notice_attempts = 0;
    QString notice_result;   // the channels' answers at the last attempt, empty before one
    QStringList notice_done; // the channels that took the notice: "command", "webhook", "mail"
};

// Which events to read: from a time on, of one site (its address or name), the newest first, no more than `limit`.
struct event_query
{
    std::optional<QDateTime> since;
    std::optional<QString> site;
    int limit = 1000;
    bool network_only = false; // only the network's own events (whole_network_probe), not each probe's
};
result<std::vector<site_event>> read_events(transaction& t, const event_query& query);

// A site down now in the network's view.
struct current_problem
{
    QString id;      // the address
    QString id_name; // the name
    QString root_cause;
    QDateTime since;            // server time
    long long seconds_down = 0; // from since to the server's now
    QStringList probes;         // the probes whose last run found it down
    QString ack_by;             // empty when not acknowledged
    QString ack_comment;
    std::optional<QDateTime> ack_until; // none: until it is reachable again
    bool in_maintenance = false;
};
// The sites down now, the longest down first.
result<std::vector<current_problem>> current_problems(transaction& t);

// The longest comment of an acknowledgement, in GBK bytes (the column is varchar(255)).
constexpr int ack_comment_bytes = 255;

// Acknowledges the outage of the site (its address or name) for `user`, until it is reachable again or until `until`
// (server time), stores the ack event and commits. Refuses, changing nothing: a site that is not in the sites table
// (or a name that several sites have), a site that is not down in the network's view, a comment that is empty, not
// UTF-8 or longer than ack_comment_bytes, a time already past. Acknowledging again replaces the comment and the end.
status acknowledge(transaction& t,
                   const QString& site,
                   const QByteArray& comment_utf8,
                   const std::optional<QDateTime>& until,
                   const QString& user);

// Takes back the acknowledgement of the site, stores the unack event and commits. Refuses an unknown site and one
// without an acknowledgement in force.
status remove_acknowledgement(transaction& t, const QString& site, const QString& user);

} // namespace zr
