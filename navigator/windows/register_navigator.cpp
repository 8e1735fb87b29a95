#include "host/window_registry.h"
#include "platform/ui/library_window.h"

#include "navigator/windows/w_main_tool.h"

using namespace Qt::StringLiterals;

namespace zr {

// Adds this feature's windows to the registry the host opens windows from.
void register_navigator_windows(window_registry& registry)
{
    registry.add(
      u"w_main_tool"_s, u"决策支持系统管理"_s, [](host_context& h) { return std::make_unique<w_main_tool>(h); });
}

} // namespace zr
