// `vorden monitor SITE [options]`: the ping run as a monitoring job. Each run is made
// as `vorden ping` makes it, kept in the history, and reported in one line of the monitoring-plugin form; the exit
// status is the last run's state (0 OK, 1 WARNING, 2 CRITICAL, 3 UNKNOWN).
#include "host/host_commands.h"
#include "network/logic/d_help_mashwork_run.h"
#include "network/logic/monitor_status.h"
#include "network/logic/monitor_textfile.h"
#include "network/logic/network_settings.h"
#include "network/logic/ping_run.h"
#include "network/windows/command_sites.h"
#include "network/windows/register_network.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <cstdio>
#include <tuple>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

using col = meshwork_run_column;

void say(const QString& text)
{
    print_command_message(text);
}

// The flush matters with --every: stdout into a pipe is normally buffered in blocks, so without it
// a reader would get the lines of many runs late and all at once.
void out(const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

const QString usage = u"vorden monitor SITE [--every SECONDS] [--count N] [--warning RTA,LOSS%] "
                      "[--critical RTA,LOSS%] [--textfile PATH] [--json]"_s;

// The options that take a value, in the order they are looked for.
const QStringList valued = { u"every"_s, u"count"_s, u"warning"_s, u"critical"_s, u"textfile"_s };

// The defaults describe a single run with the configured limits and no textfile.
struct monitor_options
{
    long every_seconds = 0; // 0: runs follow each other at once
    long count = 1;         // 0: for ever
    // Empty means that the configured limit stays in force; likewise for critical.
    std::optional<QString> warning;
    std::optional<QString> critical;
    QString textfile;
};

// The values given after the options that take one. The command line hands flags on without their values, so the
// values are the positional words after SITE, read in the order the options stand on the command line.
result<monitor_options> read_options(const QStringList& arguments, const QStringList& flags)
{
    using out_t = result<monitor_options>;
    QStringList order;
    for (const QString& word : QCoreApplication::arguments())
        for (const QString& option : valued)
            if (word == u"--"_s + option && flags.contains(option))
                order << option;
    const QStringList values = arguments.mid(1);
    if (values.size() != order.size())
        return out_t::failure(u"--every、--count、--warning、--critical 和 --textfile 后面各跟一个值；用法："_s +
                              usage);
    monitor_options o;
    o.count = flags.contains(u"every"_s) ? 0 : 1;
    for (qsizetype i = 0; i < order.size(); ++i) {
        const QString& option = order.at(i);
        const QString& value = values.at(i);
        if (option == u"warning")
            o.warning = value;
        else if (option == u"critical")
            o.critical = value;
        else if (option == u"textfile") {
            if (value.isEmpty())
                return out_t::failure(u"--textfile 后面应是文本文件的路径，而不是空的"_s);
            o.textfile = value;
        } else {
            bool ok = false;
            const long v = value.toLong(&ok);
            if (!ok || v < 1)
                return out_t::failure(u"--%1 后面应是不小于 1 的整数，而不是 '%2'"_s.arg(option, value));
            (option == u"every" ? o.every_seconds : o.count) = v;
        }
    }
    return success(o);
}

// The limits of the runs: the settings' own, replaced by --warning and --critical where given.
result<monitor_thresholds> read_limits(const monitor_options& o, const monitor_thresholds& configured)
{
    using out_t = result<monitor_thresholds>;
    monitor_thresholds limits = configured;
    // Each entry pairs a given text with a pointer to the field of limits it replaces, so one loop
    // body serves both. The pointers refer to the local copy; configured is not touched.
    for (const auto& [given, into, name] : { std::tuple(o.warning, &limits.warning, u"--warning"_s),
                                             std::tuple(o.critical, &limits.critical, u"--critical"_s) }) {
        if (!given)
            continue;
        const result<rta_loss_limit> parsed = parse_rta_loss(*given);
        if (!parsed)
            return out_t::failure(name + u": "_s + parsed.error());
        *into = *parsed;
    }
    // Checked after both replacements, because a --warning from the command line may be combined
    // with a configured critical limit, and only the final pair is what the runs use.
    if (const status checked = check_thresholds(limits); !checked)
        return out_t::failure(checked.error());
    return success(limits);
}

// A trip without a value becomes null and is not left out, so the positions stay those of the
// pings: 12, none, 15 gives [12,null,15].
QJsonValue trips_json(const std::vector<std::optional<long long>>& trips)
{
    QJsonArray a;
    for (const auto& t : trips)
        a.append(t ? QJsonValue(double(*t)) : QJsonValue());
    return a;
}

QJsonValue optional_json(std::optional<double> v)
{
    return v ? QJsonValue(*v) : QJsonValue();
}

// Prints one run as one compact line, so repeated runs give one JSON object per line. rows and
// sites must run in parallel, since sites[i] is read for each row; with no rows, sites may be
// empty.
void print_json(const QString& site,
                const QString& probe,
                const monitor_verdict& v,
                const std::vector<history_row>& rows,
                const std::vector<monitor_site>& sites)
{
    QJsonArray list;
    for (size_t i = 0; i < rows.size(); ++i) {
        const history_row& r = rows[i];
        // causes holds indexes into sites and may be shorter than rows. If causes[2] is 0, the
        // third row names the first site as its cause; a missing or empty entry gives null.
        const std::optional<size_t> cause = i < v.causes.size() ? v.causes[i] : std::nullopt;
        list.append(QJsonObject{ { u"id_name"_s, r.id_name },
                                 { u"id"_s, r.id },
                                 { u"status"_s, r.grade.status },
                                 { u"quality"_s, r.grade.quality },
                                 { u"score"_s, r.grade.score },
                                 { u"behind_parent"_s, r.behind_parent },
                                 { u"cause"_s, cause ? QJsonValue(sites[*cause].id_name) : QJsonValue() },
                                 { u"in_maintenance"_s, sites[i].in_maintenance },
                                 { u"jitter"_s, optional_json(r.jitter) },
                                 { u"round_trips"_s, trips_json(r.round_trips) } });
    }
    out(QJsonDocument(QJsonObject{ { u"site"_s, site },
                                   { u"probe"_s, probe },
                                   { u"state"_s, int(v.state) },
                                   { u"line"_s, v.line },
                                   { u"rows"_s, list } })
          .toJson(QJsonDocument::Compact) +
        '\n');
}

// What stays the same from run to run; it is built once before the loop.
struct run_request
{
    QString site;
    bool json = false;
    monitor_thresholds limits;
    QString textfile;
    QString probe;
};

// Gives one site per row in the same order, which print_json and with_textfile depend on. The rows
// must still be in the grid's order, and their maintenance marks must already be set, as they are
// copied here.
std::vector<monitor_site> monitor_sites_of(const grid& g, const std::vector<history_row>& rows)
{
    std::vector<monitor_site> sites;
    for (size_t i = 0; i < rows.size(); ++i) {
        const history_row& r = rows[i];
        // Row i lies at grid row i + 1, because the grid counts from 1; the parent's name is taken
        // from there since it is not read from the history row.
        sites.push_back({ r.grade,
                          r.round_trips,
                          r.behind_parent,
                          r.id_name,
                          g.text(long(i + 1), col::parent_name),
                          r.in_maintenance });
    }
    return sites;
}

// The run as a textfile for the collector. One that cannot be written makes a good run UNKNOWN, since the collector
// would go on showing the last run as if it were the current one; a bad run keeps its state.
monitor_verdict with_textfile(const run_request& q,
                              monitor_verdict v,
                              const std::vector<history_row>& rows,
                              const std::vector<monitor_site>& sites)
{
    if (q.textfile.isEmpty())
        return v;
    // The address is added from the row at the same index.
    std::vector<textfile_site> labelled;
    for (size_t i = 0; i < sites.size(); ++i)
        labelled.push_back({ sites[i], rows[i].id });
    const status written = write_textfile(q.textfile, textfile_of(labelled, q.probe, QDateTime::currentDateTime()));
    if (written)
        return v;
    say(written.error());
    return with_problem(std::move(v), written.error());
}

// One run: the sites read, pinged, graded, stored and reported. A run that could not be stored is missing from the
// history and from every figure read from it, so a good run is UNKNOWN then, as with the textfile.
monitor_state run_once(host_context& h, const run_request& q)
{
    std::vector<monitor_site> sites;
    auto report = [&](const monitor_verdict& v, const std::vector<history_row>& rows) {
        if (q.json)
            print_json(q.site, history_probe(read_network_settings(text_of(h.inifile))), v, rows, sites);
        else
            out(v.line.toUtf8() + '\n');
        return v.state;
    };
    QString unread;
    grid g;
    const long n = retrieve_command_sites(h, q.site, g, [&](const QString& text) {
        say(text);
        unread = text;
    });
    if (n < 0)
        return report(unknown_run(unread.isEmpty() ? u"网点读不出来"_s : unread), {});
    if (n == 0) {
        const QString none = u"没有网点 %1，或网点模式（[User] SitePattern、--site-pattern）不让看它"_s.arg(q.site);
        say(none);
        return report(unknown_run(none), {});
    }
    const result<ping_run_result> run = ping_and_grade(run_addresses(g), h.inifile);
    if (!run) {
        say(run.error());
        return report(unknown_run(u"测试没能进行："_s + run.error()), {});
    }
    for (const QString& problem : run->problems)
        say(problem);
    std::vector<history_row> rows = history_rows_of(g, run->grades, run->round_trips);
    std::vector<bool> marks;
    const status stored = store_command_history(h, rows, say, &marks);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].in_maintenance = i < marks.size() && marks[i];
    sites = monitor_sites_of(g, rows);
    monitor_verdict v = judge_run(sites, q.limits);
    if (!stored)
        v = with_problem(std::move(v), stored.error());
    return report(with_textfile(q, std::move(v), rows, sites), rows);
}

