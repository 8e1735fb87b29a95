#include "app/commands.h"

#include "helpdesk/session_monitor.h"

#include <cstdio>

namespace zr {

int run_sessions_command(app_context& app)
{
    (void)app; // the job works on the host values the context has installed
    const status done = run_session_monitor();
    if (done)
        return 0;
    std::fprintf(stderr, "%s\n", done.error().toUtf8().constData());
    return 1;
}

} // namespace zr
