#include "host/window_registry.h"
#include "platform/library_window.h"

#if __has_include("helpdesk/w_help_type.h")
#include "helpdesk/w_help_type.h"
#define ZR_HAVE_W_HELP_TYPE 1
#endif
#if __has_include("helpdesk/w_help_version.h")
#include "helpdesk/w_help_version.h"
#define ZR_HAVE_W_HELP_VERSION 1
#endif
#if __has_include("helpdesk/w_help_run.h")
#include "helpdesk/w_help_run.h"
#define ZR_HAVE_W_HELP_RUN 1
#endif
#if __has_include("helpdesk/w_help_version_new.h")
#include "helpdesk/w_help_version_new.h"
#define ZR_HAVE_W_HELP_VERSION_NEW 1
#endif
#if __has_include("helpdesk/w_help_about.h")
#include "helpdesk/w_help_about.h"
#define ZR_HAVE_W_HELP_ABOUT 1
#endif

namespace zr {

// Adds this feature's windows to the registry the host opens windows from.
void register_helpdesk_windows(window_registry& registry)
{
#ifdef ZR_HAVE_W_HELP_TYPE
    registry.add(QStringLiteral("w_help_type"), QString::fromUtf8("vorden需求问答"), [] { return std::make_unique<w_help_type>(); });
#endif
#ifdef ZR_HAVE_W_HELP_VERSION
    registry.add(QStringLiteral("w_help_version"), QString::fromUtf8("版本信息"), [] { return std::make_unique<w_help_version>(); });
#endif
#ifdef ZR_HAVE_W_HELP_RUN
    registry.add(QStringLiteral("w_help_run"), QString::fromUtf8("查询进程监视"), [] { return std::make_unique<w_help_run>(); });
#endif
#ifdef ZR_HAVE_W_HELP_VERSION_NEW
    registry.add(QStringLiteral("w_help_version_new"), QString::fromUtf8("系统简介"), [] { return std::make_unique<w_help_version_new>(); });
#endif
#ifdef ZR_HAVE_W_HELP_ABOUT
    registry.add(QStringLiteral("w_help_about"), QString::fromUtf8("系统版本"), [] { return std::make_unique<w_help_about>(); });
#endif
    (void)registry;
}

} // namespace zr
