/*
 * Folds the results of a monitoring run into the stored state of the sites and makes events and
 * due notices from the changes. record_run_events loads states, site tree and acknowledgements
 * into one event_world, folds the rows into the probes' states, then folds the network's view,
 * which is reckoned from those states. Root causes follow once the network's states are complete,
 * and network_events needs the root causes to decide on notices. write_world stores the
 * differences last. Nothing here commits; that is left to the caller, who holds the transaction.
 */
#include "network/logic/site_state.h"

#include "network/logic/event_statements.h"
#include "network/logic/history_statements.h"
#include "network/logic/maintenance.h"
#include "network/logic/ping_grading.h"
#include "platform/core/gbk.h"
#include "platform/core/sql_statement.h"

#include <QHash>
#include <QSet>

#include <atomic>
#include <cstdio>
#include <map>
#include <set>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// The names of the sites behind a root, cut to what behind_sites holds.
constexpr int behind_bytes = 4000;

// Prints once per process, however many runs are stored: exchange returns the former value, so of
// several threads just one gets past the test.
void say_events_not_made()
{
    static std::atomic_bool said{ false };
    if (said.exchange(true))
        return;
    std::fputs(
      u"vorden: 数据库里还没有事件表：这次的状态变化没有记下。请运行 vorden init-db。\n"_s.toUtf8().constData(),
      stderr);
}

std::optional<QDateTime> time_or_none(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    const QDateTime t = maintenance_time_value(v.toString());
    return t.isValid() ? std::optional<QDateTime>(t) : std::nullopt;
}

site_state_row state_of(const row_values& v)
{
    using c = event_sql::state_col;
    site_state_row s;
    s.id = value_at(v, c::id).toString();
    s.probe = value_at(v, c::probe).toString();
    s.id_name = value_at(v, c::id_name).toString();
    s.state = value_at(v, c::state).toString();
    s.since = time_or_none(value_at(v, c::since));
    s.down_runs = value_at(v, c::down_runs).toInt();
    s.up_runs = value_at(v, c::up_runs).toInt();
    s.recent = value_at(v, c::recent).toString();
    s.flapping = value_at(v, c::flapping).toInt() != 0;
    s.last_run = maintenance_time_value(value_at(v, c::last_run).toString());
    s.root_cause = value_at(v, c::root_cause).toString();
    s.in_maintenance = value_at(v, c::in_maintenance).toInt() != 0;
    s.notified = value_at(v, c::notified).toInt() != 0;
    s.last_notice = time_or_none(value_at(v, c::last_notice));
    return s;
}

// A partly answered test counts as up. For nullopt the caller skips the row, so an untested site
// keeps its streaks, its recent results and its last run.
std::optional<found_state> found_of(const QString& status)
{
    if (status == QString::fromUtf8(status_reachable) || status == QString::fromUtf8(status_partly))
        return found_state::up;
    if (status == QString::fromUtf8(status_unreachable))
        return found_state::down;
    return std::nullopt; // not tested: nothing is known of it
}

using state_key = std::pair<QString, QString>; // the address and the probe

// Everything a store reckons the events from, read under the events' lock.
struct event_world
{
    // Ordered by address first, so the rows of one site lie next to each other; network_view
    // relies on that.
    std::map<state_key, site_state_row> states;
    // The tree links names, while states and acknowledgements go by address, so take care which of
    // the two is passed.
    QHash<QString, QString> parent_of; // site name -> its parent's name
    QSet<QString> acknowledged;        // addresses
};

result<event_world> read_world(transaction& t, const QDateTime& at)
{
    const dialect d = t.sql_dialect();
    event_world w;
    const auto states = select(t, event_sql::all_states(d));
    if (!states)
        return result<event_world>::failure(states.error());
    for (const row_values& v : *states) {
        site_state_row s = state_of(v);
        // The key is built from copies before emplace moves s into the map, so s.id and s.probe
        // are still filled when they are read.
        w.states.emplace(state_key{ s.id, s.probe }, std::move(s));
    }
    const auto tree = select(t, history_sql::site_tree(d));
    if (!tree)
        return result<event_world>::failure(tree.error());
    for (const row_values& v : *tree)
        w.parent_of.insert(value_at(v, history_sql::tree_column::id_name).toString(),
                           value_at(v, history_sql::tree_column::parent_name).toString());
    const auto acks = select(t, event_sql::acks_in_force(d, maintenance_time_text(at)));
    if (!acks)
        return result<event_world>::failure(acks.error());
    for (const row_values& v : *acks)
        w.acknowledged.insert(v.value(0).toString());
    return success(std::move(w));
}

