/*
 * Builds the SQL texts and bound values for the stored runs, the sites and the maintenance
 * periods; nothing is executed here. Each function returns its values in the order of the question
 * marks in its text, so the two have to be changed together. The dialect matters for the server's
 * time, times read as text, row limits and the size of an insert. A period counts as open while
 * ended_at is null and ends_at lies after the given time, and the period queries and updates share
 * that test.
 */
#include "network/logic/history_statements.h"

#include "network/logic/d_help_mashwork.h"
#include "network/logic/ping_grading.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace zr::history_sql {

namespace {

// A trip past the end of the list or without a value becomes a typed null, so a row binds the same
// number of values however many echoes came back: with two trips, rtt3 and rtt4 are null.
QVariant trip_value(const std::vector<std::optional<long long>>& trips, size_t i)
{
    if (i < trips.size() && trips[i])
        return QVariant(qlonglong(*trips[i]));
    return QVariant(QMetaType(QMetaType::LongLong));
}

QVariant text_or_null(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// The condition goes into the text as it is and must hold exactly one question mark, since key is
// bound between the two uses of the time. starts_at is not tested, so a period still to come is
// ended too, while one already run out keeps its null ended_at.
bound_sql end_where(const QString& condition, const QString& at, const QVariant& key)
{
    return { u"UPDATE help_meshwork_maintenance SET ended_at = ? WHERE "_s + condition +
               u" AND ended_at IS NULL AND ends_at > ?"_s,
             { at, key, at } };
}

} // namespace

bound_sql now(dialect d)
{
    return { server_time_query(d), {} };
}

bound_sql wall_clock(dialect d)
{
    return { u"SELECT "_s + server_days_ago(d, 0, time_column::text), {} };
}

// At 14 values a run this makes 112 bound values a statement for SQLite and 700 elsewhere; another
// column in store_runs raises both.
qsizetype runs_a_statement(dialect d)
{
    return d == dialect::sqlite ? 8 : 50;
}

// Takes the slice that begins at from, cut at the end of rows: of 120 rows, from 100 with count 50
// gives 20. The slice must hold at least one row, or VALUES has nothing after it. in_maintenance
// is indexed like rows, not like the slice, and a missing flag counts as 0.
bound_sql store_runs(dialect,
                     const QString& at,
                     const std::vector<history_row>& rows,
                     const std::vector<bool>& in_maintenance,
                     size_t from,
                     size_t count)
{
    const QString columns = u"run_time, id_name, id, rtt1, rtt2, rtt3, rtt4, status, quality, score, behind_parent, "
                            u"probe, in_maintenance, jitter"_s;
    QStringList placeholders;
    QVariantList values;
    for (size_t i = from; i < std::min(rows.size(), from + count); ++i) {
        const history_row& r = rows[i];
        placeholders << u"(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
        values << at << r.id_name << r.id << trip_value(r.round_trips, 0) << trip_value(r.round_trips, 1)
               << trip_value(r.round_trips, 2) << trip_value(r.round_trips, 3) << r.grade.status << r.grade.quality
               << r.grade.score << (r.behind_parent ? 1 : 0) << text_or_null(r.probe)
               << (i < in_maintenance.size() && in_maintenance[i] ? 1 : 0)
               << (r.jitter ? QVariant(*r.jitter) : QVariant(QMetaType(QMetaType::Double)));
    }
    return { u"INSERT INTO help_meshwork_history (%1) VALUES %2"_s.arg(columns, placeholders.join(u", "_s)), values };
}

// SQLite keeps this number per connection, so it has to be asked on the one that did the insert,
// before another insert; after several rows it is the last row's.
std::optional<bound_sql> last_rowid(dialect d)
{
    if (d != dialect::sqlite)
        return std::nullopt;
    return bound_sql{ u"SELECT last_insert_rowid()"_s, {} };
}

bound_sql newest_runs(dialect d,
                      const QString& id,
                      const QString& id_name,
                      int runs,
                      const std::optional<QString>& probe)
{
    QVariantList values = { id, id_name };
    // The probe's condition comes last in the WHERE, so its value is appended last. Without a
    // probe, runs of every probe and those with none are mixed.
    if (probe)
        values << *probe;
    return { first_rows_select(
               d,
               runs,
               // The time as its text: one in the client's daylight-saving gap stays what it is.
               time_text_of(d, u"run_time"_s) +
                 u", rtt1, rtt2, rtt3, rtt4, status, quality, score, behind_parent, probe, "
                 u"in_maintenance, jitter"_s,
               u"FROM help_meshwork_history WHERE id = ? AND id_name = ?%1 ORDER BY run_time DESC"_s.arg(
                 probe ? u" AND probe = ?"_s : QString())),
             values };
}

bound_sql site_probes(dialect, const QString& id, const QString& id_name)
{
    return { u"SELECT DISTINCT probe FROM help_meshwork_history WHERE id = ? AND id_name = ? AND probe IS NOT NULL "
             u"ORDER BY probe"_s,
             { id, id_name } };
}

bound_sql sites_named(dialect, const QString& name_or_address)
{
    return { u"SELECT id, id_name FROM help_meshwork WHERE meshwork_type = ? AND (id = ? OR id_name = ?) ORDER BY id"_s,
             { organisation_network(), name_or_address, name_or_address } };
}

bound_sql sites_of_pattern(dialect, const QString& site_pattern)
{
    return { u"SELECT id, id_name FROM help_meshwork WHERE meshwork_type = ? AND no LIKE ? ORDER BY sx"_s,
             { organisation_network(), site_pattern } };
}

bound_sql site_of_address(dialect, const QString& id)
{
    return { u"SELECT id FROM help_meshwork WHERE meshwork_type = ? AND id = ?"_s, { organisation_network(), id } };
}

bound_sql site_tree(dialect)
{
    return { u"SELECT id, id_name, parent_name FROM help_meshwork WHERE meshwork_type = ?"_s,
             { organisation_network() } };
}

// The type is tested in the join, not in the WHERE, so a period whose site is gone still comes
// out, with a null name.
bound_sql periods_not_over(dialect d, const QString& now)
{
    return { u"SELECT m.maint_id, m.id, s.id_name, m.subtree, %1, %2, m.reason, m.set_by, m.auto_end, %3 FROM "
             u"help_meshwork_maintenance m LEFT JOIN help_meshwork s ON s.id = m.id AND s.meshwork_type = ? WHERE "
             u"m.ended_at IS NULL AND m.ends_at > ? ORDER BY m.starts_at, m.maint_id"_s.arg(
               time_text_of(d, u"m.starts_at"_s), time_text_of(d, u"m.ends_at"_s), time_text_of(d, u"m.ended_at"_s)),
             { organisation_network(), now } };
}

bound_sql largest_period_key(dialect)
{
    return { u"SELECT max(maint_id) FROM help_meshwork_maintenance"_s, {} };
}

bound_sql insert_period(dialect,
                        long long key,
                        const maintenance_request& request,
                        const QString& starts,
                        const QString& ends)
{
    return { u"INSERT INTO help_meshwork_maintenance (maint_id, id, subtree, starts_at, ends_at, reason, set_by, "
             u"auto_end) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
             { key,
               request.id,
               request.subtree ? 1 : 0,
               starts,
               ends,
               text_or_null(request.reason),
               text_or_null(request.set_by),
               request.auto_end ? 1 : 0 } };
}

bound_sql end_period(dialect, const QString& at, long long maint_id)
{
    return end_where(u"maint_id = ?"_s, at, QVariant(maint_id));
}

bound_sql end_site_periods(dialect, const QString& at, const QString& id)
{
    return end_where(u"id = ?"_s, at, QVariant(id));
}

// The start is included and the end is not: a period from 10:00 to 11:00 covers 10:00 but not
// 11:00. Sites below a subtree period are not worked out here.
bound_sql covering_periods(dialect, const QString& when)
{
    return { u"SELECT id, subtree FROM help_meshwork_maintenance WHERE ended_at IS NULL AND starts_at <= ? AND "
             u"ends_at > ?"_s,
             { when, when } };
}

bound_sql auto_ending_sites(dialect, const QString& when)
{
    return { u"SELECT DISTINCT id FROM help_meshwork_maintenance WHERE auto_end = 1 AND ended_at IS NULL AND "
             u"starts_at <= ? AND ends_at > ?"_s,
             { when, when } };
}

// Ends a period only if an unreachable run was stored since its start. With a start at 10:00 and
// the site still answering at 10:05, the period stays; after an unreachable run at 10:10, a call
// at 10:20 ends it. That the site answers again is for the caller to establish.
bound_sql end_recovered(dialect, const QString& when, const QString& id)
{
    return { u"UPDATE help_meshwork_maintenance SET ended_at = ? WHERE id = ? AND auto_end = 1 AND ended_at IS NULL "
             u"AND starts_at <= ? AND ends_at > ? AND EXISTS (SELECT 1 FROM help_meshwork_history h WHERE h.id = "
             u"help_meshwork_maintenance.id AND h.run_time >= help_meshwork_maintenance.starts_at AND h.status = ?)"_s,
             { when, id, when, when, QString::fromUtf8(status_unreachable) } };
}

} // namespace zr::history_sql
