// `vorden ack SITE --comment TEXT [--until DATE]` and `vorden ack --remove SITE`: acknowledges the outage of a site, or
// takes the acknowledgement back, for the signed-in user. Exit status: 0 done, 1 the database failed, 2 the command
// line is wrong, 3 refused (no such site, not down, nothing to take back).
#include "host/host_commands.h"
#include "network/logic/maintenance.h"
#include "network/logic/site_events.h"
#include "network/windows/event_command_words.h"
#include "network/windows/register_network.h"

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// Scripts tell the outcomes apart by these numbers, so they have to agree with the exit statuses
// listed at the top.
constexpr int exit_done = 0;
constexpr int exit_database = 1;
constexpr int exit_usage = 2;
constexpr int exit_refused = 3;

const QString usage_line = u"vorden ack SITE --comment TEXT [--until DATE] | --remove SITE"_s;

// Checks the whole command line before it opens the database, so a wrong one ends with 2 and
// touches nothing stored. Past that point the single connection carries one call, to acknowledge
// or to remove, and is closed before the outcome is told.
int run_ack_command(host_context& h, const QStringList& arguments, const QStringList& flags)
{
    const command_words w =
      sort_command_words(u"ack"_s, arguments, { u"comment"_s, u"until"_s, u"remove"_s }, raw_command_line());
    auto refused = [](const QString& text) {
        say_line(text);
        return exit_usage;
    };
    const bool removing = flags.contains(u"remove"_s);
    // --remove takes the site as its value when it stands before it.
    QStringList sites = w.others;
    // `--remove A` leaves A as the flag's value and no other word, `A --remove` leaves it among
    // the others; putting the value in front gives the same one-site list for both. `--remove A B`
    // gives two, and B is named as the surplus one.
    if (w.values.count(u"remove"_s))
        sites.prepend(QString::fromUtf8(w.values.at(u"remove"_s)));
    if (sites.size() != 1)
        return refused(sites.isEmpty() ? u"缺少站点；用法：%1"_s.arg(usage_line)
                                       : u"只能给一个站点，多余的参数 '%1'；用法：%2"_s.arg(sites.at(1), usage_line));
    if (removing && (flags.contains(u"comment"_s) || flags.contains(u"until"_s)))
        return refused(u"--remove 不带 --comment 和 --until；用法：%1"_s.arg(usage_line));
    // The flag alone is not enough: `A --comment` with nothing after it has the flag but no value.
    if (!removing && (!flags.contains(u"comment"_s) || !w.values.count(u"comment"_s)))
        return refused(u"缺少 --comment 说明文字；用法：%1"_s.arg(usage_line));
    std::optional<QDateTime> until;
    if (flags.contains(u"until"_s)) {
        // A missing value becomes empty text, which command_time turns down, so a bare --until is
        // refused instead of being taken as no end.
        const QString text = w.values.count(u"until"_s) ? QString::fromUtf8(w.values.at(u"until"_s)) : QString();
        until = command_time(text);
        if (!until)
            return refused(u"无法识别的时间 '%1'：应为 2026-01-05 或 2026-01-05 08:00"_s.arg(text));
    }
    // Kept as the bytes typed, for acknowledge to receive; the decoded form below only serves to
    // find a blank comment.
    const QByteArray comment = w.values.count(u"comment"_s) ? w.values.at(u"comment"_s) : QByteArray();
    if (!removing && QString::fromUtf8(comment).trimmed().isEmpty())
        return refused(u"--comment 的说明文字是空的；用法：%1"_s.arg(usage_line));
    if (!connect_events_database(h))
        return exit_database;
    const QString user = acting_user(h);
    const status done = removing ? remove_acknowledgement(h.sqlca, sites.front(), user)
                                 : acknowledge(h.sqlca, sites.front(), comment, until, user);
    (void)h.sqlca.disconnect();
    if (!done) {
        say_line((removing ? u"没有取消确认：%1"_s : u"没有确认：%1"_s).arg(done.error()));
        return exit_refused;
    }
    print_out(removing ? u"已取消站点 %1 的确认\n"_s.arg(sites.front())
                       : u"已确认站点 %1 的故障%2\n"_s.arg(
                           sites.front(), until ? u"，到 %1 为止"_s.arg(maintenance_time_text(*until)) : QString()));
    return exit_done;
}

} // namespace

host_command ack_command()
{
    host_command c;
    c.name = u"ack"_s;
    c.usage = usage_line;
    c.min_arguments = 1;
    // The site and the values of --comment and --until, which are counted as positional words too.
    c.max_arguments = 3;
    c.flags = { u"comment"_s, u"until"_s, u"remove"_s };
    c.run = run_ack_command;
    c.refused_exit = exit_database;
    c.summary = u"确认站点的故障（停止重复通知，照常测试），或取消确认"_s;
    c.flags_help = { { u"comment"_s, { u"TEXT"_s, u"确认的说明（至多 255 字节）"_s } },
                     { u"until"_s, { u"DATE"_s, u"确认到这个时间为止（服务器时间）；不给则到站点恢复为止"_s } },
                     { u"remove"_s, { {}, u"取消站点的确认"_s } } };
    return c;
}

} // namespace zr
