#include "app/sheet.h"

#include "platform/ui/library_window.h"
#include "platform/ui/units.h"

#include <QEvent>

namespace zr {

namespace {

QRect to_px(const QRect& units)
{
    return QRect(units::to_px_x(units.x()),
                 units::to_px_y(units.y()),
                 units::to_px_x(units.width()),
                 units::to_px_y(units.height()));
}

Qt::WindowFlags flags_of(const library_window::frame_style& f)
{
    Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (f.control_menu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (f.minimize)
        flags |= Qt::WindowMinimizeButtonHint;
    if (f.maximize)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

} // namespace

sheet::sheet(library_window* window)
  : window_(window)
  , design_px_(to_px(window->design_geometry()))
  , resizable_(window->frame().resizable)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWidget(window);
    setWindowFlags(flags_of(window->frame()));
    setWindowTitle(window->title());
    if (!window->icon_name().isEmpty())
        setWindowIcon(window->windowIcon());
    connect(window, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    normal_ = design_px_;
}

void sheet::place_at_normal_geometry()
{
    // A sheet with a sizing border opens no larger than the frame's area, so that its title bar's boxes stay in
    // sight; one of a fixed size keeps it, and the area's scroll bars reach the rest.
    if (resizable_ && parentWidget())
        design_px_.setSize(design_px_.size().boundedTo(parentWidget()->size()).expandedTo(minimumSizeHint()));
    setGeometry(design_px_);
    hold_fixed_size(true);
    normal_ = geometry();
}

QSize sheet::sizeHint() const
{
    return design_px_.size();
}

QSize sheet::minimumSizeHint() const
{
    // Minimised, a sheet is its title strip.
    if (isMinimized() || isShaded())
        return QMdiSubWindow::minimumSizeHint();
    // Small enough for tiling many sheets, never the bare strip of a window without a layout.
    return QMdiSubWindow::minimumSizeHint().expandedTo(QSize(160, 100)).boundedTo(design_px_.size());
}

QRect sheet::normal_geometry() const
{
    return in_normal_state() ? geometry() : normal_;
}

bool sheet::in_normal_state() const
{
    return !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) && !isShaded();
}

void sheet::remember_normal_geometry()
{
    if (in_normal_state() && isVisible())
        normal_ = geometry();
}

void sheet::hold_fixed_size(bool on)
{
    // A sheet without a sizing border keeps its normal size; minimised it shrinks to its title bar all the same.
    if (resizable_)
        return;
    if (on) {
        setFixedSize(design_px_.size());
    } else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void sheet::moveEvent(QMoveEvent* event)
{
    QMdiSubWindow::moveEvent(event);
    remember_normal_geometry();
}

void sheet::resizeEvent(QResizeEvent* event)
{
    QMdiSubWindow::resizeEvent(event);
    remember_normal_geometry();
}

void sheet::showEvent(QShowEvent* event)
{
    QMdiSubWindow::showEvent(event);
    // The design size is the starting point: shown in its normal state for the first time, with the window laid out
    // inside it, the sheet grows by as much as its frame cuts off of the window's controls.
    if (held_controls_ || !in_normal_state())
        return;
    held_controls_ = true;
    const QSize cut = (window_->controls_extent() - window_->size()).expandedTo(QSize(0, 0));
    if (cut.isNull())
        return;
    hold_fixed_size(false);
    design_px_.setSize(design_px_.size() + cut);
    resize(design_px_.size());
    hold_fixed_size(true);
    normal_ = geometry();
}

void sheet::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange)
        hold_fixed_size(in_normal_state());
    QMdiSubWindow::changeEvent(event);
}

} // namespace zr
