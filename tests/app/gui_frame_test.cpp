// The real host frame on a real display (the xcb platform under Xvfb): every window opened from the frame's menu,
// the sheets restored, cascaded and listed, the status bar, the light palette over a dark desktop, and the host's
// dialogs read for English button texts.
#include "app/app_context.h"
#include "app/database_setup.h"
#include "app/gui_host_ui.h"
#include "app/sheet.h"
#include "app/translations.h"
#include "app/w_main.h"
#include "host/host_components.h"
#include "platform/core/settings_file.h"
#include "platform/ui/library_window.h"
#include "platform/ui/look.h"
#include "platform/ui/services.h"
#include "platform/ui/tree_control.h"
#include "platform/ui/units.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace zr;
using namespace Qt::StringLiterals;

namespace {

QRect design_px(const library_window& w)
{
    const QRect d = w.design_geometry();
    return QRect(units::to_px_x(d.x()), units::to_px_y(d.y()), units::to_px_x(d.width()), units::to_px_y(d.height()));
}

// A sheet's normal size is its design size, or larger by just as much as the window's controls need where the design
// would cut them off (the version grid's edge, the bin's buttons): the window then ends where its controls end.
void expect_normal_size(const sheet& s, const QSize& size)
{
    const library_window& w = *s.window();
    const QSize design = design_px(w).size();
    const QString name = w.class_name();
    EXPECT_GE(size.width(), design.width()) << qPrintable(name);
    EXPECT_GE(size.height(), design.height()) << qPrintable(name);
    if (s.isMaximized())
        return;
    const QSize extent = w.controls_extent();
    EXPECT_LE(extent.width(), w.width()) << qPrintable(name);
    EXPECT_LE(extent.height(), w.height()) << qPrintable(name);
    if (size.width() > design.width()) {
        EXPECT_EQ(extent.width(), w.width()) << qPrintable(name) << " is wider than its controls need";
    }
    if (size.height() > design.height()) {
        EXPECT_EQ(extent.height(), w.height()) << qPrintable(name) << " is higher than its controls need";
    }
}

// The button texts of a dialog, without their mnemonics ("确认(&S)" reads "确认").
QStringList button_texts(const QWidget& dialog)
{
    static const QRegularExpression mnemonic(u"\\(&.\\)|&"_s);
    QStringList texts;
    for (const QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
        if (b->isVisible() && !b->text().isEmpty())
            texts << QString(b->text()).remove(mnemonic);
    return texts;
}

bool english(const QString& text)
{
    static const QRegularExpression latin(u"[A-Za-z]"_s);
    return text.contains(latin);
}

// The WCAG contrast ratio of two colours: 1 for the same, 21 for black on white.
double contrast(const QColor& a, const QColor& b)
{
    auto luminance = [](const QColor& c) {
        auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Runs open, which shows a modal dialog and waits for it; look is called with the dialog, which is then closed.
void with_modal(const std::function<void()>& open, const std::function<void(QWidget&)>& look)
{
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || seen)
            return;
        seen = true;
        look(*modal);
        if (auto* d = qobject_cast<QDialog*>(modal))
            d->reject();
        else
            modal->close();
    });
    poll.start();
    open();
    EXPECT_TRUE(seen) << "no modal dialog was shown";
}

struct frame_fixture : ::testing::Test
{
    QTemporaryDir dir;
    std::unique_ptr<app_context> app;
    std::unique_ptr<w_main> frame;
    gui_host_ui* ui = nullptr;

