#include "host/window_registry.h"
#include "platform/library_window.h"

#if __has_include("network/w_help_meshwork.h")
#include "network/w_help_meshwork.h"
#define ZR_HAVE_W_HELP_MESHWORK 1
#endif

namespace zr {

// Adds this feature's windows to the registry the host opens windows from.
void register_network_windows(window_registry& registry)
{
#ifdef ZR_HAVE_W_HELP_MESHWORK
    registry.add(QStringLiteral("w_help_meshwork"), QString::fromUtf8("网络管理系统"),
                 [] { return std::make_unique<w_help_meshwork>(); });
#endif
    (void)registry;
}

} // namespace zr
