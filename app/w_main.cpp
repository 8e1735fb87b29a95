#include "app/w_main.h"

#include "app/app_context.h"

#include <QMdiArea>
#include <QMenuBar>

namespace zr {

w_main::w_main(app_context& app)
  : app_(app)
  , area_(new QMdiArea)
{
    setWindowTitle(QString::fromUtf8("VORDEN决策支持系统"));
    setCentralWidget(area_);
    QMenu* windows = menuBar()->addMenu(QString::fromUtf8("系统(&S)"));
    for (const QString& class_name : app_.registry.class_names()) {
        const QString text = app_.registry.menu_text(class_name);
        if (text.isEmpty())
            continue; // the host's own sheets are opened by the library, not from the menu
        windows->addAction(text, this, [this, class_name] { app_.windows->open(class_name); });
    }
    windows->addSeparator();
    windows->addAction(QString::fromUtf8("退出(&X)"), this, &QWidget::close);
    QMenu* sheets = menuBar()->addMenu(QString::fromUtf8("窗口(&W)"));
    sheets->addAction(QString::fromUtf8("层叠(&C)"), area_, &QMdiArea::cascadeSubWindows);
    sheets->addAction(QString::fromUtf8("平铺(&T)"), area_, &QMdiArea::tileSubWindows);
    resize(1280, 800);
}

} // namespace zr