    frame_fixture()
    {
        const QString settings = dir.filePath(u"vorden.ini"_s);
        EXPECT_TRUE(write_default_settings(settings).ok());
        EXPECT_TRUE(set_up_sqlite(dir.filePath(u"vorden.db"_s), dir.filePath(u"report.db"_s), true).ok());
        auto gui = std::make_unique<gui_host_ui>();
        ui = gui.get();
        app = std::make_unique<app_context>(std::move(gui));
        app->values.inifile = settings;
        if (const auto s = settings_file::load(settings))
            load_user_values(app->values, s.value());
        frame = std::make_unique<w_main>(*app);
        app->windows->set_mdi_area(frame->area());
        ui->set_frame(frame.get());
        frame->resize(1500, 950);
        frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    ~frame_fixture() override
    {
        app.reset();
        frame.reset();
    }

    QAction* menu_action(const QString& menu, const QString& name) const
    {
        auto* m = frame->menuBar()->findChild<QMenu*>(menu);
        return m ? m->findChild<QAction*>(name, Qt::FindDirectChildrenOnly) : nullptr;
    }
    std::vector<QAction*> window_actions() const
    {
        std::vector<QAction*> out;
        for (QAction* a : frame->menuBar()->findChild<QMenu*>(u"menu_system"_s)->actions())
            if (app->features.windows.has(a->objectName()))
                out.push_back(a);
        return out;
    }
    void settle() { QTest::qWait(50); }
    sheet* open_sheet(const QString& class_name)
    {
        library_window* w = app->windows->open(class_name);
        settle();
        return app->windows->sheet_of(w);
    }
    // The sheet a person sees at a point of the MDI area: the topmost one there.
    QMdiSubWindow* sheet_seen_at(const QPoint& p) const
    {
        QWidget* w = frame->area()->viewport()->childAt(p);
        while (w && !qobject_cast<QMdiSubWindow*>(w))
            w = w->parentWidget();
        return qobject_cast<QMdiSubWindow*>(w);
    }
    int title_bar_height(const QWidget* s) const
    {
        return s->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, s);
    }
    // The 窗口 menu's list of sheets as the menu shows it when it opens.
    std::vector<QAction*> listed_sheets() const
    {
        auto* m = frame->menuBar()->findChild<QMenu*>(u"menu_window"_s);
        emit m->aboutToShow();
        std::vector<QAction*> out;
        for (QAction* a : m->actions())
            if (a->objectName().startsWith(u"sheet_"_s))
                out.push_back(a);
        return out;
    }
};

const QStringList five_sheets = { u"w_vorden_tool"_s,
                                  u"w_main_tool"_s,
                                  u"w_help_meshwork"_s,
                                  u"w_help_type"_s,
                                  u"w_help_version"_s };

TEST_F(frame_fixture, every_window_opens_from_the_menu_with_its_frame)
{
    std::vector<QString> modal_seen;
    for (QAction* a : window_actions()) {
        const QString class_name = a->objectName();
        std::unique_ptr<library_window> probe = app->features.windows.make(class_name, app->values);
        if (probe->is_response()) {
            const QRect want = design_px(*probe);
            with_modal([a] { a->trigger(); },
                       [&](QWidget& dialog) {
                           modal_seen.push_back(class_name);
                           EXPECT_EQ(dialog.windowTitle(), probe->title());
                           EXPECT_FALSE(dialog.windowIcon().isNull());
                           EXPECT_EQ(dialog.size(), want.size());
                           const QPoint off = dialog.frameGeometry().center() - frame->frameGeometry().center();
                           EXPECT_LE(std::abs(off.x()), 2) << qPrintable(class_name);
                           EXPECT_LE(std::abs(off.y()), 2) << qPrintable(class_name);
                       });
            continue;
        }
        a->trigger();
        settle();
    }
    EXPECT_EQ(modal_seen, std::vector<QString>{ u"w_help_about"_s });

    // The session job closes itself; the sheets opened before and after it keep their state.
    QStringList open;
    for (sheet* s : app->windows->sheets()) {
        const library_window& w = *s->window();
        open << w.class_name();
        EXPECT_EQ(s->isMaximized(), w.opens_maximised()) << qPrintable(w.class_name());
        expect_normal_size(*s, s->normal_geometry().size());
        EXPECT_EQ(s->maximizable(), w.frame().maximize) << qPrintable(w.class_name());
        EXPECT_EQ(s->minimizable(), w.frame().minimize) << qPrintable(w.class_name());
        EXPECT_FALSE(s->windowIcon().isNull()) << qPrintable(w.class_name());
        if (!w.opens_maximised()) {
            // Centred in the frame's MDI area.
            const QPoint off = s->geometry().center() - frame->area()->viewport()->rect().center();
            EXPECT_LE(std::abs(off.x()), 2) << qPrintable(w.class_name());
        }
    }
    EXPECT_EQ(open,
              QStringList({ u"w_help_meshwork"_s,
                            u"w_help_meshwork_history"_s,
                            u"w_help_meshwork_maintenance_list"_s,
                            u"w_help_meshwork_problems"_s,
                            u"w_help_type"_s,
                            u"w_help_version"_s,
                            u"w_help_version_new"_s,
                            u"w_main_tool"_s,
                            u"w_vorden_tool"_s,
                            u"w_vorden_tool_trash"_s }));

    // The site tree's labels (name, spaces, "[address]") are shown whole: the column is as wide as the widest one.
    {
        const auto* tree =
          static_cast<tree_control*>(app->windows->find(u"w_help_meshwork"_s)->find_control(u"tv_1"_s));
        QTreeView* view = tree->view();
        EXPECT_EQ(view->textElideMode(), Qt::ElideNone);
        int widest = 0;
        for (long item : tree->children(tree->first_item()))
            widest = std::max(widest, view->fontMetrics().horizontalAdvance(tree->label(item)));
        EXPECT_GT(widest, 0);
        EXPECT_GE(view->columnWidth(0), widest);
    }

    // Restoring gives each maximised sheet its normal place and size back.
    std::vector<sheet*> restored;
    for (sheet* s : app->windows->sheets())
        if (s->isMaximized()) {
            s->showNormal();
            restored.push_back(s);
        }
    settle();
    EXPECT_EQ(restored.size(), 3u);
    for (sheet* s : restored)
        EXPECT_EQ(s->geometry(), design_px(*s->window())) << qPrintable(s->window()->class_name());
    for (sheet* s : app->windows->sheets()) {
        expect_normal_size(*s, s->size());
        EXPECT_GT(s->window()->width(), s->width() * 9 / 10) << "the window fills its sheet";
        EXPECT_GT(s->window()->height(), s->height() * 8 / 10) << "the window fills its sheet";
    }

    // Cascading keeps every sheet at its normal size.
    menu_action(u"menu_window"_s, u"cascade"_s)->trigger();
    settle();
    for (sheet* s : app->windows->sheets())
        expect_normal_size(*s, s->size());
}

TEST_F(frame_fixture, the_host_dialogs_name_their_buttons_in_chinese)
{
    std::vector<QStringList> seen;
    auto look = [&](QWidget& dialog) {
        const QStringList texts = button_texts(dialog);
        seen.push_back(texts);
        EXPECT_FALSE(texts.isEmpty());
        for (const QString& t : texts)
            EXPECT_FALSE(english(t)) << qPrintable(t);
    };
    with_modal([&] { (void)app->components->w_tool_read_information(u"新名称"_s, {}); }, look);
    with_modal([&] { (void)app->components->w_tool_right(u"TTTTTFFFFFTTTTT"_s); }, look);
    with_modal([&] { app_messages().show(u"提示信息"_s, u"没能与数据库联接上！"_s); }, look);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].contains(u"确定"_s) && seen[0].contains(u"取消"_s));
    EXPECT_TRUE(seen[2].contains(u"确定"_s));
}

