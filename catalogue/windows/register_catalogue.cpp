/*
 * Registers the catalogue's two windows and its log command with the host.
 */
#include "catalogue/windows/register_catalogue.h"

#include "host/feature_registry.h"
#include "platform/ui/library_window.h"

#include "catalogue/windows/w_vorden_tool.h"
#include "catalogue/windows/w_vorden_tool_trash.h"

using namespace Qt::StringLiterals;

namespace zr {

void register_catalogue(feature_registry& features)
{
    window_registry& windows = features.windows;
    // These class names must stay equal to the ones refresh_open_catalogue and refresh_open_bin
    // search for.
    windows.add<w_vorden_tool>(u"w_vorden_tool"_s, u"决策查询管理工具"_s);
    windows.add<w_vorden_tool_trash>(u"w_vorden_tool_trash"_s, u"回收站"_s);
    features.commands.add(log_command());
}

} // namespace zr
