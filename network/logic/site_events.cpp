/*
 * Converts stored event rows to site_event values, lists the sites that are down now, and lets a
 * user acknowledge an outage or take that back. A statement that fails is passed on as the
 * caller's failure. The two acknowledgement calls share one course: check the input, take the
 * event lock, resolve the site, read the server's time, check that the change applies, alter the
 * ack row, store an event and commit. When a step fails they roll back the caller's transaction,
 * so earlier uncommitted work in it is lost too.
 */
#include "network/logic/site_events.h"

#include "network/logic/event_statements.h"
#include "network/logic/maintenance.h"
#include "platform/core/gbk.h"
#include "platform/core/sql_statement.h"

#include <QStringDecoder>

#include <array>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// Indexed by the value of event_kind, in both directions, so the order here must match the enum:
// ack is 4 and finds "ack". A kind added to the enum needs its word at the same position.
constexpr std::array kind_words{ "down", "up", "flapping", "settled", "ack", "unack", "repeat" };

// A NULL and a text that does not parse both come back as nullopt, so callers need not test
// isValid.
std::optional<QDateTime> time_or_none(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    const QDateTime t = maintenance_time_value(v.toString());
    return t.isValid() ? std::optional<QDateTime>(t) : std::nullopt;
}

} // namespace

site_event event_sql::event_of_row(const row_values& v)
{
    using c = event_sql::event_col;
    site_event e;
    e.event_id = value_at(v, c::event_id).toLongLong();
    e.id = value_at(v, c::id).toString();
    e.id_name = value_at(v, c::id_name).toString();
    e.probe = value_at(v, c::probe).toString();
    // A word that is not in kind_words is read as a down, so one odd row does not fail the whole
    // read.
    e.kind = event_kind_of(value_at(v, c::kind).toString()).value_or(event_kind::down);
    e.old_state = value_at(v, c::old_state).toString();
    e.new_state = value_at(v, c::new_state).toString();
    e.at = maintenance_time_value(value_at(v, c::event_time).toString());
    e.root_cause = value_at(v, c::root_cause).toString();
    e.parent_name = value_at(v, c::parent_name).toString();
    e.in_maintenance = value_at(v, c::in_maintenance).toInt() != 0;
    // NULL leaves the field empty, which differs from an outage of 0 seconds.
    if (!value_at(v, c::outage_seconds).isNull())
        e.outage_seconds = value_at(v, c::outage_seconds).toLongLong();
    // Splitting an empty text would give a list with one empty name, hence the test before it;
    // notice_done below needs the same.
    const QString behind = value_at(v, c::behind_sites).toString();
    if (!behind.isEmpty())
        e.behind = behind.split(u'\n');
    e.by = value_at(v, c::by_user).toString();
    e.comment = value_at(v, c::comment).toString();
    const int notice = value_at(v, c::notice).toInt();
    // The range is checked before the cast: with given_up as 3, a stored 4 or -1 is read as none.
    e.notice = notice >= 0 && notice <= int(notice_state::given_up) ? notice_state(notice) : notice_state::none;
    e.notice_attempts = value_at(v, c::notice_attempts).toInt();
    e.notice_result = value_at(v, c::notice_result).toString();
    const QString done = value_at(v, c::notice_done).toString();
    if (!done.isEmpty())
        e.notice_done = done.split(u',');
    return e;
}

namespace {

// The one site a name or an address stands for.
result<maintenance_site> one_site(transaction& t, const QString& site)
{
    const auto found = find_maintenance_sites(t, site);
    if (!found)
        return result<maintenance_site>::failure(found.error());
    if (found->empty())
        return result<maintenance_site>::failure(u"没有这个网点：%1"_s.arg(site));
    // Several sites may share a name, and picking one could acknowledge the wrong outage, so the
    // user is asked for the address.
    if (found->size() > 1)
        return result<maintenance_site>::failure(u"有几个网点叫 %1：请给出地址"_s.arg(site));
    return success(found->front());
}

// The acknowledgement event of a site, stored in the open transaction under the events' lock.
status store_ack_event(transaction& t, site_event e)
{
    // Ids are the largest stored one plus one, so the lock must be held from here to the commit;
    // two writers reading 41 would both take 42. No row, or a NULL from an empty table, counts as
    // 0 and the first id is 1.
    const auto largest = select_row(t, event_sql::largest_event_id(t.sql_dialect()));
    if (!largest)
        return fail(largest.error());
    e.event_id = (*largest && !(*largest)->isEmpty() ? (*largest)->at(0).toLongLong() : 0) + 1;
    e.probe = whole_network_probe();
    // The 0 and 1 are the first event to take from the list and how many.
    return execute(t, event_sql::insert_events(t.sql_dialect(), { e }, 0, 1));
}

} // namespace