// Rename opens the input box on the entry's name, all of it selected: typing replaces it, an arrow key edits it.
TEST_F(frame_fixture, the_input_box_opens_filled_with_the_text_given_and_selected)
{
    QString shown, selected;
    with_modal([&] { (void)app->components->w_tool_read_information(u"新名称"_s, u"年报.查询设计"_s); },
               [&](QWidget& dialog) {
                   auto* edit = dialog.findChild<QLineEdit*>();
                   ASSERT_NE(edit, nullptr);
                   shown = edit->text();
                   selected = edit->selectedText();
               });
    EXPECT_EQ(shown, u"年报.查询设计"_s);
    EXPECT_EQ(selected, u"年报.查询设计"_s);
}

// A question that destroys something answers yes only to its 确定 button: Enter (on the default, 取消) and Escape
// say no.
TEST_F(frame_fixture, the_question_box_says_yes_only_to_its_yes_button)
{
    struct answer_case
    {
        const char* how;
        std::function<void(QWidget&)> answer;
        bool yes;
    };
    const answer_case cases[] = {
        { "Enter", [](QWidget& box) { QTest::keyClick(&box, Qt::Key_Return); }, false },
        { "Escape", [](QWidget& box) { QTest::keyClick(&box, Qt::Key_Escape); }, false },
        { "确定",
          [](QWidget& box) {
              for (QAbstractButton* b : box.findChildren<QAbstractButton*>())
                  if (b->text() == u"确定")
                      b->click();
          },
          true },
    };
    for (const answer_case& c : cases) {
        QStringList texts;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || !texts.isEmpty())
                return;
            texts = button_texts(*box);
            c.answer(*box);
        });
        poll.start();
        EXPECT_EQ(app_messages().confirm(u"提示信息"_s, u"回收站里的 1 项将被永久删除，不能恢复。确定要清空吗？"_s),
                  c.yes)
          << c.how;
        texts.sort();
        EXPECT_EQ(texts, (QStringList{ u"取消"_s, u"确定"_s })) << c.how;
    }
}

