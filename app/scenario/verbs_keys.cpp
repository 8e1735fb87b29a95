// Scenario verbs of the introduction and about windows: keyboard input that honours display-only controls.
#include "app/scenario/scenario_driver.h"
#include "platform/ui/control_base.h"

#include <QCoreApplication>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

// Sends each character as a key press to the control's widget, as a person at the keyboard would type it: unlike
// `type`, a display-only control refuses it.
void send_keys(QWidget* target, const QString& text)
{
    for (const QChar ch : text) {
        // A line break is the Enter key, which a single-line edit takes as "done".
        const bool enter = ch == u'\r' || ch == u'\n';
        const int key = enter ? Qt::Key_Return : Qt::Key_unknown;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(target, &release);
    }
}

} // namespace

// keys CLASS CONTROL TEXT
void add_keys_verbs(driver_verbs& verbs)
{
    verbs.add(u"keys"_s, 3, [](scenario_driver& d, const QStringList& a) {
        control& c = d.control_of(a.at(0), a.at(1));
        if (!c.widget())
            d.fail(u"control %1 of %2 takes no keys"_s.arg(a.at(1), a.at(0)));
        send_keys(c.widget(), a.at(2));
        d.pump();
    });
}

} // namespace zr
