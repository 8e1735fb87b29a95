#include "host/window_registry.h"
#include "platform/library_window.h"

#if __has_include("catalogue/w_vorden_tool.h")
#include "catalogue/w_vorden_tool.h"
#define ZR_HAVE_W_VORDEN_TOOL 1
#endif

namespace zr {

// Adds this feature's windows to the registry the host opens windows from.
void register_catalogue_windows(window_registry& registry)
{
#ifdef ZR_HAVE_W_VORDEN_TOOL
    registry.add(QStringLiteral("w_vorden_tool"), QString::fromUtf8("决策查询管理工具"),
                 [] { return std::make_unique<w_vorden_tool>(); });
#endif
    (void)registry;
}

} // namespace zr
