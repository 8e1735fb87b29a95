/*
 * Sets, ends and reads maintenance periods, and tells a run which of its sites they cover. Times
 * come from the server's clock through maintenance_now and travel to and from the database as
 * fixed-form text. set_maintenance and the two functions that end periods on request finish the
 * caller's transaction themselves, by commit or rollback. maintenance_marks and auto_end_recovered
 * leave it open, because they work inside the store of a run, which must stand or fall as a whole.
 * Coverage of a subtree is worked out here, by climbing from each site through its parents' names.
 */
#include "network/logic/maintenance.h"

#include "network/logic/history_statements.h"
#include "platform/core/gbk.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <functional>
#include <map>
#include <set>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// In seconds, with a day to spare for a leap year: 366 days pass, 367 do not.
constexpr long long longest_period = 366LL * 24 * 3600;

maintenance_period period_of(const row_values& v)
{
    using c = history_sql::period_column;
    maintenance_period p;
    p.maint_id = value_at(v, c::maint_id).toLongLong();
    p.id = value_at(v, c::id).toString();
    p.id_name = value_at(v, c::id_name).toString();
    p.subtree = value_at(v, c::subtree).toInt() != 0;
    p.starts_at = maintenance_time_value(value_at(v, c::starts_at).toString());
    p.ends_at = maintenance_time_value(value_at(v, c::ends_at).toString());
    p.reason = value_at(v, c::reason).toString();
    p.set_by = value_at(v, c::set_by).toString();
    p.auto_end = value_at(v, c::auto_end).toInt() != 0;
    // Stays empty when the column is NULL, so a period nobody ended differs from one with an
    // unreadable time, which holds an invalid QDateTime.
    if (!value_at(v, c::ended_at).isNull())
        p.ended_at = maintenance_time_value(value_at(v, c::ended_at).toString());
    return p;
}

// The site tree as the sites table holds it: each address with the address of the site it hangs under.
struct site_tree_rows
{
    std::map<QString, QString> parent_of; // address -> parent's address ("" at the top)
};

// Goes over the rows twice, since a site may come before its parent: first to learn the address of
// each name, then to turn each parent's name into an address.
result<site_tree_rows> read_site_tree(transaction& db)
{
    using c = history_sql::tree_column;
    const auto rows = select(db, history_sql::site_tree(db.sql_dialect()));
    if (!rows)
        return result<site_tree_rows>::failure(rows.error());
    std::map<QString, QString> address_of_name;
    for (const row_values& v : *rows) // the first site of a name, as the tree
        address_of_name.emplace(value_at(v, c::id_name).toString(), value_at(v, c::id).toString());
    site_tree_rows tree;
    for (const row_values& v : *rows) {
        const auto parent = address_of_name.find(value_at(v, c::parent_name).toString());
        // A parent name that no site bears becomes an empty address, which ends the climb in
        // ancestors just as the top of the tree does.
        tree.parent_of[value_at(v, c::id).toString()] = parent == address_of_name.end() ? QString() : parent->second;
    }
    return success(std::move(tree));
}

// The site's ancestors, nearest first. A tree whose names loop stops where it comes back.
std::vector<QString> ancestors(const site_tree_rows& tree, const QString& id)
{
    // The site itself counts as seen from the start. With A under B and B under A, the climb from
    // A takes B, comes back to A and stops, giving only B.
    std::vector<QString> out;
    std::set<QString> seen{ id };
    for (auto it = tree.parent_of.find(id); it != tree.parent_of.end() && !it->second.isEmpty();
         it = tree.parent_of.find(it->second)) {
        if (!seen.insert(it->second).second)
            break;
        out.push_back(it->second);
    }
    return out;
}

// up holds the ancestors of id. A period on the site itself counts whatever its subtree flag; one
// on an ancestor counts only with the flag set.
bool covers(const maintenance_period& p, const QString& id, const std::vector<QString>& up)
{
    return p.id == id || (p.subtree && std::find(up.begin(), up.end(), p.id) != up.end());
}

// Ends at the server's now the current or coming periods the statement made for that time picks, and commits: how
// many were.
result<long> end_at_now(transaction& db, const std::function<bound_sql(dialect, const QString&)>& statement)
{
    auto failed = [&](const QString& text) {
        (void)db.rollback();
        return result<long>::failure(text);
    };
    const result<QDateTime> now = maintenance_now(db);
    if (!now)
        return failed(now.error());
    const bound_sql st = statement(db.sql_dialect(), maintenance_time_text(*now));
    const auto ended = db.execute(st.sql, st.values);
    if (!ended)
        return failed(ended.error());
    if (const status committed = db.commit(); !committed)
        return failed(committed.error());
    return success(long(*ended));
}

} // namespace

