#include "host/window_registry.h"
#include "platform/library_window.h"

#if __has_include("navigator/w_main_tool.h")
#include "navigator/w_main_tool.h"
#define ZR_HAVE_W_MAIN_TOOL 1
#endif

namespace zr {

// Adds this feature's windows to the registry the host opens windows from.
void register_navigator_windows(window_registry& registry)
{
#ifdef ZR_HAVE_W_MAIN_TOOL
    registry.add(QStringLiteral("w_main_tool"), QString::fromUtf8("决策支持系统管理"),
                 [] { return std::make_unique<w_main_tool>(); });
#endif
    (void)registry;
}

} // namespace zr
