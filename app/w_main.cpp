#include "app/w_main.h"

#include "app/app_context.h"
#include "app/kept_frame.h"
#include "host/host_window.h"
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
#include <QRegularExpression>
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

// The letter after a text's "&" (not "&&"), upper case; null when it has none.
QChar mnemonic_of(const QString& text)
{
    static const QRegularExpression has(u"&([^&])"_s);
    const QRegularExpressionMatch m = has.match(text);
    return m.hasMatch() ? m.captured(1).at(0).toUpper() : QChar();
}

// The letters a class name offers a menu item, its last word's first: "w_help_meshwork_history" offers HISTORY, then
// MESHWORK and HELP.
QString letters_of(const QString& class_name)
{
    QStringList words = class_name.mid(2).split(u'_', Qt::SkipEmptyParts);
    std::reverse(words.begin(), words.end());
    return words.join(QString());
}

// The text with a mnemonic: its own when it has one, else "(&L)" after it with the first letter of hint not taken yet
// (then any letter), which is then taken.
QString with_mnemonic(const QString& text, const QString& hint, QString& taken)
{
    if (!mnemonic_of(text).isNull())
        return text;
    for (const QChar c : hint.toUpper() + u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"_s)
        if (c.isLetterOrNumber() && c.unicode() < 128 && !taken.contains(c)) {
            taken += c;
            return u"%1(&%2)"_s.arg(text, c);
        }
    return text;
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
    make_system_menu();
    make_edit_menu();
    make_window_menu();
    make_status_bar();
    resize(first_size);
}

void w_main::make_system_menu()
{
    QMenu* windows = menuBar()->addMenu(u"系统(&S)"_s);
    windows->setObjectName(u"menu_system"_s);
    // The letters of the frame's own items are theirs; a window's title without one takes a letter of its class name.
    QString taken = u"RX"_s;
    for (const QString& class_name : app_.features.windows.class_names())
        if (const QChar own = mnemonic_of(app_.features.windows.menu_text(class_name)); !own.isNull())
            taken += own;
    for (const QString& class_name : app_.features.windows.class_names()) {
        const QString text = app_.features.windows.menu_text(class_name);
        if (text.isEmpty())
            continue; // the host's own sheets are opened by the library, not from the menu
        QAction* open = windows->addAction(with_mnemonic(text, letters_of(class_name), taken),
                                           this,
                                           [this, class_name] { app_.windows->open(class_name); });
        open->setObjectName(class_name);
    }
    windows->addSeparator();
    windows->addAction(u"恢复默认窗口状态(&R)"_s, this, &w_main::reset_state)->setObjectName(u"reset_state"_s);
    windows->addAction(u"退出(&X)"_s, this, &QWidget::close)->setObjectName(u"quit"_s);
}

void w_main::make_edit_menu()
{
    QMenu* edit = menuBar()->addMenu(u"编辑(&E)"_s);
    edit->setObjectName(u"menu_edit"_s);
    find_ = edit->addAction(u"查找(&F)…"_s, this, [this] {
        if (QMdiSubWindow* s = area_->activeSubWindow())
            if (auto* w = dynamic_cast<host_window*>(s->widget()); w && w->offers_find())
                w->find_in_window();
    });
    find_->setObjectName(u"find"_s);
    // The platform's own key for finding, and Ctrl+F wherever the platform has another.
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Find);
    if (!keys.contains(QKeySequence(Qt::CTRL | Qt::Key_F)))
        keys.prepend(QKeySequence(Qt::CTRL | Qt::Key_F));
    find_->setShortcuts(keys);
    const auto follow = [this] {
        const QMdiSubWindow* s = area_->activeSubWindow();
        const auto* w = s ? dynamic_cast<const host_window*>(s->widget()) : nullptr;
        find_->setEnabled(w && w->offers_find());
    };
    connect(area_, &QMdiArea::subWindowActivated, this, follow);
    connect(edit, &QMenu::aboutToShow, this, follow);
    follow();
}

void w_main::reset_state()
{
    reset_frame(*this, *app_.windows, first_size);
    statusBar()->showMessage(u"已恢复默认的窗口状态"_s);
}

void w_main::closeEvent(QCloseEvent* event)
{
    save_kept_state(*this, *app_.windows);
    QMainWindow::closeEvent(event);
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
    // The first nine take their number as the accelerator, the others a letter the menu's own items leave.
    static const QString letters = u"123456789ABDEFGHIJKLMNOPQRSUVWXYZ"_s;
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        QMdiSubWindow* s = sheets.at(i);
        const QString text = i < letters.size() ? u"&%1 %2"_s.arg(letters.at(i), s->windowTitle())
                                                : u"%1 %2"_s.arg(i + 1).arg(s->windowTitle());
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
