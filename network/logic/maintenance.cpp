#include "network/logic/maintenance.h"

#include "network/logic/d_help_mashwork.h"
#include "network/logic/ping_grading.h"
#include "platform/core/gbk.h"
#include "platform/core/sql_dialect.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <map>
#include <set>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

constexpr long long longest_period = 366LL * 24 * 3600;

const QString period_columns = u"m.maint_id, m.id, s.id_name, m.subtree, %1, %2, m.reason, m.set_by, m.auto_end, %3"_s;

QString period_select(dialect d, const QString& rest)
{
    return u"SELECT "_s +
           period_columns.arg(
             time_text_of(d, u"m.starts_at"_s), time_text_of(d, u"m.ends_at"_s), time_text_of(d, u"m.ended_at"_s)) +
           u" FROM help_meshwork_maintenance m LEFT JOIN help_meshwork s ON s.id = m.id AND s.meshwork_type = ? "_s +
           rest;
}

maintenance_period period_of(const row_values& v)
{
    maintenance_period p;
    p.maint_id = v.at(0).toLongLong();
    p.id = v.at(1).toString();
    p.id_name = v.at(2).toString();
    p.subtree = v.at(3).toInt() != 0;
    p.starts_at = maintenance_time_value(v.at(4).toString());
    p.ends_at = maintenance_time_value(v.at(5).toString());
    p.reason = v.at(6).toString();
    p.set_by = v.at(7).toString();
    p.auto_end = v.at(8).toInt() != 0;
    if (!v.at(9).isNull())
        p.ended_at = maintenance_time_value(v.at(9).toString());
    return p;
}

result<std::vector<maintenance_period>> read_periods(transaction& sqlca, const QString& rest, QVariantList binds)
{
    using out_t = result<std::vector<maintenance_period>>;
    binds.prepend(organisation_network());
    const auto rows = sqlca.select(period_select(sqlca.sql_dialect(), rest), binds);
    if (!rows)
        return out_t::failure(rows.error());
    std::vector<maintenance_period> out;
    for (const row_values& v : *rows)
        out.push_back(period_of(v));
    return success(std::move(out));
}

// The site tree as the sites table holds it: each address with the address of the site it hangs under.
struct site_tree_rows
{
    std::map<QString, QString> parent_of; // address -> parent's address ("" at the top)
};

result<site_tree_rows> read_site_tree(transaction& sqlca)
{
    const auto rows = sqlca.select(u"SELECT id, id_name, parent_name FROM help_meshwork WHERE meshwork_type = ?"_s,
                                   { organisation_network() });
    if (!rows)
        return result<site_tree_rows>::failure(rows.error());
    std::map<QString, QString> address_of_name;
    for (const row_values& v : *rows)
        address_of_name.emplace(v.at(1).toString(), v.at(0).toString()); // the first site of a name, as the tree
    site_tree_rows tree;
    for (const row_values& v : *rows) {
        const auto parent = address_of_name.find(v.at(2).toString());
        tree.parent_of[v.at(0).toString()] = parent == address_of_name.end() ? QString() : parent->second;
    }
    return success(std::move(tree));
}

