// Pictures of the host frame for the README: the frame with each window, the command menu, the create-folder dialog,
// a ping run's result, the history of a slow site (its runs and its changes of state) and of a LAN site, the 窗口 menu
// over cascaded sheets, the frame at 800 x 600, the windows under a dark desktop, the find dialog with its matches,
// the command menu and the recycle bin (with some of its rows chosen) after some of the catalogue's commands, and the
// current problems with the acknowledgement dialog, on the demo data, with fixed fonts and style. Run by
// scripts/screenshots under Xvfb.
#include "app/app_context.h"
#include "app/database_setup.h"
#include "app/gui_host_ui.h"
#include "app/translations.h"
#include "app/w_main.h"
#include "platform/core/settings_file.h"
#include "platform/core/sql_dialect.h"
#include "platform/core/transaction.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/dw_control.h"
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
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <tuple>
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

// The changes of state of 东城税务所 over that day, as the monitor stored them: down behind its parent at the two lost
// runs, seen by both probes, acknowledged while it was down, and up again an hour later.
void store_demo_events(transaction& t, const QDateTime& start, const QString& user)
{
    struct demo_event
    {
        int run;
        const char16_t* probe;
        const char16_t* kind;
        const char16_t* old_state;
        const char16_t* new_state;
        QVariant outage;
        int notice = 0; // 2: sent
        bool by_user = false;
        const char16_t* comment = nullptr;
    };
    const QVariant none(QMetaType(QMetaType::LongLong));
    const std::vector<demo_event> events = {
        { 30, u"中心机房", u"down", u"通", u"不通", none },
        { 30, u"城区机房", u"down", u"通", u"不通", none },
        { 30, u"*", u"down", u"通", u"不通", none, 2 },
        { 31, u"*", u"ack", u"不通", u"不通", none, 0, true, u"城区分局线路抢修中，已报电信" },
        { 32, u"中心机房", u"up", u"不通", u"通", 3600 },
        { 32, u"城区机房", u"up", u"不通", u"通", 3600 },
        { 32, u"*", u"up", u"不通", u"通", 3600, 2 },
    };
    long long event_id = 0;
    for (const demo_event& e : events)
        (void)t.execute(
          u"INSERT INTO help_meshwork_event (event_id, id, id_name, probe, kind, old_state, new_state, "
          "event_time, root_cause, parent_name, outage_seconds, by_user, comment, notice) VALUES "
          "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
          QVariantList{ ++event_id,
                        u"127.0.0.3"_s,
                        u"东城税务所"_s,
                        QString::fromUtf16(e.probe),
                        QString::fromUtf16(e.kind),
                        QString::fromUtf16(e.old_state),
                        QString::fromUtf16(e.new_state),
                        zone_free_time_text(start.addSecs(qint64(e.run) * 1800)),
                        u"城区分局"_s,
                        u"城区分局"_s,
                        e.outage,
                        e.by_user ? QVariant(user) : QVariant(QMetaType(QMetaType::QString)),
                        e.comment ? QVariant(QString::fromUtf16(e.comment)) : QVariant(QMetaType(QMetaType::QString)),
                        e.notice });
}

