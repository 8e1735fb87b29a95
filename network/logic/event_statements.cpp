/*
 * Builds the SQL text and the bound values for the events, their notices, the per-site state and
 * the acknowledgements, and runs none of it. Differences between dialects come in through helpers
 * such as bound_time, inserted_time and time_text_of, whose fragments are set into the text.
 * Values are bound by position, so each list must follow the order of the marks in the finished
 * text, fragments included. Selected columns follow the order of the matching enum in the header.
 * Statements over many rows take a window of from and count, which the batch size functions here
 * keep short.
 */
#include "network/logic/event_statements.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace zr::event_sql {

namespace {

// Turns an empty text into a NULL that still carries the string type, so "not given" and "empty"
// are stored alike.
QVariant text_or_null(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// An empty lock text means the dialect has no application lock, and the caller gets nullopt
// instead of a statement to run.
std::optional<bound_sql> lock_on(dialect d, const QString& resource)
{
    const QString text = application_lock_statement(d);
    if (text.isEmpty())
        return std::nullopt;
    return bound_sql{ text, { resource } };
}

// The order here is that of event_col, and both events() and due_notices() select through it. A
// column added in one place has to be added at the same position in the other.
QString event_columns(dialect d)
{
    return u"event_id, id, id_name, probe, kind, old_state, new_state, "_s + time_text_of(d, u"event_time"_s) +
           u", root_cause, parent_name, in_maintenance, outage_seconds, behind_sites, by_user, comment, notice, "
           u"notice_attempts, notice_result, notice_done"_s;
}

} // namespace

std::optional<bound_sql> event_lock(dialect d)
{
    return lock_on(d, u"help_meshwork_event"_s);
}

bound_sql events_known(dialect d)
{
    // Only the state table is looked for, and it stands for all the event tables. Each query reads
    // the catalogue, so it gives 0 instead of an error when the table is absent.
    switch (d) {
        case dialect::sqlite:
            return { u"SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'help_meshwork_site_state'"_s,
                     {} };
        case dialect::postgresql:
            return { u"SELECT CASE WHEN to_regclass('help_meshwork_site_state') IS NULL THEN 0 ELSE 1 END"_s, {} };
        case dialect::tsql:
            return { u"SELECT CASE WHEN OBJECT_ID('help_meshwork_site_state', 'U') IS NULL THEN 0 ELSE 1 END"_s, {} };
    }
    return {};
}

bound_sql events(dialect d, const event_query& query, const std::optional<QString>& since)
{
    // Each condition is added together with its values, which keeps marks and values in step. With
    // since and site both given, the values are since, site, site, and the conditions are joined
    // by AND.
    QStringList where;
    QVariantList values;
    if (since) {
        where << u"event_time >= "_s + bound_time(d);
        values << *since;
    }
    if (query.site) {
        where << u"(id = ? OR id_name = ?)"_s;
        values << *query.site << *query.site;
    }
    if (query.network_only) {
        where << u"probe = ?"_s;
        values << whole_network_probe();
    }
    const QString columns = event_columns(d);
    // Times are stored to the second, so event_id decides the order of events that share one.
    const QString rest = u"FROM help_meshwork_event%1 ORDER BY event_time DESC, event_id DESC"_s.arg(
      where.isEmpty() ? QString() : u" WHERE "_s + where.join(u" AND "_s));
    // A negative limit becomes 0. The limit is not among the bound values, which belong to the
    // conditions alone.
    return { first_rows_select(d, std::max(query.limit, 0), columns, rest), values };
}

bound_sql due_notices(dialect d, const QString& stale, int limit)
{
    // The parentheses keep the pending test in force for both halves of the OR. A claim made
    // exactly at stale still holds; only an earlier one lets the notice be taken again.
    return { first_rows_select(d,
                               limit,
                               event_columns(d),
                               u"FROM help_meshwork_event WHERE notice = ? AND (notice_claim IS NULL OR "
                               u"notice_claimed_at < %1) ORDER BY event_id"_s.arg(bound_time(d))),
             { int(notice_state::pending), stale } };
}

bound_sql claim_notices(dialect d, const QString& claim, const QString& now, const std::vector<long long>& ids)
{
    QStringList marks;
    // Claim and time belong to the SET part and the state to the start of the WHERE, so all three
    // go in before the ids. The ids must not be empty, since PostgreSQL and Transact-SQL reject an
    // empty IN list.
    QVariantList values{ claim, now, int(notice_state::pending) };
    for (const long long id : ids) {
        marks << u"?"_s;
        values << id;
    }
    return { u"UPDATE help_meshwork_event SET notice_claim = ?, notice_claimed_at = %1 WHERE notice = ? AND "
             u"event_id IN (%2)"_s.arg(inserted_time(d), marks.join(u", "_s)),
             values };
}

bound_sql record_notice(dialect,
                        long long event_id,
                        const QString& claim,
                        notice_state state,
                        int attempts,
                        const QString& answer,
                        const QStringList& done)
{
    // The claim in the WHERE makes this a no-op for a probe whose claim another has since
    // replaced. The same update clears the claim, so a second call with it changes no row either.
    return { u"UPDATE help_meshwork_event SET notice = ?, notice_attempts = ?, notice_result = ?, notice_done = ?, "
             u"notice_claim = NULL, notice_claimed_at = NULL WHERE event_id = ? AND notice_claim = ?"_s,
             { int(state), attempts, text_or_null(answer), text_or_null(done.join(u',')), event_id, claim } };
}

bound_sql largest_event_id(dialect)
{
    return { u"SELECT MAX(event_id) FROM help_meshwork_event"_s, {} };
}

qsizetype events_a_statement(dialect d)
{
    // An event binds 16 values: 64 to a full statement on SQLite and 800 elsewhere, well under the
    // 2100 that Transact-SQL accepts.
    return d == dialect::sqlite ? 4 : 50;
}

bound_sql insert_events(dialect d, const std::vector<site_event>& rows, size_t from, size_t count)
{
    // The columns, the marks in row and the values in the loop are three lists in one order and
    // must change together. Columns of the table not named here, such as notice_attempts and
    // notice_claim, get their defaults.
    const QString columns = u"event_id, id, id_name, probe, kind, old_state, new_state, event_time, root_cause, "
                            u"parent_name, in_maintenance, outage_seconds, behind_sites, by_user, comment, notice"_s;
    const QString row = u"(?, ?, ?, ?, ?, ?, ?, %1, ?, ?, ?, ?, ?, ?, ?, ?)"_s.arg(inserted_time(d));
    QStringList placeholders;
    QVariantList values;
    // The window is cut at the end of rows: with 10 events and a count of 4, from = 8 takes the
    // last two. A window without rows would leave VALUES with nothing after it, so from must lie
    // below rows.size().
    for (size_t i = from; i < std::min(rows.size(), from + count); ++i) {
        const site_event& e = rows[i];
        placeholders << row;
        values << e.event_id << e.id << text_or_null(e.id_name) << e.probe << event_kind_word(e.kind)
               << text_or_null(e.old_state) << text_or_null(e.new_state) << e.at.toString(u"yyyy-MM-dd HH:mm:ss"_s)
               << text_or_null(e.root_cause) << text_or_null(e.parent_name) << (e.in_maintenance ? 1 : 0)
               << (e.outage_seconds ? QVariant(qlonglong(*e.outage_seconds)) : QVariant(QMetaType(QMetaType::LongLong)))
               << text_or_null(e.behind.join(u'\n')) << text_or_null(e.by) << text_or_null(e.comment) << int(e.notice);
    }
    return { u"INSERT INTO help_meshwork_event (%1) VALUES %2"_s.arg(columns, placeholders.join(u", "_s)), values };
}

bound_sql network_problems(dialect d, const QString& now)
{
    // The test of ack_until stands in the join, not in the WHERE, so a site whose acknowledgement
    // has run out is still listed, with NULL in its place. That also puts the mark for now ahead
    // of those for probe and state.
    return { u"SELECT s.id, s.id_name, s.root_cause, %1, s.in_maintenance, a.ack_by, a.comment, %2 FROM "
             u"help_meshwork_site_state s LEFT JOIN help_meshwork_ack a ON a.id = s.id AND (a.ack_until IS NULL OR "
             u"a.ack_until > %3) WHERE s.probe = ? AND s.state = ? ORDER BY s.since, s.id"_s.arg(
               time_text_of(d, u"s.since"_s), time_text_of(d, u"a.ack_until"_s), bound_time(d)),
             { now, whole_network_probe(), state_unreachable() } };
}

bound_sql probes_down(dialect)
{
    // The table holds the network's view beside each probe's own, told apart by the probe column;
    // this leaves the network's rows out.
    return { u"SELECT id, probe FROM help_meshwork_site_state WHERE probe <> ? AND state = ? ORDER BY id, probe"_s,
             { whole_network_probe(), state_unreachable() } };
}

bound_sql network_state_of(dialect, const QString& id)
{
    return { u"SELECT state FROM help_meshwork_site_state WHERE id = ? AND probe = ?"_s,
             { id, whole_network_probe() } };
}

bound_sql ack_in_force(dialect d, const QString& id, const QString& now)
{
    // No end means in force until deleted. The comparison is strict, so an acknowledgement that
    // ends exactly at now has already run out.
    return { u"SELECT ack_by, comment, %1 FROM help_meshwork_ack WHERE id = ? AND (ack_until IS NULL OR ack_until > "
             u"%2)"_s.arg(time_text_of(d, u"ack_until"_s), bound_time(d)),
             { id, now } };
}

bound_sql delete_ack(dialect, const QString& id)
{
    return { u"DELETE FROM help_meshwork_ack WHERE id = ?"_s, { id } };
}

bound_sql insert_ack(dialect d,
                     const QString& id,
                     const QString& id_name,
                     const QString& by,
                     const QString& comment,
                     const std::optional<QString>& until,
                     const QString& set_at)
{
    // Both times use the same fragment, as arg replaces every %1. A missing until is bound as a
    // typed NULL, which the reading statements take as an acknowledgement without end.
    return { u"INSERT INTO help_meshwork_ack (id, id_name, ack_by, comment, ack_until, set_at) VALUES (?, ?, ?, ?, "
             u"%1, %1)"_s.arg(inserted_time(d)),
             { id,
               text_or_null(id_name),
               text_or_null(by),
               comment,
               until ? QVariant(*until) : QVariant(QMetaType(QMetaType::QString)),
               set_at } };
}

bound_sql all_states(dialect d)
{
    // Columns follow state_col; the three time columns are read as text through time_text_of.
    return { u"SELECT id, probe, id_name, state, %1, down_runs, up_runs, recent, flapping, %2, root_cause, "
             u"in_maintenance, notified, %3 FROM help_meshwork_site_state"_s.arg(
               time_text_of(d, u"since"_s), time_text_of(d, u"last_run"_s), time_text_of(d, u"last_notice"_s)),
             {} };
}

qsizetype states_a_delete(dialect d)
{
    // Each id binds one value and the probe one more, so a full statement has 101 values on SQLite
    // and 501 elsewhere.
    return d == dialect::sqlite ? 100 : 500;
}

qsizetype states_an_insert(dialect d)
{
    // SQLite's driver looks each bound value's name up in a list: its statements stay short.
    return d == dialect::sqlite ? 8 : 100;
}

bound_sql delete_states(dialect, const QString& probe, const QStringList& ids, qsizetype from, qsizetype count)
{
    QStringList marks;
    // The probe's mark comes before the IN list, so it is bound first. The window must hold at
    // least one id.
    QVariantList values{ probe };
    for (qsizetype i = from; i < std::min(ids.size(), from + count); ++i) {
        marks << u"?"_s;
        values << ids.at(i);
    }
    return { u"DELETE FROM help_meshwork_site_state WHERE probe = ? AND id IN (%1)"_s.arg(marks.join(u", "_s)),
             values };
}

bound_sql states_run_at(dialect d,
                        const QString& probe,
                        const QString& at,
                        const QStringList& ids,
                        qsizetype from,
                        qsizetype count)
{
    QStringList marks;
    // The time belongs to the SET part and therefore precedes the probe and the ids.
    QVariantList values{ at, probe };
    for (qsizetype i = from; i < std::min(ids.size(), from + count); ++i) {
        marks << u"?"_s;
        values << ids.at(i);
    }
    return { u"UPDATE help_meshwork_site_state SET last_run = %1 WHERE probe = ? AND id IN (%2)"_s.arg(
               bound_time(d), marks.join(u", "_s)),
             values };
}

bound_sql insert_states(dialect d, const std::vector<site_state_row>& rows, size_t from, size_t count)
{
    // As in insert_events, columns, marks and values share one order. This is a plain INSERT that
    // does not update a row already there, which is why delete_states takes the old ones away
    // first.
    const QString columns = u"id, probe, id_name, state, since, down_runs, up_runs, recent, flapping, last_run, "
                            u"root_cause, in_maintenance, notified, last_notice"_s;
    const QString t = inserted_time(d);
    const QString row = u"(?, ?, ?, ?, %1, ?, ?, ?, ?, %1, ?, ?, ?, %1)"_s.arg(t);
    // since and last_notice may be unset and become NULL; last_run has a value in every row and is
    // formatted directly.
    const auto time_or_null = [](const std::optional<QDateTime>& at) {
        return at ? QVariant(at->toString(u"yyyy-MM-dd HH:mm:ss"_s)) : QVariant(QMetaType(QMetaType::QString));
    };
    QStringList placeholders;
    QVariantList values;
    for (size_t i = from; i < std::min(rows.size(), from + count); ++i) {
        const site_state_row& r = rows[i];
        placeholders << row;
        values << r.id << r.probe << text_or_null(r.id_name) << text_or_null(r.state) << time_or_null(r.since)
               << r.down_runs << r.up_runs << r.recent << (r.flapping ? 1 : 0)
               << r.last_run.toString(u"yyyy-MM-dd HH:mm:ss"_s) << text_or_null(r.root_cause)
               << (r.in_maintenance ? 1 : 0) << (r.notified ? 1 : 0) << time_or_null(r.last_notice);
    }
    return { u"INSERT INTO help_meshwork_site_state (%1) VALUES %2"_s.arg(columns, placeholders.join(u", "_s)),
             values };
}

bound_sql acks_in_force(dialect d, const QString& now)
{
    // The same test of validity as in ack_in_force and network_problems; the three have to agree
    // on when an acknowledgement ends.
    return { u"SELECT id FROM help_meshwork_ack WHERE ack_until IS NULL OR ack_until > %1"_s.arg(bound_time(d)),
             { now } };
}

} // namespace zr::event_sql