QString maintenance_time_text(const QDateTime& wall_clock)
{
    return wall_clock.toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

QDateTime maintenance_time_value(const QString& text)
{
    // Cuts off what follows the seconds, such as a fraction: "2024-05-01T08:30:00.000" reads as
    // 08:30:00. A shorter text fails the size test below, which must come before at(10) is looked
    // at.
    const QString t = text.left(19);
    const QDate date = QDate::fromString(t.left(10), u"yyyy-MM-dd"_s);
    const QTime time = QTime::fromString(t.mid(11), u"HH:mm:ss"_s);
    if (t.size() != 19 || (t.at(10) != u' ' && t.at(10) != u'T') || !date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, QTimeZone::utc());
}

// Fails rather than fall back to the client's clock, so a caller that gets a value can count on a
// valid server time.
result<QDateTime> maintenance_now(transaction& db)
{
    const auto now = select_row(db, history_sql::wall_clock(db.sql_dialect()));
    if (!now)
        return result<QDateTime>::failure(now.error());
    if (!*now || (*now)->isEmpty())
        return result<QDateTime>::failure(u"服务器没有给出时间"_s);
    const QDateTime t = maintenance_time_value((*now)->at(0).toString());
    if (!t.isValid())
        return result<QDateTime>::failure(u"读不出服务器的时间"_s);
    return success(t);
}

std::optional<long long> duration_seconds(const QString& text)
{
    // Six digits at most keep the product far inside a long long: 999999 days are 86,399,913,600
    // seconds, which the check against longest_period then refuses. "90m" gives 90 * 60 = 5400.
    static const QRegularExpression form(u"^([0-9]{1,6})([mhd])$"_s);
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const long long unit = m.captured(2) == u"m" ? 60 : m.captured(2) == u"h" ? 3600 : 86400;
    const long long seconds = m.captured(1).toLongLong() * unit;
    if (seconds <= 0 || seconds > longest_period)
        return std::nullopt;
    return seconds;
}

result<std::vector<maintenance_site>> find_maintenance_sites(transaction& db, const QString& name_or_address)
{
    using c = history_sql::site_column;
    const auto rows = select(db, history_sql::sites_named(db.sql_dialect(), name_or_address));
    if (!rows)
        return result<std::vector<maintenance_site>>::failure(rows.error());
    std::vector<maintenance_site> out;
    for (const row_values& v : *rows)
        out.push_back({ value_at(v, c::id).toString(), value_at(v, c::id_name).toString() });
    return success(std::move(out));
}

// Every refusal and every error leaves through failed, which rolls back first, and success
// commits. Earlier uncommitted work in the same transaction therefore shares its fate.
result<long long> set_maintenance(transaction& db, const maintenance_request& request)
{
    using out_t = result<long long>;
    auto failed = [&](const QString& text) {
        (void)db.rollback();
        return out_t::failure(text);
    };
    // Taken before anything is read: the new key is the largest one plus one, and two at once must not take the same.
    if (const status locked = db.lock_for_change(u"help_meshwork_maintenance"_s); !locked)
        return failed(locked.error());
    // The limits count GBK bytes, not characters. A Chinese character takes two, so 127 of them
    // fit in 255 bytes and 128 do not.
    if (gbk::length(request.reason) > 255)
        return failed(u"维护原因过长（最多255字节）"_s);
    if (gbk::length(request.set_by) > 20)
        return failed(u"用户代码过长（最多20字节）"_s);
    // Equal means both given or neither, and either way the end would be ambiguous or unknown.
    if (request.seconds.has_value() == request.until.has_value())
        return failed(u"维护须给出时长或结束时间之一"_s);
    const dialect d = db.sql_dialect();
    const auto site = select_row(db, history_sql::site_of_address(d, request.id));
    if (!site)
        return failed(site.error());
    if (!*site)
        return failed(u"没有地址为 %1 的站点"_s.arg(request.id));
    // Read once and used for the start, the computed end and the checks, so that a period of 3600
    // seconds is stored as exactly that long.
    const result<QDateTime> now = maintenance_now(db);
    if (!now)
        return failed(now.error());
    const QDateTime ends = request.seconds ? now->addSecs(*request.seconds) : *request.until;
    // Validity is tested first, since an invalid `until` has no place in time to compare. Zero or
    // negative seconds are caught here too, as they give an end no later than now.
    if (!ends.isValid() || ends <= *now)
        return failed(u"维护的结束时间 %1 不在服务器当前时间 %2 之后"_s.arg(
          ends.isValid() ? maintenance_time_text(ends) : u"?"_s, maintenance_time_text(*now)));
    // Applies to `until` as well, and to seconds that did not come through duration_seconds.
    if (now->secsTo(ends) > longest_period)
        return failed(u"维护最长一年"_s);
    const auto largest = select_row(db, history_sql::largest_period_key(d));
    if (!largest)
        return failed(largest.error());
    // The largest key is NULL while there are no periods, so the first one gets 1; after 41 comes
    // 42. This holds only under the lock taken at the top.
    const long long key = *largest && !(*largest)->at(0).isNull() ? (*largest)->at(0).toLongLong() + 1 : 1;
    const status stored = execute(
      db, history_sql::insert_period(d, key, request, maintenance_time_text(*now), maintenance_time_text(ends)));
    if (!stored)
        return failed(stored.error());
    if (const status committed = db.commit(); !committed)
        return failed(committed.error());
    return success(key);
}

result<bool> end_maintenance_period(transaction& db, long long maint_id)
{
    const result<long> n =
      end_at_now(db, [&](dialect d, const QString& at) { return history_sql::end_period(d, at, maint_id); });
    if (!n)
        return result<bool>::failure(n.error());
    // No period ended is a plain false, not a failure: the key may be unknown or its period
    // already over.
    return success(*n > 0);
}

result<long> end_site_maintenance(transaction& db, const QString& id)
{
    return end_at_now(db, [&](dialect d, const QString& at) { return history_sql::end_site_periods(d, at, id); });
}

result<std::vector<maintenance_period>> current_maintenance(transaction& db)
{
    const result<QDateTime> now = maintenance_now(db);
    if (!now)
        return result<std::vector<maintenance_period>>::failure(now.error());
    const auto rows = select(db, history_sql::periods_not_over(db.sql_dialect(), maintenance_time_text(*now)));
    if (!rows)
        return result<std::vector<maintenance_period>>::failure(rows.error());
    std::vector<maintenance_period> out;
    for (const row_values& v : *rows)
        out.push_back(period_of(v));
    return success(std::move(out));
}

// The marks stand in the order of sites, and callers match them by index. Periods are fetched once
// for the whole run and compared with every site in memory, so the number of queries does not grow
// with the number of sites.
result<std::vector<bool>> maintenance_marks(transaction& db,
                                            const std::vector<maintenance_site>& sites,
                                            const QDateTime& at)
{
    using out_t = result<std::vector<bool>>;
    const QString when = maintenance_time_text(at);
    using c = history_sql::covering_column;
    const auto rows = select(db, history_sql::covering_periods(db.sql_dialect(), when));
    if (!rows)
        return out_t::failure(rows.error());
    std::vector<bool> marks(sites.size(), false);
    if (rows->empty()) // the usual run: no period, so no tree to read
        return success(std::move(marks));
    std::vector<maintenance_period> periods;
    // Only the two fields that covers reads are filled; the others keep their defaults and mean
    // nothing here.
    for (const row_values& v : *rows) {
        maintenance_period p;
        p.id = value_at(v, c::id).toString();
        p.subtree = value_at(v, c::subtree).toInt() != 0;
        periods.push_back(std::move(p));
    }
    const result<site_tree_rows> tree = read_site_tree(db);
    if (!tree)
        return out_t::failure(tree.error());
    for (size_t i = 0; i < sites.size(); ++i) {
        // With a subtree period on A, and C under B under A, the ancestors of C are B and A, so C
        // is marked although neither C nor B has a period.
        const std::vector<QString> up = ancestors(*tree, sites[i].id);
        marks[i] = std::any_of(
          periods.begin(), periods.end(), [&](const maintenance_period& p) { return covers(p, sites[i].id, up); });
    }
    return success(std::move(marks));
}

// On failure it returns without rolling back; the caller has to do that, as store_history does.
status auto_end_recovered(transaction& db, const std::vector<QString>& reachable_ids, const QDateTime& at)
{
    // Recovered means reachable again after a run of the period found it down: a site put into maintenance before
    // the work takes it down is still reachable at the first run, and that must not end the period.
    const QString when = maintenance_time_text(at);
    // Few periods end by themselves, and a run has thousands of sites: the open ones are asked for first.
    const dialect d = db.sql_dialect();
    const auto open = select(db, history_sql::auto_ending_sites(d, when));
    if (!open)
        return fail(open.error());
    std::set<QString> waiting;
    for (const row_values& v : *open)
        waiting.insert(v.at(0).toString());
    for (const QString& id : reachable_ids) {
        if (!waiting.count(id))
            continue;
        // The statement itself looks for a run that found the site down, so for a site still
        // waiting for its work to begin it ends nothing, and that is no error.
        const status ended = execute(db, history_sql::end_recovered(d, when, id));
        if (!ended)
            return fail(ended.error());
    }
    return ok_status();
}

} // namespace zr
