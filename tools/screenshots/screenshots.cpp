// Pictures of the host frame for the README: the frame with each window, the command menu, the create-folder dialog,
// a ping run's result, the history of a slow site and of a LAN site, the 窗口 menu over cascaded sheets, the frame at
// 800 x 600, the windows under a dark desktop, the find dialog with its matches and the recycle bin after some of the
// catalogue's commands, on the demo data, with fixed fonts and style. Run by scripts/screenshots under Xvfb.
#include "app/app_context.h"
#include "app/database_setup.h"
#include "app/gui_host_ui.h"
#include "app/translations.h"
#include "app/w_main.h"
#include "platform/core/settings_file.h"
#include "platform/core/sql_dialect.h"
#include "platform/core/transaction.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/library_window.h"
#include "platform/ui/look.h"
#include "platform/ui/tree_control.h"
#include "platform/ui/units.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

using namespace zr;
using namespace Qt::StringLiterals;

namespace {

struct shooter
{
    QDir out;
    app_context& app;
    w_main& frame;
    int failures = 0;

    // The frame and whatever stands over it (menus, dialogs), as the screen shows them.
    void shoot(const QString& name)
    {
        QTest::qWait(300);
        const QRect r = frame.frameGeometry();
        const QPixmap shot = frame.screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
        const QString path = out.filePath(name + u".png"_s);
        if (!shot.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failures;
        } else {
            std::printf("%s\n", qPrintable(path));
        }
    }

    // Runs open (which blocks in a menu or a modal dialog); when something pops up, act runs on it.
    void while_open(const std::function<void()>& open, const std::function<void(QWidget&)>& act)
    {
        QTimer poll;
        poll.setInterval(50);
        bool done = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activePopupWidget();
            if (!w)
                w = QApplication::activeModalWidget();
            if (!w || done)
                return;
            done = true;
            poll.stop();
            act(*w);
        });
        poll.start();
        open();
    }

    QAction* menu_action(const QString& class_name) const
    {
        for (QAction* a : frame.menuBar()->findChild<QMenu*>(u"menu_system"_s)->actions())
            if (a->objectName() == class_name)
                return a;
        return nullptr;
    }

    void close_all()
    {
        for (library_window* w : app.windows->open_windows())
            app.windows->close(w);
        QTest::qWait(100);
    }
};

QModelIndex find_label(const QAbstractItemModel& m, const QModelIndex& parent, const QString& label)
{
    for (int r = 0; r < m.rowCount(parent); ++r) {
        const QModelIndex i = m.index(r, 0, parent);
        if (i.data().toString().startsWith(label))
            return i;
    }
    return {};
}

void shoot_windows(shooter& s)
{
    for (const QString& class_name : { u"w_vorden_tool"_s,
                                       u"w_main_tool"_s,
                                       u"w_help_meshwork"_s,
                                       u"w_help_type"_s,
                                       u"w_help_version"_s,
                                       u"w_help_version_new"_s }) {
        s.menu_action(class_name)->trigger();
        s.shoot(class_name);
        s.close_all();
    }
    s.while_open([&] { s.menu_action(u"w_help_about"_s)->trigger(); },
                 [&](QWidget& dialog) {
                     s.shoot(u"w_help_about"_s);
                     dialog.close();
                 });
}

// The command menu on a folder of the catalogue, then the create-folder dialog chosen from it.
void shoot_catalogue_menu(shooter& s)
{
    library_window* w = s.app.windows->open(u"w_vorden_tool"_s);
    auto* tree = static_cast<tree_control*>(w->find_control(u"tv_1"_s));
    QTreeView* view = tree->view();
    const QModelIndex root = view->model()->index(0, 0);
    const QModelIndex folder = find_label(*view->model(), root, u"税收征管"_s);
    view->setCurrentIndex(folder);
    const QPoint at = view->viewport()->mapTo(w, view->visualRect(folder).center());
    w->set_pointer_override(QPoint(units::from_px_x(at.x()), units::from_px_y(at.y()) - 200));
    // The dialog the menu's "创建决策夹(&F)" opens, shot while it waits for the user.
    QTimer dialog_watch;
    dialog_watch.setInterval(50);
    QObject::connect(&dialog_watch, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        dialog_watch.stop();
        s.shoot(u"w_vorden_tool_create_dir"_s);
        dialog->close();
    });
    s.while_open([&] { tree->on_rclicked(long(folder.internalId())); },
                 [&](QWidget& menu) {
                     s.shoot(u"popup_menu"_s);
                     dialog_watch.start();
                     QTest::keyClick(&menu, Qt::Key_F);
                 });
    QTest::qWait(200);
    s.close_all();
}