TEST_F(frame_fixture, the_wait_window_stands_framed_over_the_frame)
{
    wait_window& wait = app->components->w_wait();
    wait.open();
    settle();
    QWidget* w = ui->gui_wait().widget();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->parentWidget(), frame.get());
    const QPoint off = w->frameGeometry().center() - frame->frameGeometry().center();
    EXPECT_LE(std::abs(off.x()), 2);
    EXPECT_LE(std::abs(off.y()), 2);
    wait.close();
    settle();
    EXPECT_FALSE(wait.is_open());
}

// 层叠 puts each sheet one title bar below and to the right of the one under it, maximised ones restored, so that a
// person can reach every sheet by its title bar.
TEST_F(frame_fixture, cascading_five_sheets_leaves_five_title_bars_in_sight)
{
    for (const QString& class_name : five_sheets)
        ASSERT_NE(open_sheet(class_name), nullptr) << qPrintable(class_name);
    const QString in_use = frame->area()->activeSubWindow()->windowTitle();
    menu_action(u"menu_window"_s, u"cascade"_s)->trigger();
    settle();
    const QRect room = frame->area()->viewport()->rect();
    int seen = 0;
    for (QMdiSubWindow* s : frame->area()->subWindowList()) {
        EXPECT_FALSE(s->isMaximized());
        // The middle of the title bar's first 40 pixels, where its icon and title begin.
        const QPoint title = s->geometry().topLeft() + QPoint(20, title_bar_height(s) / 2);
        EXPECT_TRUE(room.contains(title)) << qPrintable(s->windowTitle());
        EXPECT_EQ(sheet_seen_at(title), s) << qPrintable(s->windowTitle());
        EXPECT_TRUE(room.contains(s->geometry().bottomRight()) || !static_cast<sheet*>(s)->resizable())
          << qPrintable(s->windowTitle());
        seen += sheet_seen_at(title) == s;
    }
    EXPECT_EQ(seen, 5);
    // The sheet in use before stays the one in use, in front.
    EXPECT_EQ(frame->area()->activeSubWindow(), frame->area()->subWindowList(QMdiArea::StackingOrder).last());
    EXPECT_EQ(frame->area()->activeSubWindow()->windowTitle(), in_use);
}

// The 窗口 menu lists the open sheets numbered, the active one checked; choosing one brings a buried sheet to the
// front.
TEST_F(frame_fixture, the_window_list_brings_a_buried_sheet_to_the_front)
{
    for (const QString& class_name : five_sheets)
        ASSERT_NE(open_sheet(class_name), nullptr) << qPrintable(class_name);
    sheet* buried = app->windows->sheet_of(app->windows->find(u"w_vorden_tool"_s));
    ASSERT_NE(frame->area()->subWindowList(QMdiArea::StackingOrder).last(), buried);
    std::vector<QAction*> listed = listed_sheets();
    ASSERT_EQ(listed.size(), 5u);
    QStringList texts;
    for (QAction* a : listed) {
        texts << a->text();
        EXPECT_EQ(a->isChecked(), a->text().endsWith(frame->area()->activeSubWindow()->windowTitle()))
          << qPrintable(a->text());
    }
    EXPECT_EQ(texts.first(), u"&1 "_s + buried->windowTitle());
    EXPECT_EQ(std::count_if(listed.begin(), listed.end(), [](QAction* a) { return a->isChecked(); }), 1);
    listed.front()->trigger();
    settle();
    EXPECT_EQ(frame->area()->activeSubWindow(), buried);
    EXPECT_EQ(frame->area()->subWindowList(QMdiArea::StackingOrder).last(), buried);
    EXPECT_TRUE(listed_sheets().front()->isChecked());
}

