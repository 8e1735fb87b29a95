#pragma once

#include "app/app_window_manager.h"
#include "app/host_ui.h"
#include "app/stand_in_host.h"
#include "host/feature_registry.h"
#include "host/host_context.h"

#include <memory>

namespace zr {

class settings_file;

// Everything the host application wires together: the features' registries (windows, scenario verbs, commands), the
// host values and components, and the window manager.
struct app_context
{
    feature_registry features;
    host_context values;
    std::unique_ptr<host_ui> ui;
    std::unique_ptr<stand_in_host> components;
    std::unique_ptr<app_window_manager> windows;

    explicit app_context(std::unique_ptr<host_ui> host_ui);
    ~app_context();
};

// Makes what the library's features bring and the host's own sheets known.
void register_all(feature_registry& features);

// The signed-in user's values from the settings file's [User] section; a missing key leaves the value null.
void load_user_values(host_context& h, const settings_file& s);

} // namespace zr