// A ping run over the organisation's sites (loopback addresses in the demo data), shot when its grades are in.
void shoot_ping_run(shooter& s, const QString& picture = u"ping_run"_s)
{
    library_window* w = s.app.windows->open(u"w_help_meshwork"_s);
    auto* tree = static_cast<tree_control*>(w->find_control(u"tv_1"_s));
    tree->on_dclicked(tree->first_item());
    QElapsedTimer waited;
    waited.start();
    while (w->timer_running() && waited.elapsed() < 60000)
        QTest::qWait(100);
    s.shoot(picture);
    s.close_all();
}

// One stored run of a site, as a ping run appends it: the round trips (nothing for a lost echo) and the grade.
struct demo_run
{
    std::vector<std::optional<qlonglong>> trips;
    bool behind_parent = false;
};

void store_demo_runs(transaction& t,
                     const QString& id_name,
                     const QString& id,
                     const QDateTime& start,
                     const std::vector<demo_run>& runs)
{
    for (size_t i = 0; i < runs.size(); ++i) {
        QVariantList trips;
        qlonglong sum = 0;
        int lost = 0;
        // The jitter as a run stores it: the mean step between consecutive echoes that came back.
        std::optional<qlonglong> previous;
        qlonglong steps = 0;
        int stepped = 0;
        for (const auto& ms : runs[i].trips) {
            trips << (ms ? QVariant(*ms) : QVariant(QMetaType(QMetaType::LongLong)));
            sum += ms.value_or(0);
            lost += ms ? 0 : 1;
            if (ms && previous) {
                steps += std::abs(*ms - *previous);
                ++stepped;
            }
            previous = ms ? ms : previous;
        }
        const QVariant jitter = stepped ? QVariant(double(steps) / stepped) : QVariant(QMetaType(QMetaType::Double));
        const bool down = lost == 4;
        const QString status = down ? u"不通"_s : (lost > 0 ? u"[通]"_s : u"通"_s);
        const QString quality =
          down ? QString() : (lost > 0 ? u"极差"_s : (sum < 10 ? u"好"_s : (sum < 40 ? u"一般"_s : u"差"_s)));
        const QString score = lost > 0 ? QString() : QString::number(sum);
        (void)t.execute(u"INSERT INTO help_meshwork_history (run_time, id_name, id, rtt1, rtt2, rtt3, rtt4, status, "
                        "quality, score, behind_parent, jitter) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                        QVariantList{ zone_free_time_text(start.addSecs(qint64(i) * 1800)), id_name, id }
                          << trips << status << quality << score << (runs[i].behind_parent ? 1 : 0) << jitter);
    }
}

// A day of runs of two sites: 东城税务所 over a slow line, some runs with lost echoes, two of them unreachable
// through the parent; 数据中心机房 on the LAN, answering in 1 to 5 ms, once not at all.
void store_demo_history(transaction& t, const QDateTime& start)
{
    std::vector<demo_run> slow, lan;
    for (int i = 0; i < 48; ++i) {
        const bool down = i == 30 || i == 31;
        const int base = 3 + (i % 7) + (i > 36 ? 6 : 0);
        demo_run r{ {}, down };
        for (int k = 0; k < 4; ++k)
            r.trips.push_back(down || (i % 11 == 5 && k == 2) ? std::nullopt
                                                              : std::optional<qlonglong>(base + (k * i) % 5));
        slow.push_back(r);
        demo_run l;
        for (int k = 0; k < 4; ++k)
            l.trips.push_back(i == 20 || (i % 13 == 7 && k == 1)
                                ? std::nullopt
                                : std::optional<qlonglong>(1 + (i + k * 3) % 5 / 2 + (i > 40 ? 2 : 0)));
        lan.push_back(l);
    }
    store_demo_runs(t, u"东城税务所"_s, u"127.0.0.3"_s, start, slow);
    store_demo_runs(t, u"数据中心机房"_s, u"127.0.0.7"_s, start, lan);
}

// The history window on the site whose entry in the site list begins with this name.
void shoot_site_history(shooter& s, const QString& id_name, const QString& picture)
{
    library_window* w = s.app.windows->open(u"w_help_meshwork_history"_s);
    if (auto* site = w ? static_cast<ddlb_control*>(w->find_control(u"ddlb_site"_s)) : nullptr) {
        for (int i = 1; i <= site->total_items(); ++i)
            if (site->item_text(i).startsWith(id_name))
                site->box()->setCurrentIndex(i - 1);
    }
    s.shoot(picture);
    s.close_all();
}

