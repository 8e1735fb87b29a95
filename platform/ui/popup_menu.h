#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace zr {

class library_window;

// A popup menu: one top item whose children pop up. An item whose text is "-" is a separator; the letter after
// "&" is the accelerator. A disabled item cannot be chosen.
class popup_menu
{
public:
    struct item
    {
        QString name;
        QString text;
        bool enabled = true;
        std::function<void()> on_clicked;
        bool separator() const { return text == u"-"; }
    };

    virtual ~popup_menu() = default;

    QString top_name;
    QString top_text;
    std::vector<item> items;

    item* find(const QString& name);
    void set_enabled(const QString& name, bool enabled);
    bool is_enabled(const QString& name) const;
    // Runs the item's handler when it exists, is enabled and is not a separator; false otherwise.
    bool choose(const QString& name);
    // Pops the children of the top item up at x, y (layout units of owner); returns after the chosen handler ran.
    void popup(library_window& owner, int x, int y);
};

} // namespace zr
