// `vorden maintenance SITE --for DURATION [--subtree] [--reason TEXT] [--auto-end]`, `vorden maintenance --end SITE`
// and `vorden maintenance --list [--json]`: the maintenance periods of the monitor's sites from the command line.
// Exit status: 0 done, 1 the command line is wrong (a duration that cannot be read among them), 2 no such site or
// nothing to end, 3 the database failed.
#include "host/host_commands.h"
#include "host/host_components.h"
#include "network/logic/maintenance.h"
#include "network/windows/register_network.h"
#include "platform/core/gbk.h"
#include "platform/core/settings_keys.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// Sets, ends or lists the maintenance periods of network sites. sort_words first works out which
// typed word is the site, the duration or the reason; run_maintenance_command then refuses wrong
// combinations before it opens the database. Once connected, --list goes to list_periods, while
// setting and ending first need the_site to find exactly one site. Each of these paths leaves its
// status in one variable and meets the others at a single disconnect. Messages about failures go
// to stderr through say, results to stdout through out.
constexpr int exit_done = 0;
// A database failure ends with 1, a wrong command line with 2, and 3 stands for a site not found,
// a name shared by several sites, or an --end that found no period. The exit_help text below tells
// users the same numbers, so change both together.
constexpr int exit_database = 1;
constexpr int exit_usage = 2;
constexpr int exit_no_site = 3;

const QString usage_line = u"vorden maintenance SITE --for DURATION [--subtree] [--reason TEXT] [--auto-end] | "
                           "--end SITE | --list [--json]"_s;

void say(const QString& text)
{
    std::fprintf(stderr, "vorden: %s\n", text.toUtf8().constData());
}

