// `vorden availability SITE [--subtree] --from DATE --to DATE [--probe NAME] [--csv | --json]`: the availability
// figures of a site, or of the site with every site below it, over a period of the stored history. Exit status:
// 0 the figures were printed, 1 the database could not be read, 2 the command line is wrong, 3 no such site.
#include "host/host_commands.h"
#include "host/host_components.h"
#include "network/logic/availability_text.h"
#include "network/windows/register_network.h"
#include "platform/core/settings_keys.h"
#include "platform/core/sql_dialect.h"

#include <QCoreApplication>

#include <map>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

constexpr int exit_figures = 0;
constexpr int exit_database = 1;
constexpr int exit_usage = 2;
constexpr int exit_unknown_site = 3;

const QString usage_line =
  u"vorden availability SITE [--subtree] --from DATE --to DATE [--probe NAME] [--csv | --json]"_s;

void say(const QString& text)
{
    std::fprintf(stderr, "vorden: %s\n", text.toUtf8().constData());
}

void out(const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// A date, or a date and time, as the server keeps run times: "2026-01-01", "2026-01-01 08:00[:00]" (or with "T").
// The server's wall clock, never read in the client's zone: an hour in the client's daylight-saving gap is a time
// the server may well hold runs in.
QDateTime read_date(const QString& text)
{
    return wall_clock_value(text);
}

// The values of --from, --to and --probe, read from the command line as given: the command line hands the
// command's flags on without their values (those of --to and --probe stay among the positional words, which are
// checked against them here).
result<availability_query> read_query(const QStringList& arguments, const QStringList& flags)
{
    using out_t = result<availability_query>;
    availability_query q;
    q.site = arguments.value(0);
    q.subtree = flags.contains(u"subtree"_s);
    std::map<QString, QString> values;
    const QStringList words = QCoreApplication::arguments();
    for (qsizetype i = 1; i < words.size(); ++i)
        for (const QString& option : { u"from"_s, u"to"_s, u"probe"_s }) {
            if (words.at(i) == u"--"_s + option && i + 1 < words.size())
                values[option] = words.at(i + 1);
            else if (words.at(i).startsWith(u"--"_s + option + u'='))
                values[option] = words.at(i).mid(option.size() + 3);
        }
    const qsizetype positional = 1 + qsizetype(flags.contains(u"to"_s)) + qsizetype(flags.contains(u"probe"_s));
    if (q.site.isEmpty() || arguments.size() != positional)
        return out_t::failure(u"参数不对；用法："_s + usage_line);
    if (!values.count(u"from"_s) || !values.count(u"to"_s))
        return out_t::failure(u"须给出 --from 和 --to；用法："_s + usage_line);
    if (flags.contains(u"csv"_s) && flags.contains(u"json"_s))
        return out_t::failure(u"--csv 与 --json 只能选一个"_s);
    q.from = read_date(values[u"from"_s]);
    q.to = read_date(values[u"to"_s]);
    if (!q.from.isValid() || !q.to.isValid())
        return out_t::failure(u"日期无法识别：'%1'（应为 YYYY-MM-DD 或 YYYY-MM-DD HH:MM:SS）"_s.arg(
          !q.from.isValid() ? values[u"from"_s] : values[u"to"_s]));
    if (q.from >= q.to)
        return out_t::failure(u"--from 须早于 --to"_s);
    if (flags.contains(u"probe"_s)) {
        if (values[u"probe"_s].isEmpty())
            return out_t::failure(u"--probe 须给出探针名称"_s);
        q.probe = values[u"probe"_s];
    }
    return success(std::move(q));
}

int run_availability_command(host_context& h, const QStringList& arguments, const QStringList& flags)
{
    const result<availability_query> q = read_query(arguments, flags);
    if (!q) {
        say(q.error());
        return exit_usage;
    }
    h.host().f_main_getdatabase(h.inifile, system_database_section_ping);
    if (h.sqlca.connect() != 0) {
        say(u"无法连接数据库："_s + h.sqlca.sqlerrtext);
        return exit_database;
    }
    availability_query asked = *q;
    asked.site_pattern = text_of(h.dg_right2);
    const result<bool> known = availability_site_known(h.sqlca, asked.site, asked.site_pattern);
    const result<availability_report> r =
      known && *known ? read_availability(h.sqlca, asked, asked.subtree) : result<availability_report>::failure({});
    (void)h.sqlca.disconnect(); // a read: nothing to commit
    if (!known) {
        say(u"无法读取站点："_s + known.error());
        return exit_database;
    }
    if (!*known) {
        say(u"没有名为“%1”的站点，或站点范围不允许"_s.arg(q->site));
        return exit_unknown_site;
    }
    if (!r) {
        say(u"无法计算可用率："_s + r.error());
        return exit_database;
    }
    if (flags.contains(u"csv"_s))
        out(availability_csv(*q, *r));
    else if (flags.contains(u"json"_s))
        out(availability_json(*q, *r));
    else
        out((availability_text(*q, *r).join(u'\n') + u'\n').toUtf8());
    return exit_figures;
}

} // namespace

host_command availability_command()
{
    host_command c;
    c.name = u"availability"_s;
    c.usage = usage_line;
    c.min_arguments = 1;
    c.max_arguments = 3;
    c.flags = { u"subtree"_s, u"from"_s, u"to"_s, u"probe"_s, u"csv"_s, u"json"_s };
    c.run = run_availability_command;
    c.refused_exit = exit_database;
    c.exit_help =
      u"0 已列出；1 数据库连不上或读不了；2 命令行有误（缺少日期、日期读不了、--from 不早于 --to）；3 没有这个站点。"_s;
    c.summary = u"一个站点（或连同下级站点）在一段时间里的可用率、往返时间、丢包和最长中断"_s;
    c.flags_help = { { u"subtree"_s, { {}, u"连同下级站点一起算"_s } },
                     { u"from"_s, { u"DATE"_s, u"时段的起点"_s } },
                     { u"to"_s, { u"DATE"_s, u"时段的终点，不含"_s } },
                     { u"probe"_s, { u"NAME"_s, u"只算这个探针测的记录"_s } },
                     { u"csv"_s, { {}, u"以 CSV 输出"_s } },
                     { u"json"_s, { {}, u"以 JSON 输出"_s } } };
    return c;
}

} // namespace zr
