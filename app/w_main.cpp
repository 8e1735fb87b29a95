#include "app/w_main.h"

#include "app/app_context.h"

#include <QMdiArea>
#include <QMenuBar>

using namespace Qt::StringLiterals;

namespace zr {

w_main::w_main(app_context& app)
  : app_(app)
  , area_(new QMdiArea)
{
    setWindowTitle(u"VORDEN决策支持系统"_s);
    setWindowIcon(QIcon(u":/zr/tutorial.ico"_s));
    // Every sheet keeps its own state: opening or activating a sheet neither maximises nor restores the others.
    area_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    // Sheets that do not fit (tiling sheets of a fixed size, a sheet moved aside) are reached by scrolling.
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(area_);
    QMenu* windows = menuBar()->addMenu(u"系统(&S)"_s);
    windows->setObjectName(u"menu_system"_s);
    for (const QString& class_name : app_.features.windows.class_names()) {
        const QString text = app_.features.windows.menu_text(class_name);
        if (text.isEmpty())
            continue; // the host's own sheets are opened by the library, not from the menu
        QAction* open = windows->addAction(text, this, [this, class_name] { app_.windows->open(class_name); });
        open->setObjectName(class_name);
    }
    windows->addSeparator();
    windows->addAction(u"退出(&X)"_s, this, &QWidget::close);
    QMenu* sheets = menuBar()->addMenu(u"窗口(&W)"_s);
    sheets->setObjectName(u"menu_window"_s);
    sheets->addAction(u"层叠(&C)"_s, area_, &QMdiArea::cascadeSubWindows)->setObjectName(u"cascade"_s);
    sheets->addAction(u"平铺(&T)"_s, area_, &QMdiArea::tileSubWindows)->setObjectName(u"tile"_s);
    resize(1280, 800);
}

void w_main::set_area_size(const QSize& size)
{
    if (!isVisible())
        show();
    resize(this->size() + size - area_->viewport()->size());
}

} // namespace zr