int run_monitor_command(host_context& h, const QStringList& arguments, const QStringList& flags)
{
    const result<monitor_options> o = read_options(arguments, flags);
    if (!o) {
        say(o.error());
        out(unknown_run(o.error()).line.toUtf8() + '\n');
        return int(monitor_state::unknown);
    }
    const result<network_settings> settings = read_network_settings(text_of(h.inifile));
    const result<monitor_thresholds> limits = read_limits(*o, settings ? settings->limits : monitor_thresholds{});
    if (!limits) {
        say(limits.error());
        out(unknown_run(limits.error()).line.toUtf8() + '\n');
        return int(monitor_state::unknown);
    }
    const run_request q{ arguments.at(0),
                         flags.contains(u"json"_s),
                         *limits,
                         o->textfile,
                         probe_name(settings ? *settings : network_settings{}) };
    monitor_state last = monitor_state::unknown;
    for (long i = 0; o->count == 0 || i < o->count; ++i) {
        if (i > 0 && o->every_seconds > 0)
            QThread::sleep(static_cast<unsigned long>(o->every_seconds));
        last = run_once(h, q);
    }
    return int(last);
}

} // namespace

host_command monitor_command()
{
    host_command c;
    c.name = u"monitor"_s;
    c.usage = usage;
    c.min_arguments = 1;
    c.max_arguments = 6;
    c.flags = { u"every"_s, u"count"_s, u"warning"_s, u"critical"_s, u"textfile"_s, u"json"_s };
    c.run = run_monitor_command;
    // The monitor's own failures are UNKNOWN, never a state of the network.
    c.refused_exit = int(monitor_state::unknown);
    c.wrong_usage_exit = int(monitor_state::unknown);
    c.exit_help =
      u"最后一次运行的结果：0 OK，1 WARNING，2 CRITICAL，3 UNKNOWN；命令行有误或设置文件不是普通文件时为 3。"_s;
    c.summary = u"像 ping 一样测试网点 SITE，记入历史，每次运行以监控插件的格式输出一行"_s;
    c.flags_help = { { u"every"_s, { u"SECONDS"_s, u"每隔 SECONDS 秒运行一次，一直运行到停止或 --count 次"_s } },
                     { u"count"_s, { u"N"_s, u"运行 N 次"_s } },
                     { u"warning"_s,
                       { u"RTA,LOSS%"_s, u"往返时间（毫秒）或丢包率达到它时为 WARNING（默认取 [Network] 的设置）"_s } },
                     { u"critical"_s, { u"RTA,LOSS%"_s, u"往返时间（毫秒）或丢包率达到它时为 CRITICAL"_s } },
                     { u"textfile"_s,
                       { u"PATH"_s, u"把这次运行写成 node_exporter 的文本文件（先写临时文件再改名）"_s } },
                     { u"json"_s, { {}, u"以 JSON 输出"_s } } };
    return c;
}

} // namespace zr
