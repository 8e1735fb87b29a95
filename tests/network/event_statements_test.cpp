#include "network/logic/event_statements.h"
#include "tests/support/expected_sql.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

using test_sql::rendered_of;
using test_sql::statement_case;

const QString when = u"2025-12-01 10:30:00"_s;
// A site whose name holds a quote and a LIKE wildcard, and events of each shape: a root's down with the sites behind
// it, a recovery with its outage, an acknowledgement with its comment.
const QString site = u"城区_1%'"_s;

site_event event(long long key, const QString& id, const QString& name, const QString& probe, event_kind kind)
{
    site_event e;
    e.event_id = key;
    e.id = id;
    e.id_name = name;
    e.probe = probe;
    e.kind = kind;
    e.old_state = kind == event_kind::up ? u"不通"_s : u"通"_s;
    e.new_state = kind == event_kind::up ? u"通"_s : u"不通"_s;
    e.at = QDateTime(QDate(2025, 12, 1), QTime(10, 30), QTimeZone::utc());
    return e;
}

std::vector<site_event> three_events()
{
    site_event down = event(7, u"10.0.0.1"_s, site, u""_s, event_kind::down);
    down.root_cause = site;
    down.parent_name = u"总部"_s;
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

std::vector<statement_case> event_cases()
{
    namespace e = event_sql;
    return {
        { u"event_lock"_s, [](dialect d) { return rendered_of(e::event_lock(d)); } },
        { u"event_notice_lock"_s, [](dialect d) { return rendered_of(e::notice_lock(d)); } },
        { u"events_known"_s, [](dialect d) { return rendered_of(e::events_known(d)); } },
        { u"events_all"_s, [](dialect d) { return rendered_of(e::events(d, {}, std::nullopt)); } },
        { u"events_of_site_since"_s,
          [](dialect d) {
              return rendered_of(e::events(d, { std::nullopt, site, 20, true }, when));
          } },
        { u"events_largest_id"_s, [](dialect d) { return rendered_of(e::largest_event_id(d)); } },
        { u"events_insert"_s, [](dialect d) { return rendered_of(e::insert_events(d, three_events(), 0, 4)); } },
        { u"events_network_problems"_s, [](dialect d) { return rendered_of(e::network_problems(d, when)); } },
        { u"events_probes_down"_s, [](dialect d) { return rendered_of(e::probes_down(d)); } },
        { u"events_network_state_of"_s, [](dialect d) { return rendered_of(e::network_state_of(d, u"10.0.0.1"_s)); } },
        { u"ack_in_force"_s, [](dialect d) { return rendered_of(e::ack_in_force(d, u"10.0.0.1"_s, when)); } },
        { u"ack_delete"_s, [](dialect d) { return rendered_of(e::delete_ack(d, u"10.0.0.1"_s)); } },
        { u"ack_insert"_s,
          [](dialect d) {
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
