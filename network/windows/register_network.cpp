#include "network/windows/register_network.h"

#include "host/feature_registry.h"
#include "platform/ui/library_window.h"

#include "network/windows/w_help_meshwork.h"
#include "network/windows/w_help_meshwork_history.h"
#include "network/windows/w_help_meshwork_maintenance.h"
#include "network/windows/w_help_meshwork_problems.h"

using namespace Qt::StringLiterals;

namespace zr {

void register_network(feature_registry& features)
{
    window_registry& windows = features.windows;
    windows.add<w_help_meshwork>(u"w_help_meshwork"_s, u"网络管理系统"_s);
    // Opened from the monitor for a site of its run, or from the frame's menu, where it lists every site to choose
    // from.
    windows.add<w_help_meshwork_history>(u"w_help_meshwork_history"_s, u"网络测试历史"_s);
    windows.add<w_help_meshwork_maintenance_list>(u"w_help_meshwork_maintenance_list"_s, u"维护时段"_s);
    windows.add<w_help_meshwork_problems>(u"w_help_meshwork_problems"_s, u"当前故障"_s);
    features.commands.add(ping_command());
    features.commands.add(monitor_command());
    features.commands.add(availability_command());
    features.commands.add(maintenance_command());
    features.commands.add(events_command());
    features.commands.add(ack_command());
    features.commands.add(problems_command());
    features.upgrades.add(history_rollup_upgrade());
}

} // namespace zr
