/*
 * Builds the SQL statements of event_sql from fixed sample values and checks their text on every
 * dialect. event_cases() pairs a name with a function that renders one statement for a given
 * dialect, and the single test hands that list to expect_statement_texts together with the
 * directory in ZR_EVENTS_SQL_DIR. The samples come from the constants and from event(),
 * three_events() and two_states(), which use no clock and no random value, so a statement changes
 * only when its builder or a sample does.
 */
#include "network/logic/event_statements.h"
#include "tests/support/expected_sql.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

using test_sql::rendered_of;
using test_sql::statement_case;

// The same moment that event() and two_states() hold as a QDateTime, written as the text the
// builders are given for a time. Keep the two alike when changing either.
const QString when = u"2025-12-01 10:30:00"_s;
// A site whose name holds a quote and a LIKE wildcard, and events of each shape: a root's down with the sites behind
// it, a recovery with its outage, an acknowledgement with its comment.
const QString site = u"城区_1%'"_s;

// Fills the fields that every sample event shares; three_events() then adds what belongs to one
// shape only.
site_event event(long long key, const QString& id, const QString& name, const QString& probe, event_kind kind)
{
    site_event e;
    e.event_id = key;
    e.id = id;
    e.id_name = name;
    e.probe = probe;
    e.kind = kind;
    // Only a recovery goes from 不通 to 通. Every other kind takes the opposite pair, so the
    // acknowledgement in three_events() also carries 通 as its old state and 不通 as its new one.
    e.old_state = kind == event_kind::up ? u"不通"_s : u"通"_s;
    e.new_state = kind == event_kind::up ? u"通"_s : u"不通"_s;
    // Pinned to UTC, so that the rendered time does not follow the zone of the machine that runs
    // the tests.
    e.at = QDateTime(QDate(2025, 12, 1), QTime(10, 30), QTimeZone::utc());
    return e;
}

std::vector<site_event> three_events()
{
    site_event down = event(7, u"10.0.0.1"_s, site, u""_s, event_kind::down);
    down.root_cause = site;
    down.parent_name = u"总部"_s;
    // The second name ends in a quote, so escaping is exercised inside a list as well as in a
    // plain text field.
    down.behind = QStringList{ u"东城"_s, u"西城'"_s };
    down.notice = notice_state::pending;
    site_event up = event(8, u"10.0.0.2"_s, u"东城"_s, u"a"_s, event_kind::up);
    up.outage_seconds = 3600;
    up.in_maintenance = true;
    site_event ack = event(9, u"10.0.0.1"_s, site, u""_s, event_kind::ack);
    ack.by = u"A001"_s;
    ack.comment = u"线路已报修'"_s;
    return { down, up, ack };
}

// A probe's state of a site that is down and flapping, and the network's of one never found down.
std::vector<site_state_row> two_states()
{
    const QDateTime at = QDateTime(QDate(2025, 12, 1), QTime(10, 30), QTimeZone::utc());
    site_state_row down;
    down.id = u"10.0.0.1"_s;
    down.probe = u"东区'"_s;
    down.id_name = site;
    down.state = u"不通"_s;
    // Ten minutes before the last run, 10:20:00, so since and last_run cannot be swapped without
    // changing the text.
    down.since = at.addSecs(-600);
    down.down_runs = 3;
    down.recent = u"ududd"_s;
    down.flapping = true;
    down.last_run = at;
    down.root_cause = site;
    down.notified = true;
    down.last_notice = at;
    // since, root_cause and last_notice are left as they are by default here, while the row above
    // sets them; one insert thus shows both filled and unfilled columns.
    site_state_row up;
    up.id = u"10.0.0.2"_s;
    up.probe = u"*"_s;
    up.id_name = u"东城"_s;
    up.state = u"通"_s;
    up.up_runs = 1;
    up.recent = u"u"_s;
    up.last_run = at;
    up.in_maintenance = true;
    return { down, up };
}

