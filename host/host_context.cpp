#include "host/host_context.h"

#include <cstdlib>

namespace zr {

namespace {
host_context* installed = nullptr;
}

host_context& host()
{
    if (!installed)
        std::abort(); // the host installs its context before it opens any window
    return *installed;
}

void set_host(host_context* context)
{
    installed = context;
}

} // namespace zr
