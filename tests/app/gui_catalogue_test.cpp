// The catalogue window in the real frame on a real display: dragging with the mouse through the window system, where
// the keyboard starts, and what the tree's pictures say.
#include "app/app_context.h"
#include "app/database_setup.h"
#include "app/gui_host_ui.h"
#include "app/w_main.h"
#include "platform/core/settings_file.h"
#include "platform/ui/library_window.h"
#include "platform/ui/tree_control.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace zr;
using namespace Qt::StringLiterals;

namespace {

// Opens the catalogue over a fresh SQLite database with known entries. A step that fails in the
// constructor does not stop it, so each test first asserts that tree is not null.
struct catalogue_fixture : ::testing::Test
{
    QTemporaryDir dir;
    std::unique_ptr<app_context> app;
    std::unique_ptr<w_main> frame;
    library_window* catalogue = nullptr;
    tree_control* tree = nullptr;

    catalogue_fixture()
    {
        const QString settings = dir.filePath(u"vorden.ini"_s);
        // EXPECT and not ASSERT: a fatal assertion returns from its function, which GoogleTest
        // does not support in a constructor.
        EXPECT_TRUE(write_default_settings(settings).ok());
        EXPECT_TRUE(set_up_sqlite(dir.filePath(u"vorden.db"_s), dir.filePath(u"report.db"_s), false).ok());
        // The entries go in before the window opens, so they are there when it reads them.
        fill_catalogue(dir.filePath(u"vorden.db"_s));
        auto gui = std::make_unique<gui_host_ui>();
        // app_context takes ownership of the host, but the host needs the frame, which can only be
        // made from app_context. This plain pointer bridges the two steps.
        gui_host_ui* ui = gui.get();
        app = std::make_unique<app_context>(std::move(gui));
        app->values.inifile = settings;
        if (const auto s = settings_file::load(settings))
            load_user_values(app->values, s.value());
        // The user who owns the entries made in fill_catalogue. Set after load_user_values, so
        // that a loaded value cannot replace it.
        app->values.cadre_code = u"A001"_s;
        app->values.dg_right1 = u"TTTTTTTTTTTTTTT"_s;
        frame = std::make_unique<w_main>(*app);
        app->windows->set_mdi_area(frame->area());
        ui->set_frame(frame.get());
        frame->resize(1500, 950);
        frame->show();
        // The tests aim the mouse at item positions, so the frame has to be on the display first.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        catalogue = app->windows->open(u"w_vorden_tool"_s);
        QTest::qWait(50);
        tree = catalogue ? dynamic_cast<tree_control*>(catalogue->find_control(u"tv_1"_s)) : nullptr;
    }
    ~catalogue_fixture() override
    {
        // Left to the member order, the frame would go first, while the windows and the host still
        // had pointers to it and its area.
        app.reset();
        frame.reset();
    }

    // Makes a root that is its own parent, the folders A, B and M below it, and one query below A.
    // The assertions leave only this function; the constructor goes on after a failure.
    static void fill_catalogue(const QString& path)
    {
        {
            // The block ends the life of the connection and the query before removeDatabase, which
            // warns about a connection still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"fill"_s);
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            // M differs from A and B in its sql_nono value; the test of the pictures expects 任务菜单
            // for M and 决策夹 for A.
            const bool filled =
              q.exec(u"insert into sql_type (sql_id, parenid, sql_qx, sql_qx_nr, sql_user, sql_nono) values "
                     "('\\root', '\\root', '文件夹', 'TTTTTTTTTTTTTTT', 'A001', 'LWM00'), "
                     "('A', '\\root', '文件夹', 'TTTTTFFFFF', 'A001', null), "
                     "('B', '\\root', '文件夹', 'TTTTTFFFFF', 'A001', null), "
                     "('M', '\\root', '文件夹', 'TTTTTFFFFF', 'A001', 'LWM001'), "
                     "('Q.查询设计', 'A', '查询', 'TTTTTFFFFF', 'A001', null)"_s);
            ASSERT_TRUE(filled) << qPrintable(q.lastError().text());
        }
        QSqlDatabase::removeDatabase(u"fill"_s);
    }

    // Asks the database file over a connection of its own, so a move shown in the tree but not
    // stored is noticed. Empty when the file does not open or the entry is not found.
    static QString parent_of(const QString& path, const QString& entry)
    {
        QString parent;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"read"_s);
            db.setDatabaseName(path);
            if (db.open()) {
                QSqlQuery q(db);
                q.prepare(u"select parenid from sql_type where sql_id = ?"_s);
                q.addBindValue(entry);
                if (q.exec() && q.next())
                    parent = q.value(0).toString();
            }
        }
        QSqlDatabase::removeDatabase(u"read"_s);
        return parent;
    }

    // Zero when the tree has no such path.
    long item(const QStringList& labels) const { return tree->find_path(labels); }
    // Four pixels in from the left edge of the item and halfway down, in the viewport's
    // coordinates, as the mouse calls take them.
    QPoint on_label(long handle) const
    {
        const QRect r = tree->item_rect(handle);
        return { r.left() + 4, r.center().y() };
    }
};