// The network's view of a site: down when every probe that tested it within the interval found it down (after each
// probe's debounce), up when one found it up; none while no probe has a state of it.
std::optional<found_state> network_view(const event_world& w, const QString& id, const QDateTime& at, int interval_s)
{
    bool any = false;
    bool all_down = true;
    // An empty probe sorts before the others, so lower_bound lands on the site's first row and the
    // loop ends at the next address.
    for (auto it = w.states.lower_bound({ id, QString() }); it != w.states.end() && it->first.first == id; ++it) {
        const site_state_row& s = it->second;
        // The network's own row must not vote on itself. A probe with an empty state is still in
        // its first debounce, and one whose last run is too old says nothing about now: with an
        // interval of 300, 300 seconds ago still counts and 301 does not.
        if (s.probe == whole_network_probe() || s.state.isEmpty() || s.last_run.secsTo(at) > interval_s)
            continue;
        any = true;
        all_down = all_down && s.state == state_unreachable();
    }
    // Without this test a site that no recent probe has seen would come out as down, since
    // all_down starts as true.
    if (!any)
        return std::nullopt;
    return all_down ? found_state::down : found_state::up;
}

// The topmost site down with this one in the network's view, walking up its parents: the outage's root.
QString root_of(const event_world& w, const QHash<QString, QString>& network_state, const QString& name)
{
    // Say C hangs below B and B below A. With all three down, C's root is A; with B reachable, C
    // is its own root even if A is down.
    QString root = name;
    // Ends the walk if the parents form a circle.
    QSet<QString> seen{ name };
    for (QString p = w.parent_of.value(name); !p.isEmpty() && !seen.contains(p); p = w.parent_of.value(p)) {
        seen.insert(p);
        // A parent without a state in the network's view yields an empty text and ends the walk as
        // a reachable one does.
        if (network_state.value(p) != state_unreachable())
            break;
        root = p;
    }
    return root;
}

// Call it after the row has been folded: new_state and root_cause are taken from the row as it is
// now, and the state before has to be passed in because the row no longer holds it. The notice
// stays at none until the caller sets it.
site_event event_for(const site_state_row& s, event_kind kind, const QString& old_state, const QDateTime& at)
{
    site_event e;
    e.id = s.id;
    e.id_name = s.id_name;
    e.probe = s.probe;
    e.kind = kind;
    e.old_state = old_state;
    e.new_state = s.state;
    e.at = at;
    e.root_cause = s.root_cause;
    e.in_maintenance = s.in_maintenance;
    return e;
}

