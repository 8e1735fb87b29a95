#include "platform/ui/date_time_picker.h"

#include "platform/core/clock.h"

#include <QAction>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTimeEdit>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// A leaf of a wall calendar: a red band over a grid of days.
QIcon calendar_icon()
{
    QPixmap leaf(32, 32);
    leaf.fill(Qt::transparent);
    QPainter p(&leaf);
    p.setPen(QPen(QColor(80, 80, 80), 2));
    p.setBrush(Qt::white);
    p.drawRect(3, 5, 26, 24);
    p.fillRect(4, 6, 25, 6, QColor(192, 48, 48));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(80, 80, 80));
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            p.drawRect(7 + column * 6, 15 + row * 5, 3, 3);
    return QIcon(leaf);
}

// The time-of-day part of a date-time format: from its first hour on.
QString time_format(const QString& format)
{
    const qsizetype hour = format.indexOf(u'H');
    return hour < 0 ? QString() : format.mid(hour);
}

} // namespace

date_time_picker::date_time_picker(QLineEdit* edit, QString format)
  : QObject(edit)
  , edit_(edit)
  , format_(std::move(format))
  , button_(edit->addAction(calendar_icon(), QLineEdit::TrailingPosition))
  , popup_(new QFrame(edit, Qt::Popup | Qt::FramelessWindowHint))
  , calendar_(new QCalendarWidget(popup_))
{
    button_->setToolTip(u"选择日期"_s);
    popup_->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* layout = new QVBoxLayout(popup_);
    layout->setContentsMargins(4, 4, 4, 4);
    calendar_->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    calendar_->setFirstDayOfWeek(Qt::Monday);
    calendar_->setGridVisible(true);
    layout->addWidget(calendar_);
    if (const QString hours = time_format(format_); !hours.isEmpty()) {
        auto* line = new QHBoxLayout;
        line->addWidget(new QLabel(u"时间"_s, popup_));
        time_ = new QTimeEdit(popup_);
        time_->setDisplayFormat(hours);
        line->addWidget(time_, 1);
        layout->addLayout(line);
        // Enter in the time of day takes the day shown.
        connect(time_, &QAbstractSpinBox::editingFinished, this, [this] {
            if (popup_->isVisible() && time_->hasFocus())
                choose(calendar_->selectedDate());
        });
    }
    connect(button_, &QAction::triggered, this, &date_time_picker::open);
    connect(calendar_, &QCalendarWidget::clicked, this, &date_time_picker::choose);
    connect(calendar_, &QCalendarWidget::activated, this, &date_time_picker::choose);
}

void date_time_picker::open()
{
    QDateTime at = QDateTime::fromString(edit_->text().trimmed(), format_);
    if (!at.isValid())
        at = app_clock().now();
    calendar_->setSelectedDate(at.date());
    if (time_)
        time_->setTime(at.time());
    popup_->adjustSize();
    popup_->move(place_on_screen(popup_->size()));
    popup_->show();
    calendar_->setFocus();
}

QPoint date_time_picker::place_on_screen(const QSize& size) const
{
    // Under the field; above it where the screen has no room below; moved left where it would run past the right
    // edge, so that a field near a corner of the screen still shows the whole calendar.
    const QPoint below = edit_->mapToGlobal(QPoint(0, edit_->height()));
    const QScreen* screen = QGuiApplication::screenAt(below);
    if (!screen)
        screen = edit_->screen();
    if (!screen)
        return below;
    const QRect room = screen->availableGeometry();
    const int x = std::max(room.left(), std::min(below.x(), room.x() + room.width() - size.width()));
    const int bottom = room.y() + room.height() - size.height(); // the lowest top that keeps it on the screen
    int y = below.y();
    if (y > bottom) {
        const int above = edit_->mapToGlobal(QPoint(0, 0)).y() - size.height();
        y = above >= room.top() ? std::min(above, bottom) : bottom;
    }
    return { x, std::max(room.top(), y) };
}

void date_time_picker::choose(QDate day)
{
    if (!day.isValid())
        return;
    const QTime hour = time_ ? time_->time() : QTime(0, 0);
    edit_->setText(QDateTime(day, hour).toString(format_));
    popup_->hide();
    edit_->setFocus();
}

} // namespace zr