void out(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // Written by length and not as a C string, so a zero byte in the text would not cut it short.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// The words of the command line sorted out: the command line hands flags on without their values, so the word after
// --for or --reason on the command line as typed is that flag's value and the other positional word is the site.
struct maintenance_words
{
    QString site;
    QString duration;
    QString reason;
    // These two tell "not given" from "given but empty": --reason "" sets has_reason and leaves
    // the reason empty.
    bool has_duration = false;
    bool has_reason = false;
};

// Walks the raw command line beside the positional words and gives each matched word its role from
// the flag just before it. For "maintenance HQ --for 2h --reason night" the positional words are
// HQ, 2h and night: HQ follows no flag and becomes the site, 2h the duration, night the reason. If
// a flag is repeated, its last value wins.
result<maintenance_words> sort_words(const QStringList& positional)
{
    using out_t = result<maintenance_words>;
    maintenance_words w;
    QStringList others;
    const QStringList raw = QCoreApplication::arguments();
    qsizetype next = 0; // the next positional word still to be met on the raw line
    QString pending;    // the flag whose value the next word is
    for (qsizetype i = 1; i < raw.size() && next < positional.size(); ++i) {
        const QString& word = raw.at(i);
        if (word == u"--for" || word == u"--reason") {
            pending = word.mid(2);
            continue;
        }
        // Skipped only while no positional word has been met; later the same word counts as a
        // value, as in "HQ --for 1h --reason maintenance".
        if (word == u"maintenance" && next == 0 && others.isEmpty() && !w.has_duration && !w.has_reason) {
            pending.clear();
            continue; // the command's own name
        }
        // Clearing the pending flag ties a value to the word directly after its flag. In "HQ --for
        // --subtree 2h" the 2h is therefore a second plain word and is refused below, not taken as
        // the duration.
        if (word != positional.at(next)) {
            pending.clear(); // an option of the application, or its value
            continue;
        }
        ++next;
        if (pending == u"for") {
            w.duration = word;
            w.has_duration = true;
        } else if (pending == u"reason") {
            w.reason = word;
            w.has_reason = true;
        } else {
            others << word;
        }
        pending.clear();
    }
    if (others.size() > 1)
        return out_t::failure(u"只能给一个站点，多余的参数 '%1'；用法：%2"_s.arg(others.at(1), usage_line));
    // With no plain word this is an empty string and not an error, since --list needs no site; the
    // caller decides whether one is required.
    w.site = others.value(0);
    return success(std::move(w));
}

// On true the connection is left open and the caller has to disconnect; on false the reason has
// already been said.
bool connect(host_context& h)
{
    h.host().f_main_getdatabase(h.inifile, system_database_section_ping);
    if (h.sqlca.connect() != 0) {
        say(u"无法连接数据库：%1"_s.arg(h.sqlca.sqlerrtext));
        return false;
    }
    return true;
}

// The one site the word names, by address or by name; said and nothing when there is none or more than one.
std::optional<maintenance_site> the_site(host_context& h, const QString& word, int& exit)
{
    // The exit parameter is written only on the three paths that return nothing, so after a site
    // is found the caller's value still stands.
    const auto found = find_maintenance_sites(h.sqlca, word);
    if (!found) {
        say(u"无法读取站点：%1"_s.arg(found.error()));
        exit = exit_database;
        return std::nullopt;
    }
    if (found->empty()) {
        say(u"没有站点 %1（按地址或名称查找）"_s.arg(word));
        exit = exit_no_site;
        return std::nullopt;
    }
    // A name shared by several sites is never settled by picking one: the addresses are listed so
    // that the user can run the command again with one of them.
    if (found->size() > 1) {
        QStringList addresses;
        for (const maintenance_site& s : *found)
            addresses << s.id;
        say(u"有多个站点名为 %1，请给出地址：%2"_s.arg(word, addresses.join(u", "_s)));
        exit = exit_no_site;
        return std::nullopt;
    }
    return found->front();
}

QString yes_no(bool v)
{
    return v ? u"是"_s : u"否"_s;
}

int list_periods(host_context& h, bool json)
{
    const auto periods = current_maintenance(h.sqlca);
    if (!periods) {
        say(u"无法读取维护时段：%1"_s.arg(periods.error()));
        return exit_database;
    }
    if (json) {
        // With no periods this prints an empty array, so a program reading stdout gets valid JSON
        // and not the sentence used in the text form.
        QJsonArray list;
        for (const maintenance_period& p : *periods)
            list.append(QJsonObject{ { u"maint_id"_s, double(p.maint_id) },
                                     { u"id"_s, p.id },
                                     { u"id_name"_s, p.id_name },
                                     { u"subtree"_s, p.subtree },
                                     { u"starts_at"_s, maintenance_time_text(p.starts_at) },
                                     { u"ends_at"_s, maintenance_time_text(p.ends_at) },
                                     { u"reason"_s, p.reason },
                                     { u"set_by"_s, p.set_by },
                                     { u"auto_end"_s, p.auto_end } });
        out(QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)) + u'\n');
        return exit_done;
    }
    if (periods->empty())
        out(u"没有当前或将来的维护时段\n"_s);
    // All nine values are passed to one arg call as strings, the id converted first, so a percent
    // sign followed by a digit in a reason or a name is left alone.
    for (const maintenance_period& p : *periods)
        out(u"%1 %2 [%3] 从 %4 到 %5 含下级：%6 自动结束：%7 原因：%8 设置人：%9\n"_s.arg(
          QString::number(p.maint_id),
          p.id_name,
          p.id,
          maintenance_time_text(p.starts_at),
          maintenance_time_text(p.ends_at),
          yes_no(p.subtree),
          yes_no(p.auto_end),
          p.reason,
          p.set_by));
    return exit_done;
}