// The mouse through the X server: pressed on A, moved past the drag distance and over B, released there. A moves
// below B as a paste moves it; dragged over its own parent first, the pointer said no.
TEST_F(catalogue_fixture, dragging_an_entry_onto_a_folder_moves_it_there)
{
    ASSERT_NE(tree, nullptr);
    QWidget* viewport = tree->view()->viewport();
    const QString root = tree->label(tree->first_item());
    // The points are worked out before the press, while the tree still stands as it was filled.
    const QPoint from = on_label(item({ root, u"A"_s }));
    const QPoint onto = on_label(item({ root, u"B"_s }));
    const QPoint own_parent = on_label(tree->first_item());
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    // A press alone is no drag: the pointer has to pass the start distance. With Qt's usual 10
    // this moves it 14 pixels to the right.
    QTest::mouseMove(viewport, from + QPoint(QApplication::startDragDistance() + 4, 0));
    QTest::mouseMove(viewport, own_parent);
    // Lets pending events run before the cursor is read.
    QTest::qWait(20);
    EXPECT_EQ(viewport->cursor().shape(), Qt::ForbiddenCursor);
    QTest::mouseMove(viewport, onto);
    QTest::qWait(20);
    EXPECT_EQ(viewport->cursor().shape(), Qt::DragMoveCursor);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, onto);
    QTest::qWait(50);
    // The stored parent and the tree are checked apart, since either could change without the
    // other. Last, the drag's cursor must be gone.
    EXPECT_EQ(parent_of(dir.filePath(u"vorden.db"_s), u"A"_s), u"B"_s);
    EXPECT_NE(item({ root, u"B"_s, u"A"_s }), 0);
    EXPECT_NE(viewport->cursor().shape(), Qt::DragMoveCursor);
}

// Escape during a drag: released over a folder that would take it, nothing moves.
TEST_F(catalogue_fixture, escape_ends_a_drag_without_a_move)
{
    ASSERT_NE(tree, nullptr);
    QWidget* viewport = tree->view()->viewport();
    const QString root = tree->label(tree->first_item());
    const QPoint from = on_label(item({ root, u"A"_s }));
    const QPoint onto = on_label(item({ root, u"B"_s }));
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport, from + QPoint(QApplication::startDragDistance() + 4, 0));
    QTest::mouseMove(viewport, onto);
    // The key goes to the view, which takes the keyboard, while the mouse events go to its
    // viewport.
    QTest::keyClick(tree->view(), Qt::Key_Escape);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, onto);
    QTest::qWait(50);
    // The parent that fill_catalogue gave A; the doubled backslash is one in the stored text.
    EXPECT_EQ(parent_of(dir.filePath(u"vorden.db"_s), u"A"_s), u"\\root"_s);
}

TEST_F(catalogue_fixture, the_keyboard_starts_in_the_tree)
{
    ASSERT_NE(tree, nullptr);
    // Qt reports no focus widget while none of its windows is active, so the frame has to be
    // active before the question means anything.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    EXPECT_EQ(QApplication::focusWidget(), tree->view());
}

// Each picture the catalogue uses says what it stands for.
TEST_F(catalogue_fixture, the_tree_pictures_say_what_they_mean)
{
    ASSERT_NE(tree, nullptr);
    const QString root = tree->label(tree->first_item());
    const struct
    {
        QStringList path;
        QString tip;
    } cases[] = {
        { { root }, u"目录的根"_s },
        { { root, u"M"_s }, u"任务菜单"_s },
        { { root, u"A"_s }, u"决策夹"_s },
        { { root, u"A"_s, u"Q.查询设计"_s }, u"决策查询"_s },
    };
    // The query lies below A and has no place on the screen until A is open, so indexAt could not
    // find it.
    tree->expand(item({ root, u"A"_s }));
    for (const auto& c : cases) {
        const long h = item(c.path);
        // Stops here on a missing entry, as on_label needs a real handle.
        ASSERT_NE(h, 0) << qPrintable(c.path.join(u'/'));
        // The tip is read from the model index under the label, the same index a pointer resting
        // there would meet.
        const QModelIndex i = tree->view()->indexAt(on_label(h));
        EXPECT_EQ(i.data(Qt::ToolTipRole).toString(), c.tip) << qPrintable(c.path.join(u'/'));
    }
}

} // namespace
