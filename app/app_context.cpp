/*
 * Wires the host together and takes it apart again. The constructor registers the windows first,
 * then builds the component host and the window manager, and last puts raw pointers to both into
 * the shared host values, while app_context keeps ownership. User values are loaded separately
 * into the same host values.
 */
#include "app/app_context.h"

#include "app/w_sql_type.h"
#include "library/zura_riri.h"
#include "platform/core/settings_file.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace zr {

void register_all(feature_registry& features)
{
    register_library(features);
    window_registry& windows = features.windows;
    windows.add(u"w_sql_type"_s, QString(), [](host_context& h) { return std::make_unique<w_sql_type>(h); });
    windows.add(u"w_sql_creat"_s, QString(), [](host_context& h) { return std::make_unique<w_sql_creat>(h); });
}

app_context::app_context(std::unique_ptr<host_ui> host_ui)
  : ui(std::move(host_ui))
{
    register_all(features);
    components = std::make_unique<stand_in_host>(*ui, values);
    windows = std::make_unique<app_window_manager>(features.windows, values);
    values.components = components.get();
    values.windows = windows.get();
}

app_context::~app_context()
{
    // The manager and host values are still alive here, before any member is destroyed.
    // open_windows() returns its own vector, so close() can shrink the manager's list during the
    // loop.
    for (library_window* w : windows->open_windows())
        windows->close(w);
}

void load_user_values(host_context& h, const settings_file& s)
{
    const QString user = u"User"_s;
    auto read = [&](const char* key, host_text& target) {
        if (s.has(user, QString::fromLatin1(key)))
            target = s.value(user, QString::fromLatin1(key));
    };
    read("Code", h.cadre_code);
    read("Inspector", h.cadre_inspector);
    read("Rights", h.dg_right1);
    read("SitePattern", h.dg_right2);
    read("VersionRight", h.dg_right_00);
    read("TypeId", h.typeid_);
    // Without DataDir the folder sits beside the settings file: /srv/a/vorden.ini gives
    // /srv/a/net.
    if (s.has(user, u"DataDir"_s))
        h.dirname = s.path_value(user, u"DataDir"_s);
    else
        h.dirname = QFileInfo(s.path()).absoluteDir().filePath(u"net"_s);
    QDir().mkpath(*h.dirname);
}

} // namespace zr
