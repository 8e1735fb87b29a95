#include "platform/ui/control_base.h"

#include "platform/ui/library_window.h"
#include "platform/ui/units.h"

using namespace Qt::StringLiterals;

namespace zr {

control::control(library_window& owner, QString name, QWidget* widget)
  : owner_(owner)
  , name_(std::move(name))
  , widget_(widget)
{
    if (widget_) {
        widget_->setParent(owner.workspace());
        widget_->setObjectName(name_);
        // setParent() hides a widget, so it has to be shown again here.
        widget_->show();
    }
}

control::~control() = default;

void control::place()
{
    if (!widget_)
        return;
    // The far edges are rounded as positions, not as sizes, so that controls that meet in units meet in pixels
    // rather than overlap by a rounding.
    const int left = units::to_px_x(x_);
    const int top = units::to_px_y(y_);
    widget_->setGeometry(
      left, top, units::to_px_x(x_ + width_) - left, shown_height(units::to_px_y(y_ + height_) - top));
}

void control::set_x(int x)
{
    x_ = x;
    place();
}

void control::set_y(int y)
{
    y_ = y;
    place();
}

void control::set_width(int w)
{
    width_ = w;
    place();
}

void control::set_height(int h)
{
    height_ = h;
    place();
}

void control::move(int x, int y)
{
    x_ = x;
    y_ = y;
    place();
}

void control::resize(int w, int h)
{
    width_ = w;
    height_ = h;
    place();
}

void control::set_visible(bool v)
{
    visible_ = v;
    if (widget_)
        widget_->setVisible(v);
}

QJsonObject control::dump() const
{
    return QJsonObject{ { u"kind"_s, kind() } };
}

} // namespace zr
