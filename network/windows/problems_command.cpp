// `vorden problems [--json]`: the sites down now in the network's view, the longest first.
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

constexpr int exit_done = 0;
constexpr int exit_database = 1;
constexpr int exit_usage = 2;

QJsonObject json_of(const current_problem& p)
{
    return { { u"site"_s, p.id_name },
             { u"address"_s, p.id },
             { u"root_cause"_s, p.root_cause },
             { u"since"_s, maintenance_time_text(p.since) },
             { u"seconds_down"_s, double(p.seconds_down) },
             { u"probes"_s, QJsonArray::fromStringList(p.probes) },
             { u"ack_by"_s, p.ack_by.isEmpty() ? QJsonValue() : QJsonValue(p.ack_by) },
             { u"ack_comment"_s, p.ack_by.isEmpty() ? QJsonValue() : QJsonValue(p.ack_comment) },
             { u"ack_until"_s, p.ack_until ? QJsonValue(maintenance_time_text(*p.ack_until)) : QJsonValue() },
             { u"in_maintenance"_s, p.in_maintenance } };
}

QString text_of_problem(const current_problem& p)
{
    QString line =
      u"%1 [%2] 自 %3 不通，已 %4 秒"_s.arg(p.id_name, p.id, maintenance_time_text(p.since)).arg(p.seconds_down);
    if (!p.root_cause.isEmpty() && p.root_cause != p.id_name)
        line += u" 根源：%1"_s.arg(p.root_cause);
    if (!p.probes.isEmpty())
        line += u" 监测点：%1"_s.arg(p.probes.join(u"、"_s));
    if (p.in_maintenance)
        line += u" 维护中"_s;
    if (!p.ack_by.isEmpty())
        line += u" 已确认：%1 %2%3"_s.arg(
          p.ack_by, p.ack_comment, p.ack_until ? u"（到 %1）"_s.arg(maintenance_time_text(*p.ack_until)) : QString());
    return line + u'\n';
}

int run_problems_command(host_context& h, const QStringList& arguments, const QStringList& flags)
{
    if (!arguments.isEmpty()) {
        say_line(u"多余的参数 '%1'；用法：vorden problems [--json]"_s.arg(arguments.front()));
        return exit_usage;
    }
    if (!connect_events_database(h))
        return exit_database;
    const result<std::vector<current_problem>> problems = current_problems(h.sqlca);
    (void)h.sqlca.disconnect();
    if (!problems) {
        say_line(u"无法读取当前故障：%1"_s.arg(problems.error()));
        return exit_database;
    }
    if (flags.contains(u"json"_s)) {
        QJsonArray list;
        for (const current_problem& p : *problems)
            list.append(json_of(p));
        print_out(QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)) + u'\n');
        return exit_done;
    }
    if (problems->empty())
        print_out(u"没有当前故障\n"_s);
    for (const current_problem& p : *problems)
        print_out(text_of_problem(p));
    return exit_done;
}

} // namespace

host_command problems_command()
{
    host_command c;
    c.name = u"problems"_s;
    c.usage = u"vorden problems [--json]"_s;
    c.min_arguments = 0;
    c.max_arguments = 0;
    c.flags = { u"json"_s };
    c.run = run_problems_command;
    c.refused_exit = exit_database;
    c.summary = u"列出当前故障：全网看来不通的站点，最久的在前"_s;
    c.flags_help = { { u"json"_s, { {}, u"以 JSON 输出"_s } } };
    return c;
}

} // namespace zr