// The state rows of the run's sites that changed written anew, those whose last run alone moved given its time, and
// the events stored.
status write_world(transaction& t,
                   const std::vector<site_state_row>& changed,
                   const std::map<QString, QStringList>& ids,
                   const std::map<QString, QStringList>& ran,
                   const QDateTime& at,
                   std::vector<site_event>& events)
{
    const dialect d = t.sql_dialect();
    const qsizetype per_delete = event_sql::states_a_delete(d);
    // Changed rows are replaced, so the delete must come before the insert or the keys would
    // clash. Statements take a limited number of rows: 250 addresses at 100 a statement go out in
    // parts starting at 0, 100 and 200.
    for (const auto& [p, of_probe] : ids)
        for (qsizetype from = 0; from < of_probe.size(); from += per_delete)
            if (const status gone = execute(t, event_sql::delete_states(d, p, of_probe, from, per_delete)); !gone)
                return gone;
    const auto per_insert = size_t(event_sql::states_an_insert(d));
    for (size_t from = 0; from < changed.size(); from += per_insert)
        if (const status put = execute(t, event_sql::insert_states(d, changed, from, per_insert)); !put)
            return put;
    for (const auto& [p, of_probe] : ran)
        for (qsizetype from = 0; from < of_probe.size(); from += per_delete)
            if (const status moved =
                  execute(t, event_sql::states_run_at(d, p, maintenance_time_text(at), of_probe, from, per_delete));
                !moved)
                return moved;
    if (events.empty())
        return ok_status();
    const auto largest = select_row(t, event_sql::largest_event_id(d));
    if (!largest)
        return fail(largest.error());
    // Numbered under the event lock, as in store_ack_event: with 41 as the largest stored id,
    // three events get 42, 43 and 44. Their order in the vector becomes the order of the ids, the
    // probes' events before the network's.
    long long next = (*largest && !(*largest)->isEmpty() ? (*largest)->at(0).toLongLong() : 0) + 1;
    for (site_event& e : events)
        e.event_id = next++;
    const auto events_per_insert = size_t(event_sql::events_a_statement(d));
    for (size_t from = 0; from < events.size(); from += events_per_insert)
        if (const status put = execute(t, event_sql::insert_events(d, events, from, events_per_insert)); !put)
            return put;
    return ok_status();
}

} // namespace

// Gives the weighted share of state changes in the recent results. A change weighs from 0.8 for
// the oldest to 1.2 for the newest, so in a full window of 21 results with 20 changes the weights
// average 1 and the result is 100. A single change gives 4 when it is the oldest and 6 when it is
// the newest.
double flap_per_cent(const QString& recent)
{
    const QString s = recent.right(flap_window);
    double changes = 0;
    // The change into state i sits in slot i + (21 - size): the newest change always weighs 1.2.
    const qsizetype offset = flap_window - s.size();
    for (qsizetype i = 1; i < s.size(); ++i)
        if (s.at(i) != s.at(i - 1))
            changes += 0.8 + 0.4 * double(i + offset - 1) / double(flap_window - 2);
    // The divisor is that of a full window even for a short history, so a new site whose first two
    // results differ gets 6 and not 100. Fewer than two results give 0.
    return changes * 100.0 / double(flap_window - 1);
}

// Folds one result into the row and returns what happened, at most two kinds: a change of state,
// then a change of flapping. The row is fully updated when the kinds are returned, so callers that
// need the old state must copy it beforehand.
std::vector<event_kind> fold_run(site_state_row& s,
                                 found_state found,
                                 const QDateTime& at,
                                 const event_rules& rules,
                                 std::optional<long long>* outage_seconds,
                                 std::optional<found_state> recorded)
{
    std::vector<event_kind> kinds;
    // The flap history takes `recorded` when it is given, while the streaks and the state follow
    // `found`. Old results fall off the left end.
    s.recent = (s.recent + QLatin1Char(char(recorded.value_or(found)))).right(flap_window);
    const bool down = found == found_state::down;
    // A single opposite result resets a streak. With down_after at 3, the results down, down, up,
    // down count 1, 2, 0, 1 and make no event. The cap stops the counters from growing, so a rule
    // above runs_counted could not be met.
    s.down_runs = down ? std::min(s.down_runs + 1, runs_counted) : 0;
    s.up_runs = down ? 0 : std::min(s.up_runs + 1, runs_counted);
    if (down && s.state != state_unreachable() && s.down_runs >= rules.down_after) {
        s.state = state_unreachable();
        s.since = at;
        kinds.push_back(event_kind::down);
    } else if (!down && s.state.isEmpty()) {
        // The first reachable result sets the state at once, without waiting for up_after and
        // without an event, as there was no outage to end.
        s.state = state_reachable();
        s.since = at;
    } else if (!down && s.state == state_unreachable() && s.up_runs >= rules.up_after) {
        // Must be read before since is overwritten. The outage runs from the run that confirmed
        // it, not the first failed one: failures at 10:00, 10:05 and 10:10 with down_after at 3
        // set since to 10:10, and a recovery confirmed at 10:30 gives 1200.
        if (outage_seconds)
            *outage_seconds = s.since ? s.since->secsTo(at) : 0;
        s.state = state_reachable();
        s.since = at;
        kinds.push_back(event_kind::up);
    }
    // Two limits keep the flag from toggling around one value: between flap_low and flap_high it
    // stays as it was.
    const double per_cent = flap_per_cent(s.recent);
    if (!s.flapping && per_cent >= rules.flap_high) {
        s.flapping = true;
        kinds.push_back(event_kind::flapping);
    } else if (s.flapping && per_cent < rules.flap_low) {
        s.flapping = false;
        kinds.push_back(event_kind::settled);
    }
    s.last_run = at;
    return kinds;
}

