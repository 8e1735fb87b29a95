#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace zr {

class library_window;
class popup_menu;

// Message boxes: a title and a text. The GUI shows a box; the scenario driver records it.
class message_service
{
public:
    virtual ~message_service() = default;
    virtual void show(const QString& title, const QString& text) = 0;
    // A question with the buttons 确定 and 取消, 取消 the default (and the answer of Escape): whether 确定 was chosen.
    virtual bool confirm(const QString& title, const QString& text) = 0;
    // The outcome of a command that went through, in a line that asks for no answer: the GUI's status bar, the
    // scenario driver's record. A host without such a line drops it.
    virtual void status(const QString& /*text*/) {}
};

// Pops up a menu at x, y (layout units of the owner window). The chosen item's handler runs before popup returns;
// dismissing the menu runs nothing.
class popup_service
{
public:
    virtual ~popup_service() = default;
    virtual void popup(library_window& owner, popup_menu& menu, int x, int y) = 0;
};

// Window timers on the user-interface thread.
class timer_service
{
public:
    virtual ~timer_service() = default;
    // (Re)starts the timer of owner with the interval; tick runs on every expiry.
    virtual void start(QObject* owner, int interval_ms, std::function<void()> tick) = 0;
    virtual void stop(QObject* owner) = 0;
    virtual bool running(QObject* owner) const = 0;
};

message_service& app_messages();
popup_service& app_popups();
timer_service& app_timers();
void set_app_messages(message_service* s);
void set_app_popups(popup_service* s);
void set_app_timers(timer_service* s);

} // namespace zr
