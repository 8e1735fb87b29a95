// Every window and dialog of the library laid out in the host frame at the two frame sizes a person meets most (a
// small 800 x 600 screen and a large 1600 x 1000 one): no two visible controls overlap, every control lies inside its
// window, and the window lies inside what holds it (the frame's sheet area, scrolled where a sheet does not fit; a
// dialog's own frame). The host's own dialogs and the calendars that pop up from date fields, made of Qt's widgets, are
// held to the same, and to lying on their screen. The suite runs at the scale the environment gives (CTest runs it at
// 1x and at 2x).
#include "app/app_context.h"
#include "app/database_setup.h"
#include "app/gui_host_ui.h"
#include "app/sheet.h"
#include "app/translations.h"
#include "app/w_main.h"
#include "platform/core/settings_file.h"
#include "platform/core/sql_dialect.h"
#include "platform/core/transaction.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/control_base.h"
#include "platform/ui/date_time_picker.h"
#include "platform/ui/dw_control.h"
#include "platform/ui/library_window.h"
#include "platform/ui/look.h"
#include "platform/ui/tree_control.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

using namespace zr;
using namespace Qt::StringLiterals;

namespace {

void settle()
{
    QTest::qWait(30);
}

// The visible controls of a window, each with its place in the window.
std::vector<std::pair<QString, QRect>> visible_controls(const library_window& w)
{
    std::vector<std::pair<QString, QRect>> out;
    for (const control* c : w.controls())
        if (QWidget* widget = c->widget(); widget && widget->isVisibleTo(&w))
            out.emplace_back(c->name(), QRect(widget->mapTo(&w, QPoint(0, 0)), widget->size()));
    return out;
}

bool box_around(const library_window& w, const QString& name, const QRect& inner, const QRect& outer)
{
    const control* c = w.find_control(name);
    return c && qobject_cast<QGroupBox*>(c->widget()) && outer.contains(inner);
}

// What is wrong with the layout of a window, one line a fault; empty when it holds.
QStringList layout_faults(const library_window& w)
{
    QStringList faults;
    const auto controls = visible_controls(w);
    for (const auto& [name, place] : controls)
        if (!w.rect().contains(place))
            faults << u"%1 (%2,%3 %4x%5) lies outside the window (%6x%7)"_s.arg(name)
                        .arg(place.x())
                        .arg(place.y())
                        .arg(place.width())
                        .arg(place.height())
                        .arg(w.width())
                        .arg(w.height());
    // A drop-down's design height holds its list: the box itself is one line high.
    for (const control* c : w.controls())
        if (auto* box = qobject_cast<QComboBox*>(c->widget()); box && box->isVisibleTo(&w))
            if (box->height() > box->sizeHint().height() + 2)
                faults << u"the drop-down %1 is drawn %2 px tall"_s.arg(c->name()).arg(box->height());
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const auto& [a, ra] = controls[i];
            const auto& [b, rb] = controls[j];
            if (!ra.intersects(rb) || box_around(w, a, rb, ra) || box_around(w, b, ra, rb))
                continue;
            // Edges that share one pixel line are where the design puts them (the about box's lines, a splitter bar
            // on its panes' edge, as their layout units give them); anything wider covers a part of a control.
            const QRect both = ra.intersected(rb);
            if (both.width() <= 1 || both.height() <= 1)
                continue;
            faults << u"%1 and %2 overlap by %3x%4"_s.arg(a, b).arg(both.width()).arg(both.height());
        }
    return faults;
}