QString whole_network_probe()
{
    return u"*"_s;
}

QString state_reachable()
{
    return u"通"_s;
}

QString state_unreachable()
{
    return u"不通"_s;
}

QString event_kind_word(event_kind k)
{
    return QString::fromLatin1(kind_words[size_t(k)]);
}

// The match is exact and case matters: "down" is found, "Down" gives nullopt.
std::optional<event_kind> event_kind_of(const QString& word)
{
    for (size_t i = 0; i < kind_words.size(); ++i)
        if (word == QLatin1StringView(kind_words[i]))
            return event_kind(i);
    return std::nullopt;
}

result<std::vector<site_event>> read_events(transaction& t, const event_query& query)
{
    using out_t = result<std::vector<site_event>>;
    const std::optional<QString> since =
      query.since ? std::optional<QString>(maintenance_time_text(*query.since)) : std::nullopt;
    const auto rows = select(t, event_sql::events(t.sql_dialect(), query, since));
    if (!rows)
        return out_t::failure(rows.error());
    std::vector<site_event> out;
    out.reserve(rows->size());
    for (const row_values& v : *rows)
        out.push_back(event_sql::event_of_row(v));
    return success(std::move(out));
}

// Two statements are joined here by address: one gives the sites down in the network's view, the
// other the probes that see a site down. The server's time is read once and serves both the
// statement and seconds_down.
result<std::vector<current_problem>> current_problems(transaction& t)
{
    using out_t = result<std::vector<current_problem>>;
    const dialect d = t.sql_dialect();
    const result<QDateTime> now = maintenance_now(t);
    if (!now)
        return out_t::failure(now.error());
    const auto rows = select(t, event_sql::network_problems(d, maintenance_time_text(*now)));
    if (!rows)
        return out_t::failure(rows.error());
    const auto seeing = select(t, event_sql::probes_down(d));
    if (!seeing)
        return out_t::failure(seeing.error());
    std::vector<current_problem> out;
    for (const row_values& v : *rows) {
        using c = event_sql::problem_col;
        current_problem p;
        p.id = value_at(v, c::id).toString();
        p.id_name = value_at(v, c::id_name).toString();
        p.root_cause = value_at(v, c::root_cause).toString();
        p.since = maintenance_time_value(value_at(v, c::since).toString());
        // A start later than now, or one that could not be read, gives 0 rather than a negative
        // length; 10:00:00 to 10:05:00 gives 300.
        p.seconds_down = p.since.isValid() ? std::max<long long>(0, p.since.secsTo(*now)) : 0;
        p.in_maintenance = value_at(v, c::in_maintenance).toInt() != 0;
        p.ack_by = value_at(v, c::ack_by).toString();
        p.ack_comment = value_at(v, c::comment).toString();
        p.ack_until = time_or_none(value_at(v, c::ack_until));
        for (const row_values& s : *seeing)
            if (value_at(s, event_sql::probe_down_col::id).toString() == p.id)
                p.probes << value_at(s, event_sql::probe_down_col::probe).toString();
        out.push_back(std::move(p));
    }
    return success(std::move(out));
}

