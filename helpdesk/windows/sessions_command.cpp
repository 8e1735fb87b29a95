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
    std::fprintf(stderr, "%s\n", done.error().toUtf8().constData());
    return 1;
}

} // namespace

host_command sessions_command()
{
    return host_command{ u"sessions"_s,
                         u"vorden sessions"_s,
                         0,
                         0,
                         {},
                         [](host_context& h, const QStringList&, const QStringList&) {
                             return run_sessions_command(h);
                         } };
}

} // namespace zr