int run_maintenance_command(host_context& h, const QStringList& arguments, const QStringList& flags)
{
    const result<maintenance_words> w = sort_words(arguments);
    if (!w) {
        say(w.error());
        return exit_usage;
    }
    auto refused = [](const QString& text) {
        say(text);
        return exit_usage;
    };
    const bool listing = flags.contains(u"list"_s);
    const bool ending = flags.contains(u"end"_s);
    // Setting has no flag of its own; it is what remains when neither --list nor --end is given.
    const bool setting = !listing && !ending;
    if (listing && ending)
        return refused(u"--list 与 --end 不能同时使用；用法：%1"_s.arg(usage_line));
    if (listing && !w->site.isEmpty())
        return refused(u"--list 不带站点；用法：%1"_s.arg(usage_line));
    if (!listing && w->site.isEmpty())
        return refused(u"缺少站点；用法：%1"_s.arg(usage_line));
    if (flags.contains(u"json"_s) && !listing)
        return refused(u"--json 只与 --list 一起使用"_s);
    // Looks at the flags as well as the sorted values, so "--end HQ --for" is refused even though
    // --for has no value there.
    const bool set_options = w->has_duration || w->has_reason || flags.contains(u"subtree"_s) ||
                             flags.contains(u"auto-end"_s) || flags.contains(u"for"_s) || flags.contains(u"reason"_s);
    if (!setting && set_options)
        return refused(u"--for、--subtree、--reason、--auto-end 只在设置维护时使用；用法：%1"_s.arg(usage_line));
    if (setting && (!flags.contains(u"for"_s) || !w->has_duration))
        return refused(u"缺少 --for 时长（如 90m、2h、1d）；用法：%1"_s.arg(usage_line));
    // Without this check a forgotten text would go through as an empty reason.
    if (flags.contains(u"reason"_s) && !w->has_reason)
        return refused(u"--reason 缺少原因文字；用法：%1"_s.arg(usage_line));
    // The limit counts GBK bytes, not characters. A Chinese character takes two, so 127 of them
    // (254 bytes) fit and 128 (256 bytes) are refused.
    if (gbk::length(w->reason) > 255)
        return refused(u"维护原因过长（最多255字节）"_s);
    // Stays empty for --list and --end; when setting, it is filled before the database is opened,
    // so an unreadable duration changes nothing.
    std::optional<long long> seconds;
    if (setting) {
        seconds = duration_seconds(w->duration);
        if (!seconds)
            return refused(
              u"无法识别的时长 '%1'：应为正整数加 m、h 或 d（如 90m、2h、1d），最长一年"_s.arg(w->duration));
    }
    if (!connect(h))
        return exit_database;
    // From here on nothing returns early: each branch only sets this value, so that the disconnect
    // at the end is reached every time. The site declared in the else-if condition stays in scope
    // for the ending and setting branches, and the empty branch is for a lookup that has already
    // said why it failed and set the status.
    int exit = exit_done;
    if (listing) {
        exit = list_periods(h, flags.contains(u"json"_s));
    } else if (const std::optional<maintenance_site> site = the_site(h, w->site, exit); !site) {
        // said
    } else if (ending) {
        const result<long> ended = end_site_maintenance(h.sqlca, site->id);
        if (!ended) {
            say(u"无法结束维护：%1"_s.arg(ended.error()));
            exit = exit_database;
        } else if (*ended == 0) {
            // Ending nothing is reported as a failure with status 3, so a script can tell it from
            // periods that were really ended.
            say(u"站点 %1 [%2] 没有当前或将来的维护时段"_s.arg(site->id_name, site->id));
            exit = exit_no_site;
        } else {
            out(u"已结束站点 %1 [%2] 的 %3 个维护时段\n"_s.arg(site->id_name, site->id).arg(*ended));
        }
    } else {
        maintenance_request r;
        r.id = site->id;
        r.subtree = flags.contains(u"subtree"_s);
        r.seconds = seconds;
        r.reason = w->reason;
        r.set_by = text_of(h.cadre_code);
        r.auto_end = flags.contains(u"auto-end"_s);
        const result<long long> id = set_maintenance(h.sqlca, r);
        if (!id) {
            say(u"无法设置维护：%1"_s.arg(id.error()));
            exit = exit_database;
        } else {
            out(u"已设置站点 %1 [%2] 的维护时段 %3\n"_s.arg(site->id_name, site->id).arg(*id));
        }
    }
    (void)h.sqlca.disconnect();
    return exit;
}

} // namespace

host_command maintenance_command()
{
    host_command c;
    c.name = u"maintenance"_s;
    c.usage = usage_line;
    c.min_arguments = 0;
    // Room for the site, the duration and the reason, since flag values arrive as positional
    // words. --end takes no value: the SITE after it is the ordinary site word.
    c.max_arguments = 3;
    c.flags = { u"for"_s, u"subtree"_s, u"reason"_s, u"auto-end"_s, u"end"_s, u"list"_s, u"json"_s };
    c.run = run_maintenance_command;
    c.refused_exit = exit_database;
    c.exit_help =
      u"0 完成；1 数据库不能用；2 命令行有误；3 没有这个站点、几个站点同名，或 --end 时没有当前和将来的维护时段。"_s;
    c.summary = u"设置、结束或列出网络站点的维护时段；维护中的站点不拉高监控状态"_s;
    c.flags_help = { { u"for"_s, { u"DURATION"_s, u"维护多久：整数的分钟、小时或天，如 90m、2h、1d（至多一年）"_s } },
                     { u"subtree"_s, { {}, u"连同下级站点"_s } },
                     { u"reason"_s, { u"TEXT"_s, u"维护原因（至多 255 字节）"_s } },
                     { u"auto-end"_s, { {}, u"站点恢复后自动结束"_s } },
                     { u"end"_s, { {}, u"结束站点当前和将来的维护时段"_s } },
                     { u"list"_s, { {}, u"列出当前和将来的维护时段"_s } },
                     { u"json"_s, { {}, u"以 JSON 输出"_s } } };
    return c;
}

} // namespace zr
