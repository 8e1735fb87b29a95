/*
 * Reads the sites of a command's run into a grid, turns the graded grid into history rows and
 * stores them. Reading and storing each open and close their own connection, so none is held while
 * the run goes on between them. Notices go out on the storing connection, after the rows are in
 * and before it is closed. Failures to connect, read or store reach the caller both through say
 * and in the return value.
 */
#include "network/windows/command_sites.h"

#include "host/host_components.h"
#include "network/logic/d_help_mashwork_run.h"
#include "network/logic/event_notices.h"
#include "network/logic/monitor_status.h"
#include "network/logic/network_settings.h"
#include "platform/core/gbk.h"
#include "platform/core/settings_file.h"
#include "platform/core/settings_keys.h"

#include <QCoreApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace zr {

using col = meshwork_run_column;

namespace {

void say_on_stderr(const QString& line)
{
    std::fputs((line + u'\n').toUtf8().constData(), stderr);
}

// The notices due after the run went in, on the connection still open: a channel that fails is a line on standard
// error and leaves the run's outcome as it is; the notice waits for the next run.
void send_command_notices(host_context& h, const QString& probe)
{
    // Settings that cannot be loaded mean no notices and no message; the run is stored by then.
    const auto ini = settings_file::load(text_of(h.inifile));
    if (!ini)
        return;
    const notify_settings channels = notify_settings_from(ini.value());
    // The process id keeps apart the claims of two processes that run under the same probe, as in
    // "office:4711" and "office:4712".
    const QString claim = gbk::left(u"%1:%2"_s.arg(probe).arg(QCoreApplication::applicationPid()), 64);
    const result<notices_sent> sent = send_due_notices(h.sqlca, channels, claim, say_on_stderr);
    if (!sent)
        say_on_stderr(u"vorden: 通知没能发出：%1"_s.arg(sent.error()));
}

} // namespace

long retrieve_command_sites(host_context& h, const QString& site, grid& g, const say_text& say)
{
    h.host().f_main_getdatabase(h.inifile, system_database_section_ping);
    if (h.sqlca.connect() != 0) {
        say(u"没能与数据库联接上："_s + h.sqlca.sqlerrtext);
        return -1;
    }
    const result<long> n = retrieve_run_sites(g, h.sqlca, site, text_of(h.dg_right2));
    if (!n)
        say(u"网点读不出来："_s + n.error());
    (void)h.sqlca.disconnect(); // a read: nothing to commit
    // A count of 0 is a successful read that found no site; only -1 stands for a failure.
    return n ? *n : -1;
}

// Works in two passes, because behind_parent_marks needs the full list of sites with their
// statuses before any row can get its mark. Grid rows count from 1 and the vectors from 0, so grid
// row 1 goes with grades[0]. The shorter of grid and grades sets the length: 3 grid rows with 2
// grades give 2 history rows. A site without round trips gets an empty list and no jitter.
std::vector<history_row> history_rows_of(const grid& g,
                                         const std::vector<ping_grade>& grades,
                                         const std::vector<std::vector<std::optional<long long>>>& round_trips)
{
    std::vector<run_site> sites;
    for (long r = 1; r <= g.row_count() && size_t(r) <= grades.size(); ++r)
        sites.push_back({ g.text(r, col::id_name), g.text(r, col::parent_name), grades[size_t(r - 1)].status });
    const std::vector<bool> behind = behind_parent_marks(sites);
    std::vector<history_row> rows;
    for (size_t i = 0; i < sites.size(); ++i) {
        const long r = long(i + 1);
        rows.push_back({ g.text(r, col::id_name),
                         g.text(r, col::id),
                         i < round_trips.size() ? round_trips[i] : std::vector<std::optional<long long>>{},
                         grades[i],
                         behind[i],
                         {},
                         false,
                         i < round_trips.size() ? jitter_of(round_trips[i]) : std::nullopt });
    }
    return rows;
}

// Takes the rows by value, since it writes the probe into each of them. Settings that cannot be
// read do not stop the storing: the event rules then fall back to their defaults.
status store_command_history(host_context& h,
                             std::vector<history_row> rows,
                             const say_text& say,
                             std::vector<bool>* marks)
{
    const result<network_settings> settings = read_network_settings(text_of(h.inifile));
    const retention kept = history_retention(settings);
    for (history_row& r : rows)
        r.probe = history_probe(settings);
    if (!kept.problem.isEmpty())
        say(kept.problem);
    h.host().f_main_getdatabase(h.inifile, system_database_section_ping);
    if (h.sqlca.connect() != 0) {
        const QString why = u"没能与数据库联接上，测试结果没有记入历史："_s + h.sqlca.sqlerrtext;
        say(why);
        return fail(why);
    }
    const status stored = store_history(h.sqlca, rows, kept.days, marks, settings ? settings->events : event_rules{});
    // Only rows that went in can make notices due. With no rows the probe's name comes straight
    // from the settings.
    if (stored)
        send_command_notices(h, rows.empty() ? history_probe(settings) : rows.front().probe);
    (void)h.sqlca.disconnect();
    if (stored)
        return stored;
    const QString why = u"测试结果没能记入历史："_s + stored.error();
    say(why);
    return fail(why);
}

} // namespace zr
