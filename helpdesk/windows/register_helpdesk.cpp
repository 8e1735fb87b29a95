#include "host/window_registry.h"
#include "platform/ui/library_window.h"

#include "helpdesk/windows/w_help_about.h"
#include "helpdesk/windows/w_help_run.h"
#include "helpdesk/windows/w_help_type.h"
#include "helpdesk/windows/w_help_version.h"
#include "helpdesk/windows/w_help_version_new.h"

using namespace Qt::StringLiterals;

namespace zr {

// Adds this feature's windows to the registry the host opens windows from.
void register_helpdesk_windows(window_registry& registry)
{
    registry.add(
      u"w_help_type"_s, u"vorden需求问答"_s, [](host_context& h) { return std::make_unique<w_help_type>(h); });
    registry.add(
      u"w_help_version"_s, u"版本信息"_s, [](host_context& h) { return std::make_unique<w_help_version>(h); });
    registry.add(u"w_help_run"_s, u"查询进程监视"_s, [](host_context& h) { return std::make_unique<w_help_run>(h); });
    registry.add(
      u"w_help_version_new"_s, u"系统简介"_s, [](host_context& h) { return std::make_unique<w_help_version_new>(h); });
    registry.add(u"w_help_about"_s, u"系统版本"_s, [](host_context& h) { return std::make_unique<w_help_about>(h); });
}

} // namespace zr