void shoot_history(shooter& s, const QString& database)
{
    transaction t;
    t.params.sql_dialect = dialect::sqlite;
    t.params.database = database;
    if (t.connect() != 0) {
        ++s.failures;
        return;
    }
    store_demo_history(t, QDateTime::currentDateTime().addSecs(-24 * 3600));
    // The demo runs went in past the monitor's store, which keeps the availability rollup: without it (and without
    // its record) the figures are read from the runs, until init-db makes the rollup.
    for (const char* table :
         { "help_meshwork_hour", "help_meshwork_day", "help_meshwork_day_rtt", "help_meshwork_rollup_state" })
        (void)t.execute(u"DELETE FROM "_s + QString::fromLatin1(table));
    (void)t.disconnect();
    shoot_site_history(s, u"东城税务所"_s, u"w_help_meshwork_history"_s);
    shoot_site_history(s, u"数据中心机房"_s, u"w_help_meshwork_history_lan"_s);
}

// Five sheets cascaded from 窗口 → 层叠, and the 窗口 menu open over them with its list of sheets.
void shoot_window_menu(shooter& s)
{
    for (const QString& class_name :
         { u"w_vorden_tool"_s, u"w_main_tool"_s, u"w_help_meshwork"_s, u"w_help_type"_s, u"w_help_version"_s })
        s.menu_action(class_name)->trigger();
    auto* menu = s.frame.menuBar()->findChild<QMenu*>(u"menu_window"_s);
    menu->findChild<QAction*>(u"cascade"_s, Qt::FindDirectChildrenOnly)->trigger();
    s.frame.menuBar()->setActiveAction(menu->menuAction());
    s.shoot(u"window_menu"_s);
    menu->hide();
    s.close_all();
}

// Runs open, which shows a menu; key picks its item, which opens a modal dialog, shot as picture and closed.
void shoot_dialog_from_menu(shooter& s, const std::function<void()>& open, Qt::Key key, const QString& picture)
{
    QTimer dialog_watch;
    dialog_watch.setInterval(50);
    QObject::connect(&dialog_watch, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        dialog_watch.stop();
        s.shoot(picture);
        dialog->close();
    });
    s.while_open(open, [&](QWidget& menu) {
        dialog_watch.start();
        QTest::keyClick(&menu, key);
    });
    QTest::qWait(200);
}

// Every sheet of the menu open and tiled: each stays inside the area.
void shoot_tiled(shooter& s)
{
    for (const QString& class_name : s.app.features.windows.class_names())
        if (QAction* open = s.menu_action(class_name); open && class_name != u"w_help_about"_s)
            open->trigger();
    s.frame.menuBar()->findChild<QMenu*>(u"menu_window"_s)->findChild<QAction*>(u"tile"_s)->trigger();
    s.shoot(u"tiled"_s);
    s.close_all();
}

// The windows under a dark desktop, as [User] Theme=system gives them there: the dark face, each colour the windows
// fix shown as its counterpart of the same hue.
void shoot_dark_face(shooter& s)
{
    look::use_scheme(look::scheme::dark);
    for (const auto& [class_name, picture] : { std::pair{ u"w_vorden_tool"_s, u"dark_desktop"_s },
                                               std::pair{ u"w_help_type"_s, u"dark_w_help_type"_s },
                                               std::pair{ u"w_help_version_new"_s, u"dark_w_help_version_new"_s } }) {
        s.menu_action(class_name)->trigger();
        s.shoot(picture);
        s.close_all();
    }
    s.while_open([&] { s.menu_action(u"w_help_about"_s)->trigger(); },
                 [&](QWidget& dialog) {
                     s.shoot(u"dark_w_help_about"_s);
                     dialog.close();
                 });
    shoot_ping_run(s, u"dark_ping_run"_s);
    shoot_site_history(s, u"东城税务所"_s, u"dark_w_help_meshwork_history"_s);
    look::use_light_palette();
}

// The frame at 800 x 600: the catalogue, a site's history (its sheet larger than the area, reached by the area's
// scroll bars), the maintenance dialog and its list.
void shoot_small_frame(shooter& s)
{
    const QSize kept = s.frame.size();
    s.frame.resize(800, 600);
    QTest::qWait(200);
    s.menu_action(u"w_vorden_tool"_s)->trigger();
    s.shoot(u"small_w_vorden_tool"_s);
    s.close_all();
    shoot_site_history(s, u"东城税务所"_s, u"small_w_help_meshwork_history"_s);
    library_window* monitor = s.app.windows->open(u"w_help_meshwork"_s);
    auto* tree = static_cast<tree_control*>(monitor->find_control(u"tv_1"_s));
    shoot_dialog_from_menu(
      s, [&] { tree->on_rclicked(tree->first_item()); }, Qt::Key_M, u"small_w_help_meshwork_maintenance"_s);
    s.close_all();
    s.menu_action(u"w_help_meshwork_maintenance_list"_s)->trigger();
    s.shoot(u"small_w_help_meshwork_maintenance_list"_s);
    s.close_all();
    s.frame.resize(kept);
    QTest::qWait(200);
}

