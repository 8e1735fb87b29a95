/*
 * Maps class names to menu texts and factories, so a window can be made from its name alone.
 */
#include "host/window_registry.h"

#include "platform/ui/library_window.h"

namespace zr {

void window_registry::add(const QString& class_name, const QString& menu_text, factory make)
{
    // Assignment replaces an earlier entry of the same name, so the last registration wins.
    entries_[class_name] = entry{ menu_text, std::move(make) };
}

std::unique_ptr<library_window> window_registry::make(const QString& class_name, host_context& context) const
{
    const auto it = entries_.find(class_name);
    return it == entries_.end() ? nullptr : it->second.make(context);
}

bool window_registry::has(const QString& class_name) const
{
    return entries_.count(class_name) != 0;
}

// Sorted by name, not in order of registration.
QStringList window_registry::class_names() const
{
    QStringList out;
    for (const auto& [name, e] : entries_)
        out << name;
    return out;
}

// Empty for an unknown class; has() tells that apart from an empty menu text.
QString window_registry::menu_text(const QString& class_name) const
{
    const auto it = entries_.find(class_name);
    return it == entries_.end() ? QString() : it->second.menu_text;
}

} // namespace zr
