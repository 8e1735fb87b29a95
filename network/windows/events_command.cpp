// `vorden events [--since DATE] [--site SITE] [--json | --csv]`: the monitor's events, newest first.
// Exit status: 0 done, 1 the database failed, 2 the command line is wrong.
#include "host/host_commands.h"
#include "network/logic/maintenance.h"
#include "network/logic/site_events.h"
#include "network/windows/event_command_words.h"
#include "network/windows/register_network.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// Lists monitoring events from the database as text, JSON or CSV. run_events_command checks the
// whole command line before it connects, reads the events once, closes the connection and only
// then cuts and prints them. JSON and CSV share cells_of for the values and columns for the names,
// so those two lists must stay in step; the text form goes its own way through text_line.
// events_command describes the command to the host and hands it the run function.
constexpr int exit_done = 0;
constexpr int exit_database = 1;
constexpr int exit_usage = 2;
// The most events one listing prints; a longer one says so and is cut.
constexpr int events_listed = 100000;

const QString usage_line = u"vorden events [--since DATE] [--site SITE] [--json | --csv]"_s;

// Matched by position with the list cells_of returns, 18 entries each. The JSON loop indexes the
// cells by this list, while CSV prints them without looking at it, so an entry added, removed or
// moved here without the same change there puts values under the wrong names.
const QStringList columns{ u"event_id"_s,        u"time"_s,         u"kind"_s,           u"site"_s,
                           u"address"_s,         u"probe"_s,        u"old_state"_s,      u"new_state"_s,
                           u"root_cause"_s,      u"parent"_s,       u"in_maintenance"_s, u"outage_seconds"_s,
                           u"behind"_s,          u"by"_s,           u"comment"_s,        u"notice"_s,
                           u"notice_attempts"_s, u"notice_result"_s };

QString notice_word(notice_state n)
{
    switch (n) {
        case notice_state::none:
            return u"none"_s;
        case notice_state::pending:
            return u"pending"_s;
        case notice_state::sent:
            return u"sent"_s;
        case notice_state::given_up:
            return u"given_up"_s;
    }
    // A value outside the four enumerators ends here as a null string, which CSV shows as an empty
    // cell.
    return {};
}

QVariantList cells_of(const site_event& e)
{
    // An event with no outage length gets a null QVariant, not 0: JSON then shows null and CSV an
    // empty cell, so "not known" stays apart from an outage of 0 seconds. The id goes out as a
    // double, which holds whole numbers exactly up to 2^53.
    return { double(e.event_id),
             maintenance_time_text(e.at),
             event_kind_word(e.kind),
             e.id_name,
             e.id,
             e.probe,
             e.old_state,
             e.new_state,
             e.root_cause,
             e.parent_name,
             e.in_maintenance,
             e.outage_seconds ? QVariant(double(*e.outage_seconds)) : QVariant(),
             e.behind.join(u", "_s),
             e.by,
             e.comment,
             notice_word(e.notice),
             e.notice_attempts,
             e.notice_result };
}

QString csv_cell(const QVariant& v)
{
    // Booleans are written as 1 and 0 in CSV, where toString would give "true" and "false"; JSON
    // keeps real booleans because it does not pass through here.
    QString text = v.isNull()                      ? QString()
                   : v.typeId() == QMetaType::Bool ? QString::number(v.toBool() ? 1 : 0)
                                                   : v.toString();
    // A cell is quoted only when it holds a comma, a quote or a line break. Inner quotes are
    // doubled before the outer pair is added: a "b", c becomes "a ""b"", c".
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r'))
        text = u'"' + text.replace(u"\""_s, u"\"\""_s) + u'"';
    return text;
}

QString text_line(const site_event& e)
{
    // The five values go in through one arg call, so a site name that holds something like %2 is
    // printed as it is and not filled in again.
    QString line = u"%1 %2 %3 [%4] %5"_s.arg(maintenance_time_text(e.at),
                                             event_kind_word(e.kind),
                                             e.id_name,
                                             e.id,
                                             e.probe == whole_network_probe() ? u"全网"_s : u"监测点 "_s + e.probe);
    // An event without states gets no arrow at all. With only a new state X the missing old one
    // shows as a dash: -→X.
    if (!e.old_state.isEmpty() || !e.new_state.isEmpty())
        line += u" %1→%2"_s.arg(e.old_state.isEmpty() ? u"-"_s : e.old_state, e.new_state);
    // A site that is its own root cause would only repeat the name already on the line.
    if (!e.root_cause.isEmpty() && e.root_cause != e.id_name)
        line += u" 根源：%1"_s.arg(e.root_cause);
    if (e.in_maintenance)
        line += u" 维护中"_s;
    if (e.outage_seconds)
        line += u" 中断 %1 秒"_s.arg(*e.outage_seconds);
    if (!e.behind.isEmpty())
        line += u" 受影响：%1"_s.arg(e.behind.join(u"、"_s));
    if (!e.by.isEmpty())
        line += u" 操作人：%1"_s.arg(e.by);
    if (!e.comment.isEmpty())
        line += u" 说明：%1"_s.arg(e.comment);
    if (e.notice != notice_state::none)
        line += u" 通知：%1（%2 次）"_s.arg(notice_word(e.notice)).arg(e.notice_attempts);
    return line + u'\n';
}