// The functions capture nothing and build their statement anew for each dialect, so the cases do
// not depend on their order.
std::vector<statement_case> event_cases()
{
    namespace e = event_sql;
    return {
        { u"event_lock"_s, [](dialect d) { return rendered_of(e::event_lock(d)); } },
        { u"events_known"_s, [](dialect d) { return rendered_of(e::events_known(d)); } },
        { u"events_all"_s, [](dialect d) { return rendered_of(e::events(d, {}, std::nullopt)); } },
        { u"events_of_site_since"_s,
          [](dialect d) {
              // The counterpart of events_all, which passes an empty filter and no time: here a
              // site, a limit and a start are given, and the site's name brings its quote and
              // wildcard into the condition.
              return rendered_of(e::events(d, { std::nullopt, site, 20, true }, when));
          } },
        { u"events_due_notices"_s, [](dialect d) { return rendered_of(e::due_notices(d, when, 50)); } },
        { u"events_claim_notices"_s,
          [](dialect d) {
              return rendered_of(e::claim_notices(d, u"东区'"_s, when, { 7, 9 }));
          } },
        { u"events_record_notice"_s,
          [](dialect d) {
              return rendered_of(e::record_notice(
                d, 7, u"东区'"_s, notice_state::pending, 2, u"webhook: HTTP 500"_s, { u"command"_s, u"mail"_s }));
          } },
        { u"events_state_all"_s, [](dialect d) { return rendered_of(e::all_states(d)); } },
        { u"events_state_delete"_s,
          [](dialect d) {
              return rendered_of(e::delete_states(d, u"东区'"_s, { u"10.0.0.1"_s, u"10.0.0.2"_s }, 0, 4));
          } },
        { u"events_state_insert"_s, [](dialect d) { return rendered_of(e::insert_states(d, two_states(), 0, 4)); } },
        { u"events_state_run_at"_s,
          [](dialect d) {
              return rendered_of(e::states_run_at(d, u"东区'"_s, when, { u"10.0.0.1"_s, u"10.0.0.2"_s }, 0, 4));
          } },
        { u"ack_all_in_force"_s, [](dialect d) { return rendered_of(e::acks_in_force(d, when)); } },
        { u"events_largest_id"_s, [](dialect d) { return rendered_of(e::largest_event_id(d)); } },
        { u"events_insert"_s, [](dialect d) { return rendered_of(e::insert_events(d, three_events(), 0, 4)); } },
        { u"events_network_problems"_s, [](dialect d) { return rendered_of(e::network_problems(d, when)); } },
        { u"events_probes_down"_s, [](dialect d) { return rendered_of(e::probes_down(d)); } },
        { u"events_network_state_of"_s, [](dialect d) { return rendered_of(e::network_state_of(d, u"10.0.0.1"_s)); } },
        { u"ack_in_force"_s, [](dialect d) { return rendered_of(e::ack_in_force(d, u"10.0.0.1"_s, when)); } },
        { u"ack_delete"_s, [](dialect d) { return rendered_of(e::delete_ack(d, u"10.0.0.1"_s)); } },
        { u"ack_insert"_s,
          [](dialect d) {
              // Two times are passed. The first may be missing, as the next case shows with
              // std::nullopt; the second is given in both.
              return rendered_of(e::insert_ack(d, u"10.0.0.1"_s, site, u"A001"_s, u"报修'"_s, when, when));
          } },
        { u"ack_insert_until_recovered"_s,
          [](dialect d) {
              return rendered_of(e::insert_ack(d, u"10.0.0.1"_s, site, u"A001"_s, u"报修"_s, std::nullopt, when));
          } },
    };
}

} // namespace

TEST(event_statement_texts, every_statement_on_every_dialect)
{
    test_sql::expect_statement_texts(QString::fromUtf8(ZR_EVENTS_SQL_DIR), event_cases());
}

} // namespace zr