// What is wrong with a dialog or a pop-up made of Qt's own widgets (the host's rights box, a field's calendar): each
// visible part (a direct child, or a button of a button box) lies inside it and is no smaller than its smallest size
// (a text cut off), no two parts overlap, and the whole lies on its screen.
QStringList widget_faults(const QWidget& top)
{
    std::vector<const QWidget*> parts;
    for (const QWidget* child : top.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisibleTo(&top))
            continue;
        if (qobject_cast<const QDialogButtonBox*>(child)) {
            for (const QAbstractButton* b : child->findChildren<QAbstractButton*>())
                if (b->isVisibleTo(&top))
                    parts.push_back(b);
        } else {
            parts.push_back(child);
        }
    }
    const auto name = [](const QWidget* w) {
        const auto* b = qobject_cast<const QAbstractButton*>(w);
        return QString::fromLatin1(w->metaObject()->className()) + (b ? u" "_s + b->text() : QString());
    };
    const auto place = [&top](const QWidget* w) { return QRect(w->mapTo(&top, QPoint(0, 0)), w->size()); };
    QStringList faults;
    for (const QWidget* w : parts) {
        const QRect r = place(w);
        if (!top.rect().contains(r))
            faults << u"%1 (%2,%3 %4x%5) lies outside (%6x%7)"_s.arg(name(w))
                        .arg(r.x())
                        .arg(r.y())
                        .arg(r.width())
                        .arg(r.height())
                        .arg(top.width())
                        .arg(top.height());
        const QSize least = w->minimumSizeHint();
        if (w->width() < least.width() || w->height() < least.height())
            faults << u"%1 is %2x%3, less than its %4x%5"_s.arg(name(w))
                        .arg(w->width())
                        .arg(w->height())
                        .arg(least.width())
                        .arg(least.height());
    }
    for (size_t i = 0; i < parts.size(); ++i)
        for (size_t j = i + 1; j < parts.size(); ++j) {
            const QRect both = place(parts[i]).intersected(place(parts[j]));
            if (both.width() > 1 && both.height() > 1)
                faults << u"%1 and %2 overlap by %3x%4"_s.arg(name(parts[i]), name(parts[j]))
                            .arg(both.width())
                            .arg(both.height());
        }
    if (const QScreen* screen = top.screen(); screen && !screen->geometry().contains(top.geometry()))
        faults << u"it runs past its screen (%1,%2 %3x%4 on %5x%6)"_s.arg(top.x())
                    .arg(top.y())
                    .arg(top.width())
                    .arg(top.height())
                    .arg(screen->geometry().width())
                    .arg(screen->geometry().height());
    return faults;
}

// Where the window is held: a sheet inside the frame's sheet area (scroll bars shown where it does not fit), or a
// dialog with the window filling it.
QStringList holder_faults(const library_window& w, const QMdiArea& area)
{
    QStringList faults;
    QWidget* holder = w.parentWidget();
    if (!holder)
        return { u"the window is not held"_s };
    if (!holder->rect().contains(QRect(w.mapTo(holder, QPoint(0, 0)), w.size())))
        faults << u"the window runs past its holder"_s;
    auto* s = qobject_cast<QMdiSubWindow*>(holder);
    if (!s)
        return faults;
    const QRect room = area.viewport()->rect();
    const QRect place = s->geometry();
    if (place.left() < 0 || place.top() < 0)
        faults << u"the sheet's title bar is out of sight"_s;
    if (place.right() > room.right() && !area.horizontalScrollBar()->isVisible())
        faults << u"the sheet runs past the right edge without a scroll bar"_s;
    if (place.bottom() > room.bottom() && !area.verticalScrollBar()->isVisible())
        faults << u"the sheet runs past the bottom without a scroll bar"_s;
    return faults;
}

// Runs open, which shows a modal window and waits; look is called with it, and it is closed.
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
        settle();
        look(*modal);
        if (auto* d = qobject_cast<QDialog*>(modal))
            d->reject();
        else
            modal->close();
    });
    poll.start();
    open();
    EXPECT_TRUE(seen) << "no modal window was shown";
}

// Picks the item of the open popup menu whose text starts with text.
void choose_in_popup(const QString& text)
{
    QTimer::singleShot(100, [text] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* a : menu->actions())
            if (a->text().startsWith(text)) {
                // Enter on an item not offered leaves the menu open, and the test waiting on it.
                if (!a->isEnabled()) {
                    ADD_FAILURE() << qPrintable(text) << " is not offered";
                    menu->close();
                    return;
                }
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        menu->close();
    });
}

class frame_at : public ::testing::TestWithParam<QSize>
{
protected:
    QTemporaryDir dir;
    std::unique_ptr<app_context> app;
    std::unique_ptr<w_main> frame;