status acknowledge(transaction& t,
                   const QString& site,
                   const QByteArray& comment_utf8,
                   const std::optional<QDateTime>& until,
                   const QString& user)
{
    // The rollback's own result is dropped so that the caller gets the first error. It also undoes
    // a delete_ack whose insert_ack failed, which keeps the former acknowledgement.
    auto failed = [&](const QString& text) {
        (void)t.rollback();
        return fail(text);
    };
    // The decoder converts when its result is assigned to the QString, so hasError has a meaning
    // only after that line.
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString comment = decode(comment_utf8);
    if (decode.hasError())
        return failed(u"确认的说明不是 UTF-8 文字"_s);
    if (comment.trimmed().isEmpty())
        return failed(u"请写上确认的说明"_s);
    // Counted in GBK bytes, not characters: a Chinese character takes 2, so 127 of them fit into
    // 255 and 128 do not. The text is measured and stored untrimmed.
    if (gbk::length(comment) > ack_comment_bytes)
        return failed(u"确认的说明过长（最多%1字节）"_s.arg(ack_comment_bytes));
    if (gbk::length(user) > 20)
        return failed(u"用户代码过长（最多20字节）"_s);
    // Taken before the state is read, so that a writer under the same lock cannot end the outage
    // between the check and the insert.
    if (const status locked = t.lock_for_change(u"help_meshwork_event"_s); !locked)
        return failed(locked.error());
    const result<maintenance_site> s = one_site(t, site);
    if (!s)
        return failed(s.error());
    const result<QDateTime> now = maintenance_now(t);
    if (!now)
        return failed(now.error());
    // Compared with the server's clock, not this machine's; an end equal to now is refused as
    // well.
    if (until && *until <= *now)
        return failed(u"确认的截止时间 %1 已经过去"_s.arg(maintenance_time_text(*until)));
    const auto state = select_row(t, event_sql::network_state_of(t.sql_dialect(), s->id));
    if (!state)
        return failed(state.error());
    // A site without a row for the network's state is refused in the same way as a reachable one.
    if (!*state || (*state)->value(0).toString() != state_unreachable())
        return failed(u"网点 %1 现在没有故障，无须确认"_s.arg(s->id_name));
    const dialect d = t.sql_dialect();
    const QString at = maintenance_time_text(*now);
    // Without an end the acknowledgement stays until the site's up event deletes it.
    const std::optional<QString> until_text =
      until ? std::optional<QString>(maintenance_time_text(*until)) : std::nullopt;
    site_event e;
    e.id = s->id;
    e.id_name = s->id_name;
    e.kind = event_kind::ack;
    // An acknowledgement changes no state, so old and new are the same.
    e.old_state = e.new_state = state_unreachable();
    e.at = *now;
    e.by = user;
    e.comment = comment;
    // The old row goes first, so that acknowledging again replaces it instead of adding a second.
    if (const status removed = execute(t, event_sql::delete_ack(d, s->id)); !removed)
        return failed(removed.error());
    if (const status set = execute(t, event_sql::insert_ack(d, s->id, s->id_name, user, comment, until_text, at)); !set)
        return failed(set.error());
    if (const status stored = store_ack_event(t, e); !stored)
        return failed(stored.error());
    if (const status committed = t.commit(); !committed)
        return failed(committed.error());
    return ok_status();
}

status remove_acknowledgement(transaction& t, const QString& site, const QString& user)
{
    auto failed = [&](const QString& text) {
        (void)t.rollback();
        return fail(text);
    };
    if (gbk::length(user) > 20)
        return failed(u"用户代码过长（最多20字节）"_s);
    if (const status locked = t.lock_for_change(u"help_meshwork_event"_s); !locked)
        return failed(locked.error());
    const result<maintenance_site> s = one_site(t, site);
    if (!s)
        return failed(s.error());
    const result<QDateTime> now = maintenance_now(t);
    if (!now)
        return failed(now.error());
    const dialect d = t.sql_dialect();
    // Whether the acknowledgement still stands is judged by the server's time, passed in here.
    const auto ack = select_row(t, event_sql::ack_in_force(d, s->id, maintenance_time_text(*now)));
    if (!ack)
        return failed(ack.error());
    if (!*ack)
        return failed(u"网点 %1 没有确认可以取消"_s.arg(s->id_name));
    site_event e;
    e.id = s->id;
    e.id_name = s->id_name;
    e.kind = event_kind::unack;
    // The state is not read: the up event deletes the acknowledgement, so one still in force
    // belongs to a site that is down.
    e.old_state = e.new_state = state_unreachable();
    e.at = *now;
    e.by = user;
    if (const status removed = execute(t, event_sql::delete_ack(d, s->id)); !removed)
        return failed(removed.error());
    if (const status stored = store_ack_event(t, e); !stored)
        return failed(stored.error());
    if (const status committed = t.commit(); !committed)
        return failed(committed.error());
    return ok_status();
}

} // namespace zr
