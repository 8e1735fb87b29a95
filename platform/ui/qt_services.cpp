/*
 * Implements the message, popup and timer services with Qt, and holds the pointers that decide
 * which implementation the app_ functions return. Boxes and menus run their own event loop, so
 * those calls return once the user has answered. A chosen menu action is mapped back to its item's
 * name and run through popup_menu::choose.
 */
#include "platform/ui/qt_services.h"

#include "platform/ui/library_window.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/units.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace zr {

void qt_message_service::show(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.button(QMessageBox::Ok)->setText(u"确定"_s);
    box.exec();
}

bool qt_message_service::confirm(const QString& title, const QString& text)
{
    QMessageBox box(
      QMessageBox::Question, title, text, QMessageBox::Ok | QMessageBox::Cancel, QApplication::activeWindow());
    box.button(QMessageBox::Ok)->setText(u"确定"_s);
    box.button(QMessageBox::Cancel)->setText(u"取消"_s);
    // Enter on a question that destroys something must not be the way to say yes.
    box.setDefaultButton(QMessageBox::Cancel);
    // Escape or closing the box counts as Cancel, so confirm returns false.
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

namespace {
std::function<void(const QString&)>& status_line()
{
    static std::function<void(const QString&)> line;
    return line;
}
} // namespace

void qt_message_service::status(const QString& text)
{
    // With no line set, or an empty function, the text is dropped.
    if (status_line())
        status_line()(text);
}

void set_status_line(std::function<void(const QString&)> line)
{
    status_line() = std::move(line);
}

void qt_popup_service::popup(library_window& owner, popup_menu& menu, int x, int y)
{
    QMenu qmenu(&owner);
    QHash<QAction*, QString> names;
    for (const popup_menu::item& i : menu.items) {
        if (i.separator()) {
            qmenu.addSeparator();
            continue;
        }
        QAction* a = qmenu.addAction(i.text);
        a->setEnabled(i.enabled);
        names.insert(a, i.name);
    }
    const QPoint at = owner.mapToGlobal(QPoint(units::to_px_x(x), units::to_px_y(y)));
    // exec returns null when the menu is dismissed, and nothing runs then.
    if (QAction* chosen = qmenu.exec(at))
        menu.choose(names.value(chosen));
}

void qt_timer_service::start(QObject* owner, int interval_ms, std::function<void()> tick)
{
    // One timer per owner: an earlier one is taken out before the new one is entered.
    stop(owner);
    auto* t = new QTimer(owner);
    t->setInterval(interval_ms);
    QObject::connect(t, &QTimer::timeout, owner, std::move(tick));
    timers_.insert(owner, t);
    // The timer is the context object, so replacing it drops this connection too. The entry goes
    // before the owner's address can be reused.
    QObject::connect(owner, &QObject::destroyed, t, [this, owner] { timers_.remove(owner); });
    t->start();
}

void qt_timer_service::stop(QObject* owner)
{
    // A tick handler may stop its own timer; deleteLater keeps the timer object alive until its
    // signal has returned.
    if (auto t = timers_.take(owner))
        t->deleteLater();
}

bool qt_timer_service::running(QObject* owner) const
{
    const auto t = timers_.value(owner);
    return t && t->isActive();
}

namespace {
qt_message_service default_messages;
qt_popup_service default_popups;
qt_timer_service default_timers;
// Null selects the default above. The pointers own nothing, so a service must be unset here before
// it is destroyed.
message_service* messages = nullptr;
popup_service* popups = nullptr;
timer_service* timers = nullptr;
} // namespace

message_service& app_messages()
{
    return messages ? *messages : default_messages;
}
popup_service& app_popups()
{
    return popups ? *popups : default_popups;
}
timer_service& app_timers()
{
    return timers ? *timers : default_timers;
}
void set_app_messages(message_service* s)
{
    messages = s;
}
void set_app_popups(popup_service* s)
{
    popups = s;
}
void set_app_timers(timer_service* s)
{
    timers = s;
}

} // namespace zr
