// The real host frame on a real display (the xcb platform under Xvfb): its geometry kept over a restart, and the
// letters of its menus.
#include "app/app_context.h"
#include "app/database_setup.h"
#include "app/gui_host_ui.h"
#include "app/kept_frame.h"
#include "app/w_main.h"
#include "platform/core/settings_file.h"
#include "platform/ui/kept_state.h"
#include "platform/ui/library_window.h"

#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

using namespace zr;
using namespace Qt::StringLiterals;

namespace {

// The folder lives as long as the test, while the frame, the application and the state are made
// anew by each start(). That is how a second start finds the files of the first. The constructor
// only prepares the files; a test calls start() itself.
struct kept_frame_fixture : ::testing::Test
{
    QTemporaryDir dir;
    std::unique_ptr<app_context> app;
    std::unique_ptr<w_main> frame;
    std::unique_ptr<kept_state> state;

    kept_frame_fixture()
    {
        const QString settings = dir.filePath(u"vorden.ini"_s);
        EXPECT_TRUE(write_default_settings(settings).ok());
        EXPECT_TRUE(set_up_sqlite(dir.filePath(u"vorden.db"_s), dir.filePath(u"report.db"_s), true).ok());
    }
    ~kept_frame_fixture() override { stop(); }

    // The frame as vorden starts it: made, the state read from its file and restored, shown.
    void start()
    {
        auto gui = std::make_unique<gui_host_ui>();
        gui_host_ui* ui = gui.get();
        app = std::make_unique<app_context>(std::move(gui));
        app->values.inifile = dir.filePath(u"vorden.ini"_s);
        if (const auto s = settings_file::load(dir.filePath(u"vorden.ini"_s)))
            load_user_values(app->values, s.value());
        frame = std::make_unique<w_main>(*app);
        app->windows->set_mdi_area(frame->area());
        ui->set_frame(frame.get());
        // The same path at each start, so a restart reads what the run before it left.
        state = std::make_unique<kept_state>(dir.filePath(u"config/state.json"_s));
        // An empty text means that it worked. This comes before show(), so the frame first appears
        // with its restored geometry.
        EXPECT_EQ(start_kept_state(*state, app->values, false, *frame, *app->windows), QString());
        frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    void stop()
    {
        // Taken out first, so that nothing reaches the kept state through the installed pointer
        // once it is destroyed. The state itself goes last, after the application and the frame.
        // Resetting an empty pointer does nothing, so this may run twice or without a start.
        kept_state::install(nullptr);
        app.reset();
        frame.reset();
        state.reset();
    }
    // 系统 → 退出, then the next start.
    void restart()
    {
        // Leaves by the menu's own action, so that what quitting does happens before stop()
        // destroys the objects.
        frame->findChild<QAction*>(u"quit"_s)->trigger();
        QTest::qWait(50);
        stop();
        start();
    }
};

TEST_F(kept_frame_fixture, the_frame_comes_back_where_it_was_left)
{
    start();
    const QRect left(70, 60, 1000, 640);
    frame->setGeometry(left);
    QTest::qWait(100);
    // A window manager may place the frame a little off the rectangle asked for, so the comparison
    // uses the geometry it really got.
    const QRect placed = frame->geometry();
    restart();
    QTest::qWait(100);
    EXPECT_EQ(frame->geometry(), placed);
    EXPECT_FALSE(frame->isMaximized());

    // The second half goes on with the restarted frame and checks the maximized state instead of a
    // rectangle.
    frame->showMaximized();
    QTest::qWait(100);
    restart();
    QTest::qWait(100);
    EXPECT_TRUE(frame->isMaximized());
}

// The letter after "&" (not "&&"), upper case; null when there is none.
QChar mnemonic_of(const QString& text)
{
    static const QRegularExpression letter(u"&([^&])"_s);
    const QRegularExpressionMatch m = letter.match(text);
    // Upper case makes &f and &F the same letter, so the sets in the tests below see them as a
    // clash.
    return m.hasMatch() ? m.captured(1).at(0).toUpper() : QChar();
}

// insert() reports false for a letter already in the set: with &Open and &Options the second O
// fails. Only the menu's own items are looked at; a submenu has to be passed in by itself.
void expect_one_letter_each(const QMenu& menu)
{
    std::set<QChar> seen;
    for (const QAction* a : menu.actions()) {
        if (a->isSeparator())
            continue;
        const QChar c = mnemonic_of(a->text());
        EXPECT_FALSE(c.isNull()) << qPrintable(menu.title()) << ": " << qPrintable(a->text());
        EXPECT_TRUE(seen.insert(c).second) << qPrintable(menu.title()) << ": " << qPrintable(a->text());
    }
}

TEST_F(kept_frame_fixture, every_menu_item_has_a_letter_of_its_own)
{
    start();
    std::set<QChar> bar;
    for (const QAction* a : frame->menuBar()->actions()) {
        EXPECT_TRUE(bar.insert(mnemonic_of(a->text())).second) << qPrintable(a->text());
        EXPECT_FALSE(mnemonic_of(a->text()).isNull()) << qPrintable(a->text());
    }
    // The window list with every sheet the menu opens.
    for (QAction* a : frame->findChild<QMenu*>(u"menu_system"_s)->actions())
        if (app->features.windows.has(a->objectName()) &&
            !app->features.windows.make(a->objectName(), app->values)->is_response())
            a->trigger();
    // Lets the windows just opened settle before the menus are read.
    QTest::qWait(50);
    // findChildren searches at every depth, so submenus are checked as well as the menus on the
    // bar.
    for (QMenu* m : frame->menuBar()->findChildren<QMenu*>()) {
        // Sent by hand, so that a menu which fills itself on opening does so without being shown.
        emit m->aboutToShow();
        expect_one_letter_each(*m);
    }
    // The titles stay as the windows give them: only the letter is added.
    for (QAction* a : frame->findChild<QMenu*>(u"menu_system"_s)->actions()) {
        // Entries that open no registered window have no window title to compare with.
        if (!app->features.windows.has(a->objectName()))
            continue;
        QString title = app->features.windows.menu_text(a->objectName());
        // Cuts a letter added in brackets at the end: 帮助(&H) becomes 帮助, and the menu's text has
        // to begin with that.
        title.remove(QRegularExpression(u"\\(&.\\)$"_s));
        EXPECT_TRUE(a->text().startsWith(title)) << qPrintable(a->text());
    }
}

TEST_F(kept_frame_fixture, find_is_in_the_menu_with_the_platforms_key)
{
    start();
    QAction* find = frame->findChild<QAction*>(u"find"_s);
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(find->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_F)));
    // A platform may have several keys for Find, or none; each one it has must work beside Ctrl+F.
    for (const QKeySequence& k : QKeySequence::keyBindings(QKeySequence::Find))
        EXPECT_TRUE(find->shortcuts().contains(k)) << qPrintable(k.toString());
    // Only a window that finds takes it.
    app->windows->open(u"w_help_type"_s);
    QTest::qWait(50);
    EXPECT_FALSE(find->isEnabled());
    // Opened while the help window is still there, so the action has to follow the window opened
    // last and turn itself on again.
    app->windows->open(u"w_vorden_tool"_s);
    QTest::qWait(50);
    EXPECT_TRUE(find->isEnabled());
}

} // namespace
