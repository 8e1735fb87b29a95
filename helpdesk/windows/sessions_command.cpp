// `vorden sessions`: the session job from the command line; 0 when it finished, otherwise the error is printed.
#include "helpdesk/windows/register_helpdesk.h"
#include "helpdesk/windows/session_monitor.h"
#include "host/host_commands.h"

#include <cstdio>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

int run_sessions_command(host_context& h)
{
    const status done = run_session_monitor(h);
    if (done)
        return 0;
    print_command_message(done.error());
    return 1;
}

} // namespace

host_command sessions_command()
{
    host_command c;
    c.name = u"sessions"_s;
    c.usage = u"vorden sessions"_s;
    c.run = [](host_context& h, const QStringList&, const QStringList&) { return run_sessions_command(h); };
    c.summary = u"运行一次会话任务：标出每个用户在等待还是在查询，刷新正在查询的会话表"_s;
    return c;
}

} // namespace zr
