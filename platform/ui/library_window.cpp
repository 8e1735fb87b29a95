/*
 * Implements a window that owns its controls and converts between layout units, in which callers
 * speak, and the pixels of the widget. A resize, whether it comes from the user or from
 * set_workspace_size, ends in on_resize. Closing is only requested here: close_requested goes out,
 * and the widget lets a close event through only after mark_closing was called. The timer lives in
 * the app_timers service under the window's address.
 */
#include "platform/ui/library_window.h"

#include "platform/ui/services.h"
#include "platform/ui/units.h"
#include "resources/resources.h"

#include <QCloseEvent>
#include <QCursor>

#include <cmath>

namespace zr {

library_window::library_window(QString class_name, QWidget* parent)
  : QWidget(parent)
  , class_name_(std::move(class_name))
{
    setObjectName(class_name_);
    setAutoFillBackground(true);
}

library_window::~library_window()
{
    // The tick captures this, so a timer left running would call into a destroyed window.
    app_timers().stop(this);
    // The controls go while the widgets they stand for are still there; QWidget deletes those afterwards.
    controls_.clear();
}

QSize library_window::controls_extent() const
{
    QSize extent;
    // isVisibleTo counts a control even while the window itself is still hidden. QRect::right() is
    // the last pixel inside, hence the + 1: x 10 and width 100 give 109, and 110 pixels are
    // needed. Without a visible control the result stays the invalid QSize(-1, -1).
    for (const auto& c : controls_)
        if (const QWidget* w = c->widget(); w && w->isVisibleTo(this))
            extent = extent.expandedTo(QSize(w->geometry().right() + 1, w->geometry().bottom() + 1));
    return extent;
}

void library_window::set_background(const QColor& colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
}

void library_window::set_design_geometry(int x, int y, int width, int height)
{
    design_ = QRect(x, y, width, height);
    resize(units::to_px_x(width), units::to_px_y(height));
}

void library_window::set_icon(const QString& stock_name)
{
    icon_name_ = stock_name;
    setWindowIcon(resources::picture(stock_name));
}

int library_window::workspace_width() const
{
    return units::from_px_x(width());
}

int library_window::workspace_height() const
{
    return units::from_px_y(height());
}

void library_window::set_workspace_size(int width, int height)
{
    // resize() may deliver resizeEvent before it returns. The flag holds back on_resize there, so
    // that it runs once, below, even when the size did not change and no event came.
    in_resize_ = true;
    resize(units::to_px_x(width), units::to_px_y(height));
    in_resize_ = false;
    on_resize();
}

void library_window::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!in_resize_)
        on_resize();
}

void library_window::closeEvent(QCloseEvent* event)
{
    if (!closing_) {
        // The user closed it: the host runs the close handler and forgets the window.
        event->ignore();
        emit close_requested(this);
        return;
    }
    QWidget::closeEvent(event);
}

control* library_window::find_control(const QString& name) const
{
    for (const auto& c : controls_)
        if (c->name() == name)
            return c.get();
    return nullptr;
}

std::vector<control*> library_window::controls() const
{
    std::vector<control*> out;
    for (const auto& c : controls_)
        out.push_back(c.get());
    return out;
}

void library_window::set_redraw(bool on)
{
    setUpdatesEnabled(on);
}

QPoint library_window::pointer() const
{
    // The override is already in layout units and is returned without conversion.
    if (pointer_override_)
        return *pointer_override_;
    const QPoint px = mapFromGlobal(QCursor::pos());
    return QPoint(units::from_px_x(px.x()), units::from_px_y(px.y()));
}

void library_window::timer(double seconds)
{
    if (seconds <= 0) {
        app_timers().stop(this);
        return;
    }
    // Rounded to whole milliseconds: 0.25 becomes 250 and 0.0016 becomes 2.
    app_timers().start(this, int(std::lround(seconds * 1000)), [this] { on_timer(); });
}

bool library_window::timer_running() const
{
    return app_timers().running(const_cast<library_window*>(this));
}

void library_window::close_window()
{
    emit close_requested(this);
}

void library_window::close_with_result(std::optional<QString> result)
{
    // Stored before the signal, so that a directly connected host already finds it in result().
    result_ = std::move(result);
    emit close_requested(this);
}

QJsonValue library_window::instance_var(const QString&) const
{
    return QJsonValue(QJsonValue::Undefined);
}

} // namespace zr
