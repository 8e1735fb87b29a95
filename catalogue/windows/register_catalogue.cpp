#include "host/window_registry.h"
#include "platform/ui/library_window.h"

#include "catalogue/windows/w_vorden_tool.h"
#include "catalogue/windows/w_vorden_tool_trash.h"

using namespace Qt::StringLiterals;

namespace zr {

// Adds this feature's windows to the registry the host opens windows from.
void register_catalogue_windows(window_registry& registry)
{
    registry.add(
      u"w_vorden_tool"_s, u"决策查询管理工具"_s, [](host_context& h) { return std::make_unique<w_vorden_tool>(h); });
    registry.add(
      u"w_vorden_tool_trash"_s, u"回收站"_s, [](host_context& h) { return std::make_unique<w_vorden_tool_trash>(h); });
}

} // namespace zr
