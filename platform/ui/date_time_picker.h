#pragma once

#include <QDate>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>

class QAction;
class QCalendarWidget;
class QFrame;
class QLineEdit;
class QTimeEdit;

namespace zr {

// A calendar that pops up from a button at the end of a text field holding a date-time written in format (Qt's
// notation, "yyyy-MM-dd HH:mm" say). A day chosen (clicked, or Enter) is written into the field in that same format,
// with the time of day set beside the calendar when the format has one; Esc leaves the field as it was. Typing into
// the field works as before, and the window reads the field's text as before.
class date_time_picker final : public QObject
{
    Q_OBJECT

public:
    date_time_picker(QLineEdit* edit, QString format);

    QAction* button() const { return button_; }
    QFrame* popup() const { return popup_; }
    QCalendarWidget* calendar() const { return calendar_; }
    // Null when the format has no time of day.
    QTimeEdit* time() const { return time_; }

    // Pops the calendar up under the field (above it, or moved left, where the screen ends there), on the date-time
    // the field holds, or on now when it holds none.
    void open();
    void choose(QDate day);

private:
    // Where the pop-up of this size goes: wholly on the field's screen, beside the field.
    QPoint place_on_screen(const QSize& size) const;

    QLineEdit* edit_;
    QString format_;
    QAction* button_;
    QFrame* popup_;
    QCalendarWidget* calendar_;
    QTimeEdit* time_ = nullptr;
};

} // namespace zr
