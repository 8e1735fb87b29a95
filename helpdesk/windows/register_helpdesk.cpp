/*
 * Enters the help desk's five windows in the host's window registry, each with its name and title,
 * and adds the sessions command to the host's commands.
 */
#include "helpdesk/windows/register_helpdesk.h"

#include "host/feature_registry.h"
#include "platform/ui/library_window.h"

#include "helpdesk/windows/w_help_about.h"
#include "helpdesk/windows/w_help_run.h"
#include "helpdesk/windows/w_help_type.h"
#include "helpdesk/windows/w_help_version.h"
#include "helpdesk/windows/w_help_version_new.h"

using namespace Qt::StringLiterals;

namespace zr {

void register_helpdesk(feature_registry& features)
{
    // Taken by reference, so that the entries land in the registry features holds and not in a
    // copy.
    window_registry& windows = features.windows;
    windows.add<w_help_type>(u"w_help_type"_s, u"vorden需求问答"_s);
    windows.add<w_help_version>(u"w_help_version"_s, u"版本信息"_s);
    windows.add<w_help_run>(u"w_help_run"_s, u"查询进程监视"_s);
    windows.add<w_help_version_new>(u"w_help_version_new"_s, u"系统简介"_s);
    windows.add<w_help_about>(u"w_help_about"_s, u"系统版本"_s);
    features.commands.add(sessions_command());
}

} // namespace zr
