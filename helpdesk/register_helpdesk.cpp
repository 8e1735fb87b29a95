/*
 * Ties each help desk window's name and Chinese title to a small function that builds it.
 * Registering constructs no window; that happens when a function is called with the host context.
 */
#include "host/window_registry.h"
#include "platform/library_window.h"

#include "helpdesk/w_help_about.h"
#include "helpdesk/w_help_run.h"
#include "helpdesk/w_help_type.h"
#include "helpdesk/w_help_version.h"
#include "helpdesk/w_help_version_new.h"

namespace zr {

// Adds this feature's windows to the registry the host opens windows from.
void register_helpdesk_windows(window_registry& registry)
{
    // The name is a key shared with other code: the scenario verbs find w_help_type and
    // w_help_version by it, so a rename has to reach them too.
    registry.add(QStringLiteral("w_help_type"), QString::fromUtf8("vorden需求问答"), [](host_context& h) {
        return std::make_unique<w_help_type>(h);
    });
    registry.add(QStringLiteral("w_help_version"), QString::fromUtf8("版本信息"), [](host_context& h) {
        return std::make_unique<w_help_version>(h);
    });
    registry.add(QStringLiteral("w_help_run"), QString::fromUtf8("查询进程监视"), [](host_context& h) {
        return std::make_unique<w_help_run>(h);
    });
    registry.add(QStringLiteral("w_help_version_new"), QString::fromUtf8("系统简介"), [](host_context& h) {
        return std::make_unique<w_help_version_new>(h);
    });
    registry.add(QStringLiteral("w_help_about"), QString::fromUtf8("系统版本"), [](host_context& h) {
        return std::make_unique<w_help_about>(h);
    });
}

} // namespace zr
