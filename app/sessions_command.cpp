#include "app/commands.h"

#include <cstdio>

namespace zr {

int run_sessions_command(app_context& app)
{
    (void)app;
    std::fprintf(stderr, "the session job is not available yet\n");
    return 1;
}

} // namespace zr
