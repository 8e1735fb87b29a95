#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

namespace zr {

class library_window;
struct host_context;

// The library's windows by class name; the host opens them from here, handing each the host context it works for.
class window_registry
{
public:
    using factory = std::function<std::unique_ptr<library_window>(host_context&)>;

    void add(const QString& class_name, const QString& menu_text, factory make);
    // A window that needs nothing but the host context to be made, as every window of the library.
    template<class window>
    void add(const QString& class_name, const QString& menu_text)
    {
        add(class_name, menu_text, [](host_context& h) { return std::make_unique<window>(h); });
    }
    std::unique_ptr<library_window> make(const QString& class_name, host_context& context) const;
    bool has(const QString& class_name) const;
    QStringList class_names() const;
    QString menu_text(const QString& class_name) const;

private:
    struct entry
    {
        QString menu_text;
        factory make;
    };
    std::map<QString, entry> entries_;
};

} // namespace zr