namespace {

// The network's rows of a run: the site, what its fold made, the state before.
struct network_change
{
    QString id;
    // May be empty; the change is kept even so, because a new root or a repeat can be due without
    // a change of state.
    std::vector<event_kind> kinds;
    QString old_state;
    std::optional<long long> outage;
    bool now_a_root = false; // down behind a parent until this run, its own outage's root now
};

// Relies on the root causes and states of this run being set in w beforehand. The names come in
// the order of the addresses.
QStringList behind_of(const event_world& w, const site_state_row& root)
{
    QStringList names;
    long long bytes = 0;
    for (const auto& [key, s] : w.states) {
        if (key.second != whole_network_probe() || s.id == root.id || s.state != state_unreachable() ||
            s.root_cause != root.id_name)
            continue;
        // The 1 is for the line break that joins the names when stored. Names of 9 bytes take 10
        // each, so 400 of them fit and the next one ends the list.
        bytes += gbk::length(s.id_name) + 1;
        if (bytes > behind_bytes)
            break;
        names << s.id_name;
    }
    return names;
}

// The network's events of the run's sites with the notices due for them, the acknowledgements of the recovered
// sites taken away.
status network_events(transaction& t,
                      event_world& w,
                      const std::vector<network_change>& changes,
                      const QDateTime& at,
                      const event_rules& rules,
                      std::vector<site_event>& events)
{
    for (const network_change& c : changes) {
        // A reference into the map: the notice flags set below reach the database through the
        // comparison at the end of record_run_events.
        site_state_row& s = w.states[{ c.id, whole_network_probe() }];
        const bool is_root = s.root_cause == s.id_name;
        for (const event_kind k : c.kinds) {
            site_event e = event_for(s, k, c.old_state, at);
            e.parent_name = w.parent_of.value(s.id_name);
            bool due = false;
            switch (k) {
                case event_kind::down:
                    // The flapping flag already includes this run, so a down that starts the
                    // flapping gets no notice of its own; the flapping event that follows it may
                    // have one.
                    due = is_root && !s.in_maintenance && !s.flapping;
                    if (due)
                        e.behind = behind_of(w, s);
                    // Remembers whether this outage was announced; the recovery notice and the
                    // repeats depend on it.
                    s.notified = due;
                    break;
                case event_kind::up:
                    e.outage_seconds = c.outage;
                    // A recovery is announced just when its outage was. Maintenance is not asked
                    // about, so an outage announced before the maintenance began still gets its
                    // end.
                    due = s.notified && !s.flapping;
                    s.notified = false;
                    // The acknowledgement ends with the outage, even if its time has not run out.
                    // It goes from the set too, because the repeat check below reads the set.
                    w.acknowledged.remove(s.id);
                    if (const status gone = execute(t, event_sql::delete_ack(t.sql_dialect(), s.id)); !gone)
                        return gone;
                    break;
                case event_kind::flapping:
                    due = !s.in_maintenance;
                    break;
                case event_kind::settled:
                    due = !s.in_maintenance;
                    // The settled notice stands in for the down notice of a root that is still
                    // down, so its recovery is announced and repeats can follow.
                    s.notified = due && is_root && s.state == state_unreachable();
                    break;
                default:
                    break;
            }
            if (due) {
                e.notice = notice_state::pending;
                // Repeats are counted from here, so a notice made in this run also rules out a
                // repeat in the same run.
                s.last_notice = at;
            }
            events.push_back(std::move(e));
        }
        // Nobody was told of an outage that was its parent's until now: the down notice it did not get is due.
        if (c.now_a_root && !s.notified && !s.flapping) {
            site_event e = event_for(s, event_kind::down, state_unreachable(), at);
            e.parent_name = w.parent_of.value(s.id_name);
            // In maintenance or once acknowledged, the event is stored without a notice and
            // notified stays false, so the later recovery is not announced either.
            if (!s.in_maintenance && !w.acknowledged.contains(s.id)) {
                e.behind = behind_of(w, s);
                e.notice = notice_state::pending;
                s.notified = true;
                s.last_notice = at;
            }
            events.push_back(std::move(e));
        }
        // With repeat_minutes at 30 and the last notice at 10:00, a run at 10:29 is too early and
        // one at 10:30 is due. Zero or less turns repeats off.
        const bool repeat_due = rules.repeat_minutes > 0 && s.state == state_unreachable() && s.notified &&
                                !s.flapping && !s.in_maintenance && !w.acknowledged.contains(s.id) && s.last_notice &&
                                s.last_notice->secsTo(at) >= 60LL * rules.repeat_minutes;
        if (repeat_due) {
            site_event e = event_for(s, event_kind::repeat, s.state, at);
            e.parent_name = w.parent_of.value(s.id_name);
            e.behind = behind_of(w, s);
            e.notice = notice_state::pending;
            s.last_notice = at;
            events.push_back(std::move(e));
        }
    }
    return ok_status();
}

} // namespace