// The item reached from the root item by labels, each the beginning of a child's label; 0 when there is none.
long item_at(const tree_control& tree, const QStringList& labels)
{
    long at = tree.first_item();
    for (const QString& label : labels) {
        long found = 0;
        for (long child : tree.children(at))
            if (tree.label(child).startsWith(label))
                found = child;
        if (found == 0)
            return 0;
        at = found;
    }
    return at;
}

// The find dialog over the catalogue with the matches of a text found in names, designers and descriptions.
void shoot_find(shooter& s)
{
    library_window* w = s.app.windows->open(u"w_vorden_tool"_s);
    auto* tree = static_cast<tree_control*>(w->find_control(u"tv_1"_s));
    s.while_open([&] { QTest::keyClick(tree->view(), Qt::Key_F, Qt::ControlModifier); },
                 [&](QWidget& dialog) {
                     auto* find = qobject_cast<library_window*>(&dialog);
                     if (!find)
                         find = dialog.findChild<library_window*>();
                     if (!find) {
                         ++s.failures;
                         dialog.close();
                         return;
                     }
                     static_cast<sle_control*>(find->find_control(u"sle_1"_s))->set_text(u"计划"_s);
                     static_cast<cb_control*>(find->find_control(u"cb_1"_s))->press();
                     s.shoot(u"w_vorden_tool_find"_s);
                     static_cast<cb_control*>(find->find_control(u"cb_3"_s))->press();
                 });
    s.close_all();
}

// One command of the catalogue's menu on the entry at labels, chosen by its key; a name it asks for is typed.
void run_catalogue_command(shooter& s,
                           tree_control& tree,
                           const QStringList& labels,
                           Qt::Key key,
                           const QString& typed = QString())
{
    const long item = item_at(tree, labels);
    if (item == 0) {
        std::fprintf(stderr, "no entry %s\n", qPrintable(labels.join(u'/')));
        ++s.failures;
        return;
    }
    tree.select_item(item);
    // What the command asks while it runs: the new name or the rights; anything else is a fault of the seeding.
    QTimer answer;
    answer.setInterval(50);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w)
            return;
        if (auto* input = qobject_cast<QInputDialog*>(w)) {
            input->setTextValue(typed);
            input->accept();
            return;
        }
        // The rights box: the first right not granted is granted.
        if (auto* rights = qobject_cast<QDialog*>(w); rights && !w->findChildren<QCheckBox*>().isEmpty()) {
            for (QCheckBox* box : w->findChildren<QCheckBox*>())
                if (!box->isChecked()) {
                    box->setChecked(true);
                    break;
                }
            rights->accept();
            return;
        }
        std::fprintf(stderr, "unexpected dialog %s\n", qPrintable(w->windowTitle()));
        ++s.failures;
        w->close();
    });
    s.while_open([&] { tree.on_rclicked(item); },
                 [&](QWidget& menu) {
                     answer.start();
                     QPointer<QWidget> open_menu(&menu);
                     QTest::keyClick(&menu, key);
                     // A disabled item leaves the menu open.
                     QTimer::singleShot(500, open_menu.data(), [failures = &s.failures, labels, open_menu] {
                         if (open_menu && open_menu->isVisible()) {
                             std::fprintf(stderr, "command not offered on %s\n", qPrintable(labels.join(u'/')));
                             ++*failures;
                             open_menu->close();
                         }
                     });
                 });
    QTest::qWait(100);
}

