#pragma once

#include "platform/core/transaction.h"

#include <QString>

#include <optional>

namespace zr {

class host_components;
class window_manager;

// A host text value: null is distinct from empty.
using host_text = std::optional<QString>;

// The host's global values and components, as the library reads (and in two cases writes) them.
struct host_context
{
    transaction sqlca;

    host_text inifile;
    host_text cadre_code;
    host_text cadre_inspector;
    host_text system_name; // written by the catalogue window and the navigator
    host_text dg_right1;
    host_text dg_right2;
    host_text dg_right_00;
    host_text dg_maininformation; // written by the navigator
    host_text typeid_;            // `typeid` (a C++ keyword)
    host_text dirname;

    host_components* components = nullptr;
    window_manager* windows = nullptr;

    host_components& host() const { return *components; }
};

// The value, or empty text when null.
inline QString text_of(const host_text& v)
{
    return v.value_or(QString());
}

} // namespace zr
