/*
 * Builds the application's object graph and takes it down again. The constructor registers the
 * features, creates the component host and the window manager over them, and puts plain pointers
 * to both into the host values, which do not own them. User values come in separately, read from a
 * settings file into a host_context.
 */
#include "app/app_context.h"

#include "app/w_sql_type.h"
#include "library/zura_riri.h"
#include "platform/core/settings_file.h"
#include "platform/core/settings_keys.h"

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
    // The loop runs over a copied list, because close() erases the window from the manager's own.
    for (library_window* w : windows->open_windows())
        windows->close(w);
}

void load_user_values(host_context& h, const settings_file& s)
{
    using name = setting_name;
    auto read = [&](name n, host_text& target) {
        if (const std::optional<QString> v = find_setting(s, n))
            target = *v;
    };
    read(name::user_code, h.cadre_code);
    read(name::user_inspector, h.cadre_inspector);
    read(name::user_rights, h.dg_right1);
    read(name::user_site_pattern, h.dg_right2);
    read(name::user_version_right, h.dg_right_00);
    read(name::user_type_id, h.typeid_);
    // A settings file /a/b/x.ini and a fallback of data give /a/b/data.
    const QString beside = QFileInfo(s.path()).absoluteDir().filePath(settings_entry(name::user_data_dir).fallback);
    h.dirname = find_setting(s, name::user_data_dir) ? path_setting(s, name::user_data_dir, {}) : beside;
    QDir().mkpath(*h.dirname);
}

} // namespace zr
