// `vorden monitor SITE [--every SECONDS] [--count N] [--json]`: the ping run as a monitoring job. Each run is made
// as `vorden ping` makes it, kept in the history, and reported in one line of the monitoring-plugin form; the exit
// status is the last run's state (0 OK, 1 WARNING, 2 CRITICAL, 3 UNKNOWN).
#include "host/host_commands.h"
#include "network/logic/d_help_mashwork_run.h"
#include "network/logic/monitor_status.h"
#include "network/logic/ping_run.h"
#include "network/windows/command_sites.h"
#include "network/windows/register_network.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

using col = meshwork_run_column;

void say(const QString& text)
{
    print_command_message(text);
}

void out(const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

struct schedule
{
    long every_seconds = 0; // 0: runs follow each other at once
    long count = 1;         // 0: for ever
};

// The value given after --every or --count. The command line hands flags on without their values, so the values
// are the positional words after SITE, read in the order the options stand on the command line.
result<schedule> read_schedule(const QStringList& arguments, const QStringList& flags)
{
    using out_t = result<schedule>;
    QStringList order;
    for (const QString& word : QCoreApplication::arguments()) {
        for (const QString& option : { u"every"_s, u"count"_s })
            if (word == u"--"_s + option && flags.contains(option))
                order << option;
    }
    const QStringList values = arguments.mid(1);
    if (values.size() != order.size())
        return out_t::failure(u"--every 和 --count 后面各跟一个数；用法："
                              "vorden monitor SITE [--every SECONDS] [--count N] [--json]"_s);
    schedule s;
    s.count = flags.contains(u"every"_s) ? 0 : 1;
    for (qsizetype i = 0; i < order.size(); ++i) {
        bool ok = false;
        const long v = values.at(i).toLong(&ok);
        if (!ok || v < (order.at(i) == u"every" ? 1 : 1))
            return out_t::failure(u"--%1 后面应是不小于 1 的整数，而不是 '%2'"_s.arg(order.at(i), values.at(i)));
        (order.at(i) == u"every" ? s.every_seconds : s.count) = v;
    }
    return success(s);
}

QJsonValue trips_json(const std::vector<std::optional<long long>>& trips)
{
    QJsonArray a;
    for (const auto& t : trips)
        a.append(t ? QJsonValue(double(*t)) : QJsonValue());
    return a;
}

void print_json(const QString& site,
                const QString& probe,
                const monitor_verdict& v,
                const std::vector<history_row>& rows)
{
    QJsonArray list;
    for (const history_row& r : rows)
        list.append(QJsonObject{ { u"id_name"_s, r.id_name },
                                 { u"id"_s, r.id },
                                 { u"status"_s, r.grade.status },
                                 { u"quality"_s, r.grade.quality },
                                 { u"score"_s, r.grade.score },
                                 { u"behind_parent"_s, r.behind_parent },
                                 { u"in_maintenance"_s, r.in_maintenance },
                                 { u"round_trips"_s, trips_json(r.round_trips) } });
    out(QJsonDocument(QJsonObject{ { u"site"_s, site },
                                   { u"probe"_s, probe },
                                   { u"state"_s, int(v.state) },
                                   { u"line"_s, v.line },
                                   { u"rows"_s, list } })
          .toJson(QJsonDocument::Compact) +
        '\n');
}

// One run: the sites read, pinged, graded, stored and reported.
monitor_state run_once(host_context& h, const QString& site, bool json)
{
    auto report = [&](const monitor_verdict& v, const std::vector<history_row>& rows) {
        if (json)
            print_json(site, history_probe(read_network_settings(text_of(h.inifile))), v, rows);
        else
            out(v.line.toUtf8() + '\n');
        return v.state;
    };
    grid g;
    const long n = retrieve_command_sites(h, site, g, say);
    if (n < 0)
        return report(unknown_run(u"the sites could not be read"_s), {});
    if (n == 0)
        return report(unknown_run(u"no site %1, or none that the site pattern allows"_s.arg(site)), {});
    const result<ping_run_result> run = ping_and_grade(run_addresses(g), h.inifile);
    if (!run) {
        say(run.error());
        return report(unknown_run(u"the run could not be made"_s), {});
    }
    for (const QString& problem : run->problems)
        say(problem);
    std::vector<history_row> rows = history_rows_of(g, run->grades, run->round_trips);
    std::vector<bool> marks;
    (void)store_command_history(h, rows, say, &marks);
    std::vector<monitor_site> sites;
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].in_maintenance = i < marks.size() && marks[i];
        sites.push_back({ rows[i].grade, rows[i].round_trips, rows[i].behind_parent, rows[i].in_maintenance });
    }
    return report(judge_run(sites), rows);
}

int run_monitor_command(host_context& h, const QStringList& arguments, const QStringList& flags)
{
    const result<schedule> s = read_schedule(arguments, flags);
    if (!s) {
        say(s.error());
        return int(monitor_state::unknown);
    }
    monitor_state last = monitor_state::unknown;
    for (long i = 0; s->count == 0 || i < s->count; ++i) {
        if (i > 0 && s->every_seconds > 0)
            QThread::sleep(static_cast<unsigned long>(s->every_seconds));
        last = run_once(h, arguments.at(0), flags.contains(u"json"_s));
    }
    return int(last);
}

} // namespace

host_command monitor_command()
{
    host_command c;
    c.name = u"monitor"_s;
    c.usage = u"vorden monitor SITE [--every SECONDS] [--count N] [--json]"_s;
    c.min_arguments = 1;
    c.max_arguments = 3;
    c.flags = { u"every"_s, u"count"_s, u"json"_s };
    c.run = run_monitor_command;
    c.refused_exit = int(monitor_state::unknown);
    c.summary = u"像 ping 一样测试网点 SITE，记入历史，每次运行以监控插件的格式输出一行"_s;
    c.flags_help = { { u"every"_s, { u"SECONDS"_s, u"每隔 SECONDS 秒运行一次，一直运行到停止或 --count 次"_s } },
                     { u"count"_s, { u"N"_s, u"运行 N 次"_s } },
                     { u"json"_s, { {}, u"以 JSON 输出"_s } } };
    return c;
}

} // namespace zr
