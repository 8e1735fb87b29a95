// `vorden ping SITE [--json]`: the monitor's ping run from the command line.
#include "host/host_commands.h"
#include "host/host_components.h"
#include "network/logic/d_help_mashwork_run.h"
#include "network/logic/ping_run.h"
#include "network/windows/command_sites.h"
#include "network/windows/register_network.h"
#include "platform/core/gbk.h"
#include "platform/core/grid.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

using col = meshwork_run_column;

void say(const QString& text)
{
    print_command_message(text);
}

// Writes the array by its stored length, so the UTF-8 bytes built by both printers reach standard
// output without another text conversion.
void out(const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// Text padded to a width in GBK bytes, which is how wide a terminal shows Chinese text.
QString padded(const QString& text, long long width)
{
    // A text already at or past the width gets no spaces and is never cut. With width 14, "IP地址"
    // counts 2 + 4 = 6 bytes and gets 8 spaces.
    return text + QString(qsizetype(std::max(0LL, width - gbk::length(text))), u' ');
}

// Needs a grade for each grid row, in the same order. All cells are collected before the first
// line is written, because a column's width depends on its longest cell.
void print_table(const grid& g, const std::vector<ping_grade>& grades)
{
    const QStringList headings = { u"地址名称"_s, u"联接方式"_s, u"IP地址"_s,
                                   u"通讯状态"_s, u"通讯质量"_s, u"通讯指标"_s };
    std::vector<QStringList> rows = { headings };
    // Grid rows count from 1 and grades from 0, so row 1 takes grades[0].
    for (long r = 1; r <= g.row_count(); ++r) {
        const ping_grade& grade = grades[size_t(r - 1)];
        rows.push_back({ g.text(r, col::id_name),
                         g.text(r, col::join_typ),
                         g.text(r, col::id),
                         grade.status,
                         grade.quality,
                         grade.score });
    }
    // The headings are measured along with the data, so a column is at least as wide as its
    // heading.
    std::vector<long long> widths(size_t(headings.size()), 0);
    for (const QStringList& row : rows)
        for (qsizetype c = 0; c < row.size(); ++c)
            widths[size_t(c)] = std::max(widths[size_t(c)], gbk::length(row[c]));
    for (const QStringList& row : rows) {
        QString line;
        // Two extra spaces separate neighbouring columns; the last cell has nothing after it to
        // align and stays unpadded.
        for (qsizetype c = 0; c < row.size(); ++c)
            line += c + 1 < row.size() ? padded(row[c], widths[size_t(c)] + 2) : row[c];
        out(line.trimmed().toUtf8() + '\n');
    }
}

void print_json(const QString& site, const grid& g, const std::vector<ping_grade>& grades)
{
    QJsonArray rows;
    for (long r = 1; r <= g.row_count(); ++r) {
        const ping_grade& grade = grades[size_t(r - 1)];
        rows.append(QJsonObject{ { u"id_name"_s, g.text(r, col::id_name) },
                                 { u"join_typ"_s, g.text(r, col::join_typ) },
                                 { u"id"_s, g.text(r, col::id) },
                                 { u"status"_s, grade.status },
                                 { u"quality"_s, grade.quality },
                                 { u"score"_s, grade.score } });
    }
    // Compact form puts the whole object on one line, ended by a single newline.
    out(QJsonDocument(QJsonObject{ { u"site"_s, site }, { u"rows"_s, rows } }).toJson(QJsonDocument::Compact) + '\n');
}

// Each problem of the run, with the site it is about named first.
void say_problems(const grid& g, const QStringList& problems)
{
    for (const QString& problem : problems) {
        const QString address = problem_address(problem);
        QString sites;
        // A problem without an address skips the search and is said as it stands. If several rows
        // share the address, all their names are joined with commas.
        for (long r = 1; r <= g.row_count() && !address.isEmpty(); ++r) {
            if (g.text(r, col::id) == address)
                sites += (sites.isEmpty() ? QString() : u", "_s) + g.text(r, col::id_name);
        }
        // Both values go in through one arg call, so a percent sign inside a site name is not
        // taken for a placeholder.
        say(sites.isEmpty() ? problem : u"网点 %1：%2"_s.arg(sites, problem));
    }
}

int run_ping_command(host_context& h, const QString& site, bool json)
{
    grid g;
    const long n = retrieve_command_sites(h, site, g, say);
    if (n < 0)
        return 1;
    if (n == 0) {
        say(u"没有网点 %1，或网点模式（[User] SitePattern、--site-pattern）不让看它"_s.arg(site));
        return 1;
    }
    const result<ping_run_result> run = ping_and_grade(run_addresses(g), h.inifile);
    if (!run) {
        say(run.error());
        return 1;
    }
    if (json)
        print_json(site, g, run->grades);
    else
        print_table(g, run->grades);
    say_problems(g, run->problems);
    // The grades printed above stand; a run missing from the history is a failure all the same, since every figure
    // read from the history leaves it out.
    const status stored = store_command_history(h, history_rows_of(g, run->grades, run->round_trips), say);
    // Grades that a failing prober left "未测" are not a measurement: the exit status says so.
    return run->problems.isEmpty() && stored ? 0 : 1;
}

} // namespace

host_command ping_command()
{
    host_command c;
    c.name = u"ping"_s;
    c.usage = u"vorden ping SITE [--json]"_s;
    c.min_arguments = 1;
    c.max_arguments = 1;
    c.flags = { u"json"_s };
    // Reading argument 0 relies on the minimum of one argument declared above.
    c.run = [](host_context& h, const QStringList& arguments, const QStringList& flags) {
        return run_ping_command(h, arguments.at(0), flags.contains(u"json"_s));
    };
    c.summary = u"测试网点 SITE 和它下一级的网点，列出每个网点的通讯状态、质量和指标"_s;
    c.flags_help = { { u"json"_s, { {}, u"以 JSON 输出"_s } } };
    return c;
}

} // namespace zr
