#include "host/window_registry.h"
#include "platform/ui/library_window.h"

#include "network/windows/w_help_meshwork.h"
#include "network/windows/w_help_meshwork_history.h"

using namespace Qt::StringLiterals;

namespace zr {

// Adds this feature's windows to the registry the host opens windows from.
void register_network_windows(window_registry& registry)
{
    registry.add(
      u"w_help_meshwork"_s, u"网络管理系统"_s, [](host_context& h) { return std::make_unique<w_help_meshwork>(h); });
    // Opened from the monitor for a site of its run, or from the frame's menu, where it lists every site to choose from.
    registry.add(u"w_help_meshwork_history"_s, u"网络测试历史"_s, [](host_context& h) {
        return std::make_unique<w_help_meshwork_history>(h);
    });
}

} // namespace zr
