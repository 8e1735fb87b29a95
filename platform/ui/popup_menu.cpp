/*
 * Looks menu items up by name to change, query or run them, and leaves the display to the
 * installed popup service.
 */
#include "platform/ui/popup_menu.h"

#include "platform/ui/services.h"

namespace zr {

popup_menu::item* popup_menu::find(const QString& name)
{
    for (item& i : items)
        if (i.name == name)
            return &i;
    return nullptr;
}

void popup_menu::set_enabled(const QString& name, bool enabled)
{
    if (item* i = find(name))
        i->enabled = enabled;
}

bool popup_menu::is_enabled(const QString& name) const
{
    for (const item& i : items)
        if (i.name == name)
            return i.enabled;
    return false;
}

bool popup_menu::choose(const QString& name)
{
    item* i = find(name);
    // An item without a handler counts as not chosen; calling an empty std::function would throw.
    if (!i || !i->enabled || i->separator() || !i->on_clicked)
        return false;
    i->on_clicked();
    return true;
}

void popup_menu::popup(library_window& owner, int x, int y)
{
    app_popups().popup(owner, *this, x, y);
}

} // namespace zr
