#include "app/w_main.h"

#include "app/app_context.h"
#include "platform/core/connection_settings.h"
#include "platform/core/settings_file.h"
#include "platform/core/settings_keys.h"
#include "platform/ui/look.h"
#include "platform/ui/qt_services.h"

#include <QActionGroup>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// The system database as "name (dialect)": a SQLite file by its file name, a server's by its database name.
QString database_label(const host_text& settings_path)
{
    const auto s = settings_file::load(text_of(settings_path));
    if (!s)
        return u"未配置"_s;
    const connection_params p = connection_params_from(s.value(), system_database_section);
    const QString name = p.sql_dialect == dialect::sqlite ? QFileInfo(p.database).fileName() : p.database;
    return u"%1 (%2)"_s.arg(name.isEmpty() ? u"未配置"_s : name, dialect_name(p.sql_dialect));
}

} // namespace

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
    // The area's own grey, or its counterpart on the dark face.
    area_->setBackground(look::shown(QColor(Qt::gray)));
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
    make_window_menu();
    make_status_bar();
    resize(1280, 800);
}

w_main::~w_main()
{
    set_status_line({});
}

void w_main::make_window_menu()
{
    window_menu_ = menuBar()->addMenu(u"窗口(&W)"_s);
    window_menu_->setObjectName(u"menu_window"_s);
    window_menu_->addAction(u"层叠(&C)"_s, this, &w_main::cascade)->setObjectName(u"cascade"_s);
    window_menu_->addAction(u"平铺(&T)"_s, this, &w_main::tile)->setObjectName(u"tile"_s);
    list_start_ = window_menu_->addSeparator();
    connect(window_menu_, &QMenu::aboutToShow, this, &w_main::list_sheets);
}

void w_main::make_status_bar()
{
    const QString code = text_of(app_.values.cadre_code);
    auto* user = new QLabel(u"用户：%1"_s.arg(code.isEmpty() ? u"未登录"_s : code));
    user->setObjectName(u"status_user"_s);
    auto* database = new QLabel(u"数据库：%1"_s.arg(database_label(app_.values.inifile)));
    database->setObjectName(u"status_database"_s);
    statusBar()->addPermanentWidget(user);
    statusBar()->addPermanentWidget(database);
    set_status_line([bar = statusBar()](const QString& text) { bar->showMessage(text); });
}

void w_main::list_sheets()
{
    const QList<QAction*> all = window_menu_->actions();
    for (qsizetype i = all.indexOf(list_start_) + 1; i < all.size(); ++i)
        delete all.at(i);
    delete listed_;
    const QList<QMdiSubWindow*> sheets = area_->subWindowList(QMdiArea::CreationOrder);
    list_start_->setVisible(!sheets.isEmpty());
    listed_ = new QActionGroup(window_menu_);
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        QMdiSubWindow* s = sheets.at(i);
        // The first nine take their number as the accelerator.
        const QString text = (i < 9 ? u"&%1 %2"_s : u"%1 %2"_s).arg(i + 1).arg(s->windowTitle());
        QAction* pick = window_menu_->addAction(text, this, [this, s] {
            if (s->isMinimized())
                s->showNormal();
            area_->setActiveSubWindow(s);
        });
        pick->setObjectName(u"sheet_%1"_s.arg(i + 1));
        pick->setCheckable(true);
        pick->setChecked(s == area_->activeSubWindow());
        listed_->addAction(pick);
    }
}

void w_main::cascade()
{
    std::vector<QMdiSubWindow*> sheets;
    for (QMdiSubWindow* s : area_->subWindowList(QMdiArea::StackingOrder))
        if (s->isVisible() && !s->isMinimized())
            sheets.push_back(s);
    if (sheets.empty())
        return;
    // The sheet the user is in stays the one in use, in front, where its title bar is the lowest.
    QMdiSubWindow* in_use = area_->activeSubWindow();
    if (const auto at = std::find(sheets.begin(), sheets.end(), in_use); at != sheets.end())
        std::rotate(at, at + 1, sheets.end());
    const int step = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sheets.front()) + 4;
    const QSize room = area_->viewport()->size();
    // Restored and handed back first: restoring a sheet makes it the active one and raises it, which must not undo the
    // order set below.
    for (QMdiSubWindow* s : sheets)
        if (s->isMaximized())
            s->showNormal();
    if (in_use && area_->activeSubWindow() != in_use)
        area_->setActiveSubWindow(in_use);
    for (size_t i = 0; i < sheets.size(); ++i) {
        QMdiSubWindow* s = sheets[i];
        const QPoint at(int(i) * step, int(i) * step);
        const QSize most = (room - QSize(at.x(), at.y())).expandedTo(s->minimumSize());
        s->setGeometry(QRect(at, s->size().boundedTo(most)));
    }
    for (QMdiSubWindow* s : sheets)
        s->raise();
}

void w_main::tile()
{
    std::vector<QMdiSubWindow*> sheets;
    for (QMdiSubWindow* s : area_->subWindowList(QMdiArea::CreationOrder))
        if (s->isVisible() && !s->isMinimized())
            sheets.push_back(s);
    if (sheets.empty())
        return;
    for (QMdiSubWindow* s : sheets)
        if (s->isMaximized())
            s->showNormal();
    // Qt's own tiling widens the area to the largest fixed size times the columns, which puts sheets past its
    // edge: here each sheet gets its share of the area as it is, and one that cannot shrink to it stays inside.
    const QRect room = area_->viewport()->rect();
    const int columns = int(std::ceil(std::sqrt(double(sheets.size()))));
    const int rows = int((sheets.size() + size_t(columns) - 1) / size_t(columns));
    const QSize share(room.width() / columns, room.height() / rows);
    for (size_t i = 0; i < sheets.size(); ++i) {
        QMdiSubWindow* s = sheets[i];
        const QPoint at(int(i % size_t(columns)) * share.width(), int(i / size_t(columns)) * share.height());
        QRect r(at, share.expandedTo(s->minimumSize()).boundedTo(s->maximumSize()).boundedTo(room.size()));
        r.moveLeft(std::max(room.left(), std::min(r.left(), room.right() + 1 - r.width())));
        r.moveTop(std::max(room.top(), std::min(r.top(), room.bottom() + 1 - r.height())));
        s->setGeometry(r);
    }
}

void w_main::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ApplicationPaletteChange)
        area_->setBackground(look::shown(QColor(Qt::gray)));
    QMainWindow::changeEvent(event);
}

void w_main::set_area_size(const QSize& size)
{
    if (!isVisible())
        show();
    resize(this->size() + size - area_->viewport()->size());
}

} // namespace zr