void print_events(const std::vector<site_event>& events, bool json, bool csv)
{
    if (json) {
        QJsonArray list;
        for (const site_event& e : events) {
            QJsonObject o;
            const QVariantList cells = cells_of(e);
            for (qsizetype i = 0; i < columns.size(); ++i)
                o.insert(columns.at(i), QJsonValue::fromVariant(cells.at(i)));
            // Replaces the comma-joined string the loop has just stored under the same key with a
            // real array, so it has to come after the loop.
            o.insert(u"behind"_s, QJsonArray::fromStringList(e.behind));
            list.append(o);
        }
        print_out(QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)) + u'\n');
        return;
    }
    if (csv) {
        QString out = columns.join(u',') + u"\r\n"_s;
        for (const site_event& e : events) {
            QStringList cells;
            for (const QVariant& v : cells_of(e))
                cells << csv_cell(v);
            out += cells.join(u',') + u"\r\n"_s;
        }
        print_out(out);
        return;
    }
    // Only the text form says in words that there is nothing; with no events JSON prints an empty
    // array and CSV just the line of column names.
    if (events.empty())
        print_out(u"没有事件\n"_s);
    for (const site_event& e : events)
        print_out(text_line(e));
}

int run_events_command(host_context& h, const QStringList& arguments, const QStringList& flags)
{
    const command_words w = sort_command_words(u"events"_s, arguments, { u"since"_s, u"site"_s }, raw_command_line());
    auto refused = [](const QString& text) {
        say_line(text);
        return exit_usage;
    };
    if (!w.others.isEmpty())
        return refused(u"多余的参数 '%1'；用法：%2"_s.arg(w.others.front(), usage_line));
    if (flags.contains(u"json"_s) && flags.contains(u"csv"_s))
        return refused(u"--json 与 --csv 只能选一个；用法：%1"_s.arg(usage_line));
    event_query q;
    // One more than will be shown is asked for, so a cut can be noticed: 100001 rows back mean
    // there are more, while exactly 100000 are a full list and bring no message.
    q.limit = events_listed + 1;
    // Catches a flag typed without its value, which would otherwise be dropped silently and give
    // an unfiltered listing.
    for (const QString& flag : { u"since"_s, u"site"_s })
        if (flags.contains(flag) && !w.values.count(flag))
            return refused(u"--%1 缺少值；用法：%2"_s.arg(flag, usage_line));
    if (w.values.count(u"since"_s)) {
        const QString text = QString::fromUtf8(w.values.at(u"since"_s));
        q.since = command_time(text);
        if (!q.since)
            return refused(u"无法识别的时间 '%1'：应为 2026-01-05 或 2026-01-05 08:00"_s.arg(text));
    }
    if (w.values.count(u"site"_s))
        q.site = QString::fromUtf8(w.values.at(u"site"_s));
    if (!connect_events_database(h))
        return exit_database;
    // The result is kept before disconnecting and tested afterwards, so the connection is closed
    // on success and on failure alike.
    const result<std::vector<site_event>> events = read_events(h.sqlca, q);
    (void)h.sqlca.disconnect();
    if (!events) {
        say_line(u"无法读取事件：%1"_s.arg(events.error()));
        return exit_database;
    }
    std::vector<site_event> shown = *events;
    // resize keeps the front of the list, so the cut relies on read_events putting the newest
    // first. It happens before the format is chosen and holds for all three.
    if (shown.size() > size_t(events_listed)) {
        shown.resize(size_t(events_listed));
        say_line(u"事件多于 %1 条，只列出最新的 %1 条；请用 --since 缩小范围"_s.arg(events_listed));
    }
    print_events(shown, flags.contains(u"json"_s), flags.contains(u"csv"_s));
    return exit_done;
}

} // namespace

host_command events_command()
{
    host_command c;
    c.name = u"events"_s;
    c.usage = usage_line;
    c.min_arguments = 0;
    // The values of --since and --site reach the command as positional words, so two are allowed
    // although the command has no positional argument of its own.
    c.max_arguments = 2;
    c.flags = { u"since"_s, u"site"_s, u"json"_s, u"csv"_s };
    c.run = run_events_command;
    c.refused_exit = exit_database;
    c.summary = u"列出网络监测的事件（状态变化、确认、通知），最新的在前"_s;
    c.flags_help = { { u"since"_s, { u"DATE"_s, u"从这个时间起（服务器时间，如 2026-01-05 或 2026-01-05 08:00）"_s } },
                     { u"site"_s, { u"SITE"_s, u"只列这个站点（地址或名称）"_s } },
                     { u"json"_s, { {}, u"以 JSON 输出"_s } },
                     { u"csv"_s, { {}, u"以 CSV 输出（第一行是列名）"_s } } };
    return c;
}

} // namespace zr
