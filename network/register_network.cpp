#include "host/window_registry.h"
#include "platform/library_window.h"

#include "network/w_help_meshwork.h"

namespace zr {

// Adds this feature's windows to the registry the host opens windows from.
void register_network_windows(window_registry& registry)
{
    registry.add(QStringLiteral("w_help_meshwork"), QString::fromUtf8("网络管理系统"), [](host_context& h) {
        return std::make_unique<w_help_meshwork>(h);
    });
}

} // namespace zr