// The recycle bin after a morning of the catalogue's commands: entries renamed, task menus moved, rights changed,
// entries cut and pasted elsewhere and some deleted, each through the command menu, so that the log has more rows
// than its first page.
void shoot_bin(shooter& s)
{
    library_window* w = s.app.windows->open(u"w_vorden_tool"_s);
    auto& tree = *static_cast<tree_control*>(w->find_control(u"tv_1"_s));
    const auto run = [&](const QString& path, Qt::Key key, const QString& typed = QString()) {
        run_catalogue_command(s, tree, path.split(u'/'), key, typed);
    };
    run(u"张明的查询/测试查询"_s, Qt::Key_M, u"旧测试查询"_s);
    run(u"稽查管理"_s, Qt::Key_U);
    run(u"稽查管理"_s, Qt::Key_U);
    run(u"计划统计"_s, Qt::Key_U);
    run(u"稽查管理"_s, Qt::Key_O);
    run(u"张明的查询/临时查询/纳税人名单"_s, Qt::Key_T);
    run(u"张明的查询"_s, Qt::Key_P);
    run(u"税收征管/征管月报"_s, Qt::Key_M, u"征管月度报表"_s);
    run(u"征管科专用"_s, Qt::Key_R);
    run(u"计划统计"_s, Qt::Key_O);
    run(u"税收征管"_s, Qt::Key_U);
    run(u"张明的查询/临时查询"_s, Qt::Key_D);
    run(u"计划统计/年度分析/重点税源监控"_s, Qt::Key_T);
    run(u"税收征管"_s, Qt::Key_P);
    run(u"计划统计/分税种收入对比"_s, Qt::Key_M, u"分税种收入同比"_s);
    run(u"征管科专用/滞纳金明细"_s, Qt::Key_D);
    run(u"计划统计"_s, Qt::Key_U);
    run(u"稽查管理"_s, Qt::Key_O);
    run(u"特殊名称"_s, Qt::Key_M, u"特殊字符名称"_s);
    run(u"张明的查询/纳税人名单"_s, Qt::Key_D);
    run(u"税收征管"_s, Qt::Key_U);
    run(u"稽查管理/选案分析"_s, Qt::Key_R);
    run(u"税收征管/发票领用情况"_s, Qt::Key_T);
    run(u"计划统计"_s, Qt::Key_P);
    run(u"税收征管/征管月度报表/月度入库统计"_s, Qt::Key_D);
    run(u"计划统计"_s, Qt::Key_O);
    run(u"稽查管理/稽查案件统计"_s, Qt::Key_M, u"稽查案件月报"_s);
    run(u"税收征管/征管月度报表"_s, Qt::Key_D);
    run(u"稽查管理"_s, Qt::Key_U);
    run(u"计划统计/收入计划完成情况"_s, Qt::Key_T);
    run(u"税收征管"_s, Qt::Key_P);
    run(u"张明的查询/旧测试查询"_s, Qt::Key_D);
    run(u"张明的查询"_s, Qt::Key_M, u"张明的常用查询"_s);
    s.close_all();
    // Maximised, as a user reading the log would have it, so that every column shows whole.
    if (library_window* bin = s.app.windows->open(u"w_vorden_tool_trash"_s); bin && bin->parentWidget())
        bin->parentWidget()->showMaximized();
    s.shoot(u"w_vorden_tool_trash"_s);
    s.close_all();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vorden-screenshots DIR\n");
        return 2;
    }
    QApplication application(argc, argv);
    look::use_light_palette();
    QApplication::setFont(QFont(u"Noto Sans CJK SC"_s, 9));
    install_chinese_texts(application);
    look::install_font_substitutes();

    QTemporaryDir data;
    const QString settings = data.filePath(u"vorden.ini"_s);
    if (!write_default_settings(settings).ok() ||
        !set_up_sqlite(data.filePath(u"vorden.db"_s), data.filePath(u"report.db"_s), true).ok()) {
        std::fprintf(stderr, "cannot make the demo database\n");
        return 1;
    }
    auto ui = std::make_unique<gui_host_ui>();
    gui_host_ui* gui = ui.get();
    auto app = std::make_unique<app_context>(std::move(ui));
    app->values.inifile = settings;
    if (const auto s = settings_file::load(settings))
        load_user_values(app->values, s.value());
    w_main frame(*app);
    app->windows->set_mdi_area(frame.area());
    gui->set_frame(&frame);
    frame.move(0, 0);
    frame.resize(1280, 800);
    frame.show();
    if (!QTest::qWaitForWindowExposed(&frame))
        return 1;

    shooter s{ QDir(QString::fromLocal8Bit(argv[1])), *app, frame };
    QDir().mkpath(s.out.path());
    shoot_windows(s);
    shoot_catalogue_menu(s);
    shoot_ping_run(s);
    shoot_history(s, data.filePath(u"vorden.db"_s));
    shoot_window_menu(s);
    shoot_small_frame(s);
    shoot_tiled(s);
    shoot_dark_face(s);
    shoot_find(s);
    shoot_bin(s);
    app.reset();
    return s.failures == 0 ? 0 : 1;
}