    void SetUp() override
    {
        const QString settings = dir.filePath(u"vorden.ini"_s);
        ASSERT_TRUE(write_default_settings(settings).ok());
        ASSERT_TRUE(set_up_sqlite(dir.filePath(u"vorden.db"_s), dir.filePath(u"report.db"_s), true).ok());
        auto gui = std::make_unique<gui_host_ui>();
        gui_host_ui* ui = gui.get();
        app = std::make_unique<app_context>(std::move(gui));
        app->values.inifile = settings;
        if (const auto s = settings_file::load(settings))
            load_user_values(app->values, s.value());
        frame = std::make_unique<w_main>(*app);
        app->windows->set_mdi_area(frame->area());
        ui->set_frame(frame.get());
        frame->resize(GetParam());
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    void TearDown() override
    {
        app.reset();
        frame.reset();
    }

    void expect_holds(const library_window& w, const QString& what)
    {
        QStringList faults = layout_faults(w) + holder_faults(w, *frame->area());
        EXPECT_TRUE(faults.isEmpty()) << qPrintable(what) << " at " << GetParam().width() << "x" << GetParam().height()
                                      << ":\n  " << qPrintable(faults.join(u"\n  "_s));
    }
    void expect_widget_holds(const QWidget& w, const QString& what)
    {
        const QStringList faults = widget_faults(w);
        EXPECT_TRUE(faults.isEmpty()) << qPrintable(what) << " at " << GetParam().width() << "x" << GetParam().height()
                                      << ":\n  " << qPrintable(faults.join(u"\n  "_s));
    }
    // The calendar of the field pops up, holds its layout on its screen, and is put away.
    void expect_calendar_holds(const library_window& w, const QString& field)
    {
        auto* edit = static_cast<const sle_control*>(w.find_control(field));
        ASSERT_NE(edit, nullptr) << qPrintable(field);
        ASSERT_NE(edit->calendar(), nullptr) << qPrintable(field);
        edit->calendar()->open();
        settle();
        EXPECT_TRUE(edit->calendar()->popup()->isVisible()) << qPrintable(field);
        expect_widget_holds(*edit->calendar()->popup(), w.class_name() + u" "_s + field + u"'s calendar"_s);
        edit->calendar()->popup()->hide();
    }
    // Sites down now in the network's view, as every probe's last run a minute ago found them.
    void store_down_sites(const std::vector<std::pair<QString, QString>>& sites)
    {
        transaction t;
        t.params.sql_dialect = dialect::sqlite;
        t.params.database = dir.filePath(u"vorden.db"_s);
        ASSERT_EQ(t.connect(), 0);
        const QDateTime now = QDateTime::currentDateTime();
        for (const auto& [id, name] : sites)
            for (const QString& probe : { u"*"_s, u"a"_s })
                ASSERT_TRUE(
                  t.execute(u"INSERT INTO help_meshwork_site_state (id, probe, id_name, state, since, last_run, "
                            "root_cause) VALUES (?, ?, ?, '不通', ?, ?, ?)"_s,
                            { id,
                              probe,
                              name,
                              zone_free_time_text(now.addSecs(-7200)),
                              zone_free_time_text(now.addSecs(-60)),
                              name })
                    .ok());
        ASSERT_TRUE(t.disconnect().ok());
    }
};

TEST_P(frame_at, every_window_of_the_registry_holds_its_layout)
{
    for (const QString& class_name : app->features.windows.class_names()) {
        std::unique_ptr<library_window> probe = app->features.windows.make(class_name, app->values);
        if (probe->is_response()) {
            with_modal([&] { (void)app->windows->open(class_name); },
                       [&](QWidget& dialog) {
                           auto* w = dialog.findChild<library_window*>();
                           ASSERT_NE(w, nullptr) << qPrintable(class_name);
                           expect_holds(*w, class_name);
                       });
            continue;
        }
        library_window* w = app->windows->open(class_name);
        settle();
        if (!w || w->is_closing())
            continue; // a job that closes itself once it has run
        expect_holds(*w, class_name);
        app->windows->close(w);
        settle();
    }
}

TEST_P(frame_at, the_maintenance_dialog_holds_its_layout)
{
    library_window* monitor = app->windows->open(u"w_help_meshwork"_s);
    ASSERT_NE(monitor, nullptr);
    settle();
    auto* tree = static_cast<tree_control*>(monitor->find_control(u"tv_1"_s));
    const long site = tree->first_item();
    ASSERT_NE(site, 0);
    with_modal(
      [&] {
          choose_in_popup(u"维护(&M)"_s);
          tree->on_rclicked(site);
      },
      [&](QWidget& dialog) {
          auto* w = dialog.findChild<library_window*>();
          ASSERT_NE(w, nullptr);
          expect_holds(*w, u"w_help_meshwork_maintenance"_s);
          expect_calendar_holds(*w, u"sle_until"_s);
      });
}

// The calendars of the history window's span, at either end of the window's row of fields.
TEST_P(frame_at, the_calendars_of_the_history_window_hold_their_layout)
{
    library_window* history = app->windows->open(u"w_help_meshwork_history"_s);
    ASSERT_NE(history, nullptr);
    settle();
    for (const QString& field : { u"sle_from"_s, u"sle_to"_s })
        expect_calendar_holds(*history, field);
}

// 当前故障 with sites down, and the acknowledgement dialog on the one chosen.
TEST_P(frame_at, the_problems_window_and_its_dialog_hold_their_layout)
{
    store_down_sites({ { u"127.0.0.5"_s, u"郊县分局"_s }, { u"127.0.0.6"_s, u"稽查局"_s } });
    library_window* problems = app->windows->open(u"w_help_meshwork_problems"_s);
    ASSERT_NE(problems, nullptr);
    settle();
    auto* list = static_cast<dw_control*>(problems->find_control(u"dw_1"_s));
    ASSERT_EQ(list->data().row_count(), 2);
    expect_holds(*problems, u"w_help_meshwork_problems"_s);
    list->on_clicked(1);
    with_modal([&] { static_cast<cb_control*>(problems->find_control(u"cb_ack"_s))->press(); },
               [&](QWidget& dialog) {
                   auto* w = dialog.findChild<library_window*>();
                   ASSERT_NE(w, nullptr);
                   EXPECT_EQ(w->class_name(), u"w_help_meshwork_ack"_s);
                   expect_holds(*w, w->class_name());
               });
}

// The dialogs of the catalogue's command menu, chosen on a folder: the new folder and task menu on 税收征管, and the
// rights on 征管科专用 (not offered on 税收征管, a task menu).
TEST_P(frame_at, the_catalogue_dialogs_hold_their_layout)
{
    library_window* catalogue = app->windows->open(u"w_vorden_tool"_s);
    ASSERT_NE(catalogue, nullptr);
    settle();
    auto* tree = static_cast<tree_control*>(catalogue->find_control(u"tv_1"_s));
    const auto folder_named = [&](const QString& label) {
        for (long item : tree->children(tree->first_item()))
            if (tree->label(item) == label)
                return item;
        return 0L;
    };
    // No class: the host's own dialog, made of Qt's widgets.
    struct dialog_case
    {
        QString folder, item_text, dialog_class;
    };
    for (const dialog_case& c : { dialog_case{ u"税收征管"_s, u"创建决策夹(&F)"_s, u"w_vorden_tool_create_dir"_s },
                                  dialog_case{ u"税收征管"_s, u"创建任务菜单(&C)"_s, u"w_vorden_tool_create_m"_s },
                                  dialog_case{ u"征管科专用"_s, u"更改权限(&R)"_s, QString() } }) {
        const long folder = folder_named(c.folder);
        ASSERT_NE(folder, 0) << qPrintable(c.folder);
        tree->select_item(folder);
        with_modal(
          [&] {
              choose_in_popup(c.item_text);
              tree->on_rclicked(folder);
          },
          [&](QWidget& dialog) {
              auto* w = dialog.findChild<library_window*>();
              if (c.dialog_class.isEmpty()) {
                  EXPECT_EQ(w, nullptr) << qPrintable(c.item_text);
                  expect_widget_holds(dialog, c.item_text);
                  return;
              }
              ASSERT_NE(w, nullptr) << qPrintable(c.item_text);
              EXPECT_EQ(w->class_name(), c.dialog_class);
              expect_holds(*w, w->class_name());
          });
    }
}

// Tiling every sheet of the registry shares the area out and keeps each sheet that fits the area inside it.
TEST_P(frame_at, tiling_keeps_every_sheet_inside_the_area)
{
    for (const QString& class_name : app->features.windows.class_names())
        if (!app->features.windows.make(class_name, app->values)->is_response())
            (void)app->windows->open(class_name);
    settle();
    ASSERT_GE(app->windows->sheets().size(), 8u);
    frame->findChild<QAction*>(u"tile"_s)->trigger();
    settle();
    const QRect room = frame->area()->viewport()->rect();
    for (sheet* s : app->windows->sheets()) {
        if (s->width() > room.width() || s->height() > room.height())
            continue; // a fixed size larger than the area: it is reached by scrolling
        EXPECT_TRUE(room.contains(s->geometry()))
          << qPrintable(s->window()->class_name()) << " at " << s->x() << "," << s->y() << " " << s->width() << "x"
          << s->height() << " in " << room.width() << "x" << room.height();
    }
}

INSTANTIATE_TEST_SUITE_P(sizes,
                         frame_at,
                         ::testing::Values(QSize(800, 600), QSize(1600, 1000)),
                         [](const ::testing::TestParamInfo<QSize>& i) {
                             return std::to_string(i.param.width()) + "x" + std::to_string(i.param.height());
                         });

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
