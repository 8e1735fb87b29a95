/*
 * Enters the navigator's window class in the host's window registry under the name w_main_tool,
 * together with its title.
 */
#include "navigator/windows/register_navigator.h"

#include "host/feature_registry.h"
#include "platform/ui/library_window.h"

#include "navigator/windows/w_main_tool.h"

using namespace Qt::StringLiterals;

namespace zr {

void register_navigator(feature_registry& features)
{
    window_registry& windows = features.windows;
    windows.add<w_main_tool>(u"w_main_tool"_s, u"决策支持系统管理"_s);
}

} // namespace zr
