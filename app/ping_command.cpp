/*
 * Prints a fixed message to standard error and returns exit code 1.
 */
#include "app/commands.h"

#include <cstdio>

namespace zr {

int run_ping_command(app_context& app, const QString& site, bool json)
{
    (void)app;
    (void)site;
    (void)json;
    std::fprintf(stderr, "the ping run is not available yet\n");
    return 1;
}

} // namespace zr
