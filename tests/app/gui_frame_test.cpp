// The real host frame on a real display (the xcb platform under Xvfb): every window opened from the frame's menu,
// the sheets restored and cascaded, and the host's dialogs read for English button texts.
#include "app/app_context.h"
#include "app/database_setup.h"
#include "app/gui_host_ui.h"
#include "app/sheet.h"
#include "app/translations.h"
#include "app/w_main.h"
#include "host/host_components.h"
#include "platform/ui/library_window.h"
#include "platform/ui/services.h"
#include "platform/core/settings_file.h"
#include "platform/ui/tree_control.h"
#include "platform/ui/library_window.h"
#include "platform/ui/services.h"
#include "platform/ui/tree_control.h"
#include "platform/ui/units.h"
#include "platform/ui/units.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace zr;
using namespace Qt::StringLiterals;

namespace {

QRect design_px(const library_window& w)
{
    const QRect d = w.design_geometry();
    return QRect(units::to_px_x(d.x()), units::to_px_y(d.y()), units::to_px_x(d.width()), units::to_px_y(d.height()));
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
};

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
        EXPECT_EQ(s->normal_geometry().size(), design_px(w).size()) << qPrintable(w.class_name());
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
        EXPECT_EQ(s->size(), design_px(*s->window()).size()) << qPrintable(s->window()->class_name());
        EXPECT_GT(s->window()->width(), s->width() * 9 / 10) << "the window fills its sheet";
        EXPECT_GT(s->window()->height(), s->height() * 8 / 10) << "the window fills its sheet";
    }

    // Cascading keeps every sheet at its normal size.
    menu_action(u"menu_window"_s, u"cascade"_s)->trigger();
    settle();
    for (sheet* s : app->windows->sheets())
        EXPECT_EQ(s->size(), design_px(*s->window()).size()) << qPrintable(s->window()->class_name());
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
    with_modal([&] { (void)app->components->w_tool_read_information(u"新名称"_s); }, look);
    with_modal([&] { (void)app->components->w_tool_right(u"TTTTTFFFFFTTTTT"_s); }, look);
    with_modal([&] { app_messages().show(u"提示信息"_s, u"没能与数据库联接上！"_s); }, look);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].contains(u"确定"_s) && seen[0].contains(u"取消"_s));
    EXPECT_TRUE(seen[2].contains(u"确定"_s));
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

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    install_chinese_texts(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
