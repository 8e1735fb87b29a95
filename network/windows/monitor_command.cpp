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
    std::fprintf(stderr, "vorden monitor: %s\n", text.toUtf8().constData());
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
        return out_t::failure(u"--every and --count each take one number; usage: "
                              "vorden monitor SITE [--every SECONDS] [--count N] [--json]"_s);
    schedule s;
    s.count = flags.contains(u"every"_s) ? 0 : 1;
    for (qsizetype i = 0; i < order.size(); ++i) {
        bool ok = false;
        const long v = values.at(i).toLong(&ok);
        if (!ok || v < (order.at(i) == u"every" ? 1 : 1))
            return out_t::failure(
              u"--%1 takes a whole number of at least 1, not '%2'"_s.arg(order.at(i), values.at(i)));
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

void print_json(const QString& site, const monitor_verdict& v, const std::vector<history_row>& rows)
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
    out(QJsonDocument(
          QJsonObject{ { u"site"_s, site }, { u"state"_s, int(v.state) }, { u"line"_s, v.line }, { u"rows"_s, list } })
          .toJson(QJsonDocument::Compact) +
        '\n');
}

// One run: the sites read, pinged, graded, stored and reported.
monitor_state run_once(host_context& h, const QString& site, bool json)
{
    auto report = [&](const monitor_verdict& v, const std::vector<history_row>& rows) {
        if (json)
            print_json(site, v, rows);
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
    return host_command{ u"monitor"_s,
                         u"vorden monitor SITE [--every SECONDS] [--count N] [--json]"_s,
                         1,
                         3,
                         { u"every"_s, u"count"_s, u"json"_s },
                         run_monitor_command,
                         int(monitor_state::unknown) };
}

} // namespace zr
