#include "app/response_dialog.h"

#include "platform/ui/library_window.h"
#include "platform/ui/units.h"

#include <QVBoxLayout>

namespace zr {

response_dialog::response_dialog(library_window& window, QWidget* frame)
  : QDialog(frame)
{
    const library_window::frame_style& f = window.frame();
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (f.control_menu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    setWindowTitle(window.title());
    setWindowIcon(window.windowIcon());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    window.setParent(this);
    layout->addWidget(&window);
    // The desktop draws a top-level window's frame around it: the window's size is given to what lies inside.
    const QRect design = window.design_geometry();
    const QSize size =
      QSize(units::to_px_x(design.width()), units::to_px_y(design.height())).expandedTo(window.controls_extent());
    if (f.resizable)
        resize(size);
    else
        setFixedSize(size);
}

} // namespace zr