// Closing a sheet hands the frame to the sheet that lay under it, not to the first one opened; a minimised sheet is
// its title strip.
TEST_F(frame_fixture, closing_a_sheet_activates_the_one_under_it_and_a_minimised_one_is_a_strip)
{
    for (const QString& class_name : five_sheets)
        ASSERT_NE(open_sheet(class_name), nullptr) << qPrintable(class_name);
    const QList<QMdiSubWindow*> stacked = frame->area()->subWindowList(QMdiArea::StackingOrder);
    QMdiSubWindow* under = stacked.at(stacked.size() - 2);
    app->windows->close(static_cast<sheet*>(stacked.last())->window());
    settle();
    EXPECT_EQ(frame->area()->activeSubWindow(), under) << qPrintable(frame->area()->activeSubWindow()->windowTitle());
    EXPECT_EQ(frame->area()->subWindowList(QMdiArea::StackingOrder).last(), under);

    sheet* navigator = app->windows->sheet_of(app->windows->find(u"w_main_tool"_s));
    navigator->showMinimized();
    settle();
    EXPECT_LE(navigator->height(),
              title_bar_height(navigator) + 2 * navigator->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth));
    navigator->showNormal();
    settle();
    EXPECT_EQ(navigator->size(), design_px(*navigator->window()).size());
}

// The status bar names the signed-in user and the database, and shows what the last command said.
TEST_F(frame_fixture, the_status_bar_shows_the_user_the_database_and_the_last_outcome)
{
    auto* user = frame->statusBar()->findChild<QLabel*>(u"status_user"_s);
    auto* database = frame->statusBar()->findChild<QLabel*>(u"status_database"_s);
    ASSERT_NE(user, nullptr);
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(user->text(), u"用户："_s + text_of(app->values.cadre_code));
    EXPECT_EQ(database->text(), u"数据库：vorden.db (sqlite)"_s);
    app_messages().status(u"已删除 A，可在回收站还原"_s);
    EXPECT_EQ(frame->statusBar()->currentMessage(), u"已删除 A，可在回收站还原"_s);
}

// A dark desktop palette, set before the frame as the desktop's theme would set it, does not reach the windows: the
// catalogue tree's dark-red text keeps a contrast of at least 4.5:1 against its face.
struct dark_desktop_first
{
    dark_desktop_first()
    {
        QPalette dark(QColor(53, 53, 53), QColor(35, 35, 35));
        dark.setColor(QPalette::Text, Qt::white);
        dark.setColor(QPalette::WindowText, Qt::white);
        QGuiApplication::setPalette(dark);
        look::use_light_palette();
    }
    ~dark_desktop_first() { look::use_light_palette(); }
};
struct dark_desktop
  : dark_desktop_first
  , frame_fixture
{
};

TEST_F(dark_desktop, leaves_the_catalogue_tree_text_readable)
{
    library_window* catalogue = app->windows->open(u"w_vorden_tool"_s);
    ASSERT_NE(catalogue, nullptr);
    settle();
    QTreeView* view = static_cast<tree_control*>(catalogue->find_control(u"tv_1"_s))->view();
    const QColor text = view->palette().color(QPalette::Text);
    const QColor face = view->palette().color(QPalette::Base);
    EXPECT_GE(contrast(text, face), 4.5) << qPrintable(text.name()) << " on " << qPrintable(face.name());
    EXPECT_EQ(text, QColor(128, 0, 0));
}

// As vorden starts, once the suite's application is there: its Chinese button texts and one light palette whatever
// the desktop.
class vorden_look : public ::testing::Environment
{
public:
    void SetUp() override
    {
        install_chinese_texts(*QCoreApplication::instance());
        look::use_light_palette();
    }
};

[[maybe_unused]] ::testing::Environment* const vorden_look_environment =
  ::testing::AddGlobalTestEnvironment(new vorden_look);

} // namespace