// The site's ancestors, nearest first. A tree whose names loop stops where it comes back.
std::vector<QString> ancestors(const site_tree_rows& tree, const QString& id)
{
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

bool covers(const maintenance_period& p, const QString& id, const std::vector<QString>& up)
{
    return p.id == id || (p.subtree && std::find(up.begin(), up.end(), p.id) != up.end());
}

result<long> end_where(transaction& sqlca, const QString& condition, const QVariant& key)
{
    auto failed = [&](const QString& text) {
        (void)sqlca.rollback();
        return result<long>::failure(text);
    };
    const result<QDateTime> now = maintenance_now(sqlca);
    if (!now)
        return failed(now.error());
    const QString at = maintenance_time_text(*now);
    const auto ended = sqlca.execute(u"UPDATE help_meshwork_maintenance SET ended_at = ? WHERE "_s + condition +
                                       u" AND ended_at IS NULL AND ends_at > ?"_s,
                                     { at, key, at });
    if (!ended)
        return failed(ended.error());
    if (const status committed = sqlca.commit(); !committed)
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
    const QString t = text.left(19);
    const QDate date = QDate::fromString(t.left(10), u"yyyy-MM-dd"_s);
    const QTime time = QTime::fromString(t.mid(11), u"HH:mm:ss"_s);
    if (t.size() != 19 || (t.at(10) != u' ' && t.at(10) != u'T') || !date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, QTimeZone::utc());
}

result<QDateTime> maintenance_now(transaction& sqlca)
{
    const auto now = sqlca.select_row(u"SELECT "_s + server_days_ago(sqlca.sql_dialect(), 0, time_column::text));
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

result<std::vector<maintenance_site>> find_maintenance_sites(transaction& sqlca, const QString& name_or_address)
{
    const auto rows = sqlca.select(
      u"SELECT id, id_name FROM help_meshwork WHERE meshwork_type = ? AND (id = ? OR id_name = ?) ORDER BY id"_s,
      { organisation_network(), name_or_address, name_or_address });
    if (!rows)
        return result<std::vector<maintenance_site>>::failure(rows.error());
    std::vector<maintenance_site> out;
    for (const row_values& v : *rows)
        out.push_back({ v.at(0).toString(), v.at(1).toString() });
    return success(std::move(out));
}

result<long long> set_maintenance(transaction& sqlca, const maintenance_request& request)
{
    using out_t = result<long long>;
    auto failed = [&](const QString& text) {
        (void)sqlca.rollback();
        return out_t::failure(text);
    };
    // Taken before anything is read: the new key is the largest one plus one, and two at once must not take the same.
    if (const status locked = sqlca.lock_for_change(u"help_meshwork_maintenance"_s); !locked)
        return failed(locked.error());
    if (gbk::length(request.reason) > 255)
        return failed(u"维护原因过长（最多255字节）"_s);
    if (gbk::length(request.set_by) > 20)
        return failed(u"用户代码过长（最多20字节）"_s);
    if (request.seconds.has_value() == request.until.has_value())
        return failed(u"维护须给出时长或结束时间之一"_s);
    const auto site = sqlca.select_row(u"SELECT id FROM help_meshwork WHERE meshwork_type = ? AND id = ?"_s,
                                       { organisation_network(), request.id });
    if (!site)
        return failed(site.error());
    if (!*site)
        return failed(u"没有地址为 %1 的站点"_s.arg(request.id));
    const result<QDateTime> now = maintenance_now(sqlca);
    if (!now)
        return failed(now.error());
    const QDateTime ends = request.seconds ? now->addSecs(*request.seconds) : *request.until;
    if (!ends.isValid() || ends <= *now)
        return failed(u"维护的结束时间 %1 不在服务器当前时间 %2 之后"_s.arg(
          ends.isValid() ? maintenance_time_text(ends) : u"?"_s, maintenance_time_text(*now)));
    if (now->secsTo(ends) > longest_period)
        return failed(u"维护最长一年"_s);
    const auto largest = sqlca.select_row(u"SELECT max(maint_id) FROM help_meshwork_maintenance"_s);
    if (!largest)
        return failed(largest.error());
    const long long key = *largest && !(*largest)->at(0).isNull() ? (*largest)->at(0).toLongLong() + 1 : 1;
    const auto stored =
      sqlca.execute(u"INSERT INTO help_meshwork_maintenance (maint_id, id, subtree, starts_at, "
                    "ends_at, reason, set_by, auto_end) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                    { key,
                      request.id,
                      request.subtree ? 1 : 0,
                      maintenance_time_text(*now),
                      maintenance_time_text(ends),
                      request.reason.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(request.reason),
                      request.set_by.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(request.set_by),
                      request.auto_end ? 1 : 0 });
    if (!stored)
        return failed(stored.error());
    if (const status committed = sqlca.commit(); !committed)
        return failed(committed.error());
    return success(key);
}

result<bool> end_maintenance_period(transaction& sqlca, long long maint_id)
{
    const result<long> n = end_where(sqlca, u"maint_id = ?"_s, QVariant(maint_id));
    if (!n)
        return result<bool>::failure(n.error());
    return success(*n > 0);
}

result<long> end_site_maintenance(transaction& sqlca, const QString& id)
{
    return end_where(sqlca, u"id = ?"_s, QVariant(id));
}

result<std::vector<maintenance_period>> current_maintenance(transaction& sqlca)
{
    const result<QDateTime> now = maintenance_now(sqlca);
    if (!now)
        return result<std::vector<maintenance_period>>::failure(now.error());
    return read_periods(sqlca,
                        u"WHERE m.ended_at IS NULL AND m.ends_at > ? ORDER BY m.starts_at, m.maint_id"_s,
                        { maintenance_time_text(*now) });
}

result<std::vector<bool>> maintenance_marks(transaction& sqlca,
                                            const std::vector<maintenance_site>& sites,
                                            const QDateTime& at)
{
    using out_t = result<std::vector<bool>>;
    const QString when = maintenance_time_text(at);
    const auto rows = sqlca.select(u"SELECT id, subtree FROM help_meshwork_maintenance WHERE ended_at IS NULL AND "
                                   "starts_at <= ? AND ends_at > ?"_s,
                                   { when, when });
    if (!rows)
        return out_t::failure(rows.error());
    std::vector<bool> marks(sites.size(), false);
    if (rows->empty()) // the usual run: no period, so no tree to read
        return success(std::move(marks));
    std::vector<maintenance_period> periods;
    for (const row_values& v : *rows) {
        maintenance_period p;
        p.id = v.at(0).toString();
        p.subtree = v.at(1).toInt() != 0;
        periods.push_back(std::move(p));
    }
    const result<site_tree_rows> tree = read_site_tree(sqlca);
    if (!tree)
        return out_t::failure(tree.error());
    for (size_t i = 0; i < sites.size(); ++i) {
        const std::vector<QString> up = ancestors(*tree, sites[i].id);
        marks[i] = std::any_of(
          periods.begin(), periods.end(), [&](const maintenance_period& p) { return covers(p, sites[i].id, up); });
    }
    return success(std::move(marks));
}

status auto_end_recovered(transaction& sqlca, const std::vector<QString>& reachable_ids, const QDateTime& at)
{
    // Recovered means reachable again after a run of the period found it down: a site put into maintenance before
    // the work takes it down is still reachable at the first run, and that must not end the period.
    const QString when = maintenance_time_text(at);
    // Few periods end by themselves, and a run has thousands of sites: the open ones are asked for first.
    const auto open = sqlca.select(u"SELECT DISTINCT id FROM help_meshwork_maintenance WHERE auto_end = 1 AND ended_at "
                                   u"IS NULL AND starts_at <= ? AND ends_at > ?"_s,
                                   { when, when });
    if (!open)
        return fail(open.error());
    std::set<QString> waiting;
    for (const row_values& v : *open)
        waiting.insert(v.at(0).toString());
    for (const QString& id : reachable_ids) {
        if (!waiting.count(id))
            continue;
        const auto ended = sqlca.execute(
          u"UPDATE help_meshwork_maintenance SET ended_at = ? WHERE id = ? AND auto_end = 1 AND ended_at IS NULL AND "
          "starts_at <= ? AND ends_at > ? AND EXISTS (SELECT 1 FROM help_meshwork_history h WHERE h.id = "
          "help_meshwork_maintenance.id AND h.run_time >= help_meshwork_maintenance.starts_at AND h.status = ?)"_s,
          { when, id, when, when, QString::fromUtf8(status_unreachable) });
        if (!ended)
            return fail(ended.error());
    }
    return ok_status();
}

} // namespace zr