// Entries of in_maintenance belong to rows by index, and rows beyond its end count as not in
// maintenance. `at` is the one time used for the whole run. After a failure some statements may
// already have been executed, so the caller should roll back.
status record_run_events(transaction& t,
                         const std::vector<history_row>& rows,
                         const std::vector<bool>& in_maintenance,
                         const QDateTime& at,
                         const event_rules& rules)
{
    const dialect d = t.sql_dialect();
    const auto known = select_row(t, event_sql::events_known(d));
    if (!known)
        return fail(known.error());
    // Without the event tables the call still succeeds, so the caller can go on storing the run;
    // just the events are left out.
    if (!*known || value_at(**known, event_sql::known_col::known).toInt() == 0) {
        say_events_not_made();
        return ok_status();
    }
    // Taken before the states are read and needed until the commit: a second writer in between
    // would fold from old states and reuse event ids. A dialect may have no lock statement.
    if (const auto lock = event_sql::event_lock(d))
        if (const status locked = execute(t, *lock); !locked)
            return locked;
    result<event_world> read = read_world(t, at);
    if (!read)
        return fail(read.error());
    event_world& w = read.value();
    // A copy, because w is changed in place from here on; the differences against it decide what
    // is written.
    const std::map<state_key, site_state_row> before = w.states;
    std::vector<site_event> events;
    std::map<QString, QStringList> ids; // per probe, the network's included
    std::vector<state_key> keys;
    std::set<state_key> written;
    for (size_t i = 0; i < rows.size(); ++i) {
        const history_row& r = rows[i];
        const std::optional<found_state> found = found_of(r.grade.status);
        if (!found)
            continue;
        // A run stored without a probe is the probe '' (never NULL: the key's column).
        const QString probe = r.probe.isNull() ? QString(u""_s) : r.probe;
        // The same site and probe may occur twice in the rows. Both results are folded, but the
        // key is noted once, as a second insert of the row would clash.
        if (written.insert({ r.id, probe }).second) {
            ids[probe] << r.id;
            keys.push_back({ r.id, probe });
        }
        // Creates an empty row for a site this probe has not seen before, hence the fields filled
        // in below.
        site_state_row& s = w.states[{ r.id, probe }];
        s.id = r.id;
        s.probe = probe;
        s.id_name = r.id_name;
        s.in_maintenance = i < in_maintenance.size() && in_maintenance[i];
        // For a single probe the cause is simply the direct parent; the walk to the topmost site
        // is made for the network's rows alone.
        s.root_cause = r.behind_parent ? w.parent_of.value(r.id_name) : r.id_name;
        const QString old = s.state;
        std::optional<long long> outage;
        // The fold is complete before the first pass of the loop, so outage is already set here.
        // These events keep notice_state::none; notices come from the network's events.
        for (const event_kind k : fold_run(s, *found, at, rules, &outage)) {
            site_event e = event_for(s, k, old, at);
            e.parent_name = w.parent_of.value(r.id_name);
            if (k == event_kind::up)
                e.outage_seconds = outage;
            events.push_back(std::move(e));
        }
    }
    // The network follows its probes' states as they are: each probe has had its debounce.
    event_rules network_rules = rules;
    // Otherwise an outage would be debounced twice: with one probe and down_after at 3, the
    // network would go down at the fifth failed run instead of the third.
    network_rules.down_after = network_rules.up_after = 1;
    std::vector<network_change> changes;
    // A second pass, so that the view of a site sees the results of this run from the other probes
    // too.
    for (size_t i = 0; i < rows.size(); ++i) {
        const history_row& r = rows[i];
        const std::optional<found_state> view =
          found_of(r.grade.status) ? network_view(w, r.id, at, rules.run_interval_s) : std::nullopt;
        if (!view)
            continue;
        site_state_row& s = w.states[{ r.id, whole_network_probe() }];
        if (written.insert({ r.id, whole_network_probe() }).second) {
            ids[whole_network_probe()] << r.id;
            keys.push_back({ r.id, whole_network_probe() });
        }
        s.id = r.id;
        s.probe = whole_network_probe();
        s.id_name = r.id_name;
        s.in_maintenance = i < in_maintenance.size() && in_maintenance[i];
        network_change c{ r.id, {}, s.state, std::nullopt };
        // The run's own result goes into the flap history, not the view. Results that alternate
        // never pass a down_after of 3, so the view stays up, but the history shows the changes
        // and the site can be marked as flapping.
        c.kinds = fold_run(s, *view, at, network_rules, &c.outage, found_of(r.grade.status));
        changes.push_back(std::move(c));
    }
    // Keyed by name for the walk up the tree, and filled from the whole map, since a parent may
    // not be among the sites of this run.
    QHash<QString, QString> network_state;
    for (const auto& [key, s] : w.states)
        if (key.second == whole_network_probe())
            network_state.insert(s.id_name, s.state);
    for (network_change& c : changes) {
        site_state_row& s = w.states[{ c.id, whole_network_probe() }];
        // A recovery keeps the cause of the outage it ends.
        if (s.state == state_unreachable())
            s.root_cause = root_of(w, network_state, s.id_name);
        const auto was = before.find({ c.id, whole_network_probe() });
        // True if the site was down before and still is, with its cause moved from an ancestor to
        // itself. Example: B was down behind A, A recovers and B does not, so B now needs the
        // notice it was spared.
        c.now_a_root = was != before.end() && was->second.state == state_unreachable() &&
                       was->second.root_cause != s.id_name && s.state == state_unreachable() &&
                       s.root_cause == s.id_name;
    }
    if (const status made = network_events(t, w, changes, at, rules, events); !made)
        return made;
    // Only what changed is written: a site whose state stays as it was has the time of its last run moved alone.
    std::vector<site_state_row> changed;
    std::map<QString, QStringList> rewritten, ran;
    for (const state_key& k : keys) {
        const site_state_row& now = w.states.at(k);
        const auto was = before.find(k);
        // A new row has nothing to delete, so it goes to the insert alone.
        if (was == before.end()) {
            changed.push_back(now);
            continue;
        }
        // The old row with the new time tells whether anything else changed. A steady site gets
        // there once its streak has reached the cap and its window holds one repeated result; from
        // then on a cheap update replaces the delete and insert.
        site_state_row moved = was->second;
        moved.last_run = now.last_run;
        if (moved == now) {
            if (was->second.last_run != now.last_run)
                ran[k.second] << k.first;
            continue;
        }
        changed.push_back(now);
        rewritten[k.second] << k.first;
    }
    return write_world(t, changed, rewritten, ran, at, events);
}

} // namespace zr
