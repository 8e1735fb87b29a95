#include "host/window_registry.h"
#include "platform/library_window.h"

#include "navigator/w_main_tool.h"

namespace zr {

// Adds this feature's windows to the registry the host opens windows from.
void register_navigator_windows(window_registry& registry)
{
    registry.add(QStringLiteral("w_main_tool"), QString::fromUtf8("决策支持系统管理"), [](host_context& h) {
        return std::make_unique<w_main_tool>(h);
    });
}

} // namespace zr
