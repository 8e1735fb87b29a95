#pragma once

#include "host/host_components.h"

#include <optional>

namespace zr {

// What differs between the GUI host and the scenario driver among the host's components: the wait window and
// the two host dialogs.
class host_ui
{
public:
    virtual ~host_ui() = default;
    virtual wait_window& wait() = 0;
    virtual std::optional<QString> read_information(const QString& prompt, const QString& initial) = 0;
    virtual std::optional<QString> right(const QString& rights) = 0;
    virtual bool gui() const = 0;
};

} // namespace zr