// The history window on the site whose entry in the site list begins with this name, on its tab of that number
// (0: the runs, 1: the changes of state).
void shoot_site_history(shooter& s, const QString& id_name, const QString& picture, int tab = 0)
{
    library_window* w = s.app.windows->open(u"w_help_meshwork_history"_s);
    if (auto* site = w ? static_cast<ddlb_control*>(w->find_control(u"ddlb_site"_s)) : nullptr) {
        for (int i = 1; i <= site->total_items(); ++i)
            if (site->item_text(i).startsWith(id_name))
                site->box()->setCurrentIndex(i - 1);
    }
    if (auto* tabs = w ? w->findChild<QTabWidget*>(u"tab_lists"_s) : nullptr)
        tabs->setCurrentIndex(tab);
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
    const QDateTime start = QDateTime::currentDateTime().addSecs(-24 * 3600);
    store_demo_history(t, start);
    store_demo_events(t, start, text_of(s.app.values.cadre_code));
    // The demo runs went in past the monitor's store, which keeps the availability rollup: without it (and without
    // its record) the figures are read from the runs, until init-db makes the rollup.
    for (const char* table :
         { "help_meshwork_hour", "help_meshwork_day", "help_meshwork_day_rtt", "help_meshwork_rollup_state" })
        (void)t.execute(u"DELETE FROM "_s + QString::fromLatin1(table));
    (void)t.disconnect();
    shoot_site_history(s, u"东城税务所"_s, u"w_help_meshwork_history"_s);
    shoot_site_history(s, u"数据中心机房"_s, u"w_help_meshwork_history_lan"_s);
    shoot_site_history(s, u"东城税务所"_s, u"w_help_meshwork_history_events"_s, 1);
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
    shoot_site_history(s, u"东城税务所"_s, u"dark_w_help_meshwork_history_events"_s, 1);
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
    // The command menu after them, offering to take the last one back.
    if (const long item = item_at(tree, { u"张明的常用查询"_s }); item != 0) {
        tree.select_item(item);
        // At the entry, as a right click there pops it up.
        QTreeView* view = tree.view();
        const QModelIndex entry = find_label(*view->model(), view->model()->index(0, 0), u"张明的常用查询"_s);
        const QPoint at = view->viewport()->mapTo(w, view->visualRect(entry).center());
        w->set_pointer_override(QPoint(units::from_px_x(at.x()), units::from_px_y(at.y()) - 200));
        s.while_open([&] { tree.on_rclicked(item); },
                     [&](QWidget& menu) {
                         s.shoot(u"popup_menu_undo"_s);
                         menu.close();
                     });
    } else {
        ++s.failures;
    }
    s.close_all();
    // Maximised, as a user reading the log would have it, so that every column shows whole.
    library_window* bin = s.app.windows->open(u"w_vorden_tool_trash"_s);
    if (bin && bin->parentWidget())
        bin->parentWidget()->showMaximized();
    s.shoot(u"w_vorden_tool_trash"_s);
    // Three of the deleted entries chosen, as a click and two Ctrl+clicks choose them, to be restored at once.
    if (auto* list = bin ? static_cast<dw_control*>(bin->find_control(u"dw_1"_s)) : nullptr) {
        QTableView* table = list->table();
        for (const int row : { 0, 2, 3 })
            if (row < table->model()->rowCount())
                table->selectionModel()->select(table->model()->index(row, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        s.shoot(u"w_vorden_tool_trash_chosen"_s);
    }
    s.close_all();
}

// Two sites down now in the network's view, as the last runs of both probes found them: 郊县分局 for two hours and a
// quarter, acknowledged, and 稽查局 for twenty minutes. Stored afresh before each picture, since a ping run finds
// every loopback site up.
void store_demo_problems(shooter& s, const QString& database)
{
    transaction t;
    t.params.sql_dialect = dialect::sqlite;
    t.params.database = database;
    if (t.connect() != 0) {
        ++s.failures;
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    for (const auto& [id, name, minutes] :
         { std::tuple{ u"127.0.0.5"_s, u"郊县分局"_s, 135 }, std::tuple{ u"127.0.0.6"_s, u"稽查局"_s, 20 } }) {
        (void)t.execute(u"DELETE FROM help_meshwork_site_state WHERE id = ?"_s, { id });
        (void)t.execute(u"DELETE FROM help_meshwork_ack WHERE id = ?"_s, { id });
        for (const QString& probe : { u"*"_s, u"中心机房"_s, u"城区机房"_s })
            (void)t.execute(u"INSERT INTO help_meshwork_site_state (id, probe, id_name, state, since, down_runs, "
                            "last_run, root_cause, in_maintenance) VALUES (?, ?, ?, '不通', ?, ?, ?, ?, 0)"_s,
                            { id,
                              probe,
                              name,
                              zone_free_time_text(now.addSecs(-60 * minutes)),
                              minutes / 5,
                              zone_free_time_text(now.addSecs(-60)),
                              name });
    }
    // The acknowledgement of 郊县分局, as "确认故障" stores it: until it is reachable again.
    const auto ack = t.execute(u"INSERT INTO help_meshwork_ack (id, id_name, ack_by, comment, ack_until, set_at) "
                               "VALUES (?, ?, ?, ?, NULL, ?)"_s,
                               { u"127.0.0.5"_s,
                                 u"郊县分局"_s,
                                 text_of(s.app.values.cadre_code),
                                 u"郊县分局光缆被挖断，已报电信，预计下午修复"_s,
                                 zone_free_time_text(now.addSecs(-3600)) });
    if (!ack || !t.commit()) {
        std::fprintf(stderr, "cannot store the demo problems\n");
        ++s.failures;
    }
    (void)t.disconnect();
}

// The window 当前故障 on those problems, the acknowledged one chosen; then the acknowledgement dialog on it.
void shoot_problems(shooter& s, const QString& database, const QString& prefix, bool with_dialog)
{
    store_demo_problems(s, database);
    library_window* w = s.app.windows->open(u"w_help_meshwork_problems"_s);
    auto* list = w ? static_cast<dw_control*>(w->find_control(u"dw_1"_s)) : nullptr;
    if (!list) {
        ++s.failures;
        return;
    }
    list->on_clicked(1);
    s.shoot(prefix + u"w_help_meshwork_problems"_s);
    if (with_dialog)
        s.while_open([&] { static_cast<cb_control*>(w->find_control(u"cb_ack"_s))->press(); },
                     [&](QWidget& dialog) {
                         s.shoot(prefix + u"w_help_meshwork_ack"_s);
                         dialog.close();
                     });
    s.close_all();
}

void shoot_all_problems(shooter& s, const QString& database)
{
    shoot_problems(s, database, QString(), true);
    look::use_scheme(look::scheme::dark);
    shoot_problems(s, database, u"dark_"_s, true);
    look::use_light_palette();
    const QSize kept = s.frame.size();
    s.frame.resize(800, 600);
    QTest::qWait(200);
    shoot_problems(s, database, u"small_"_s, false);
    s.frame.resize(kept);
    QTest::qWait(200);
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
    shoot_all_problems(s, data.filePath(u"vorden.db"_s));
    app.reset();
    return s.failures == 0 ? 0 : 1;
}
