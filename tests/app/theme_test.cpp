// The windows under a desktop's platform theme, on a real display (Xvfb, the xcb platform): CTest runs this program
// once for each theme a Debian desktop uses, naming in ZR_DESKTOP whether that desktop is light or dark. The face
// follows [User] Theme (system: the desktop's); on the dark face every text of the frame, the catalogue, the monitor's
// grid and the help windows reads at 4.5:1 or more, on the light face the windows' own colours are as they are.
#include "app/app_context.h"
#include "app/database_setup.h"
#include "app/gui_host_ui.h"
#include "app/program_start.h"
#include "app/translations.h"
#include "app/w_main.h"
#include "platform/core/settings_file.h"
#include "platform/core/settings_keys.h"
#include "platform/ui/dw_control.h"
#include "platform/ui/library_window.h"
#include "platform/ui/look.h"
#include "platform/ui/tree_control.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

using namespace zr;
using namespace Qt::StringLiterals;

namespace {

look::scheme desktop_under_test()
{
    return qEnvironmentVariable("ZR_DESKTOP") == u"dark"_s ? look::scheme::dark : look::scheme::light;
}

struct text_on
{
    QString where;
    QColor text;
    QColor back;
};

// The text colours of a widget and its visible children against what they are drawn on: the palette's text and
// background roles, and the colours an item view's model gives its first rows.
void sample(QWidget& root, std::vector<text_on>& out)
{
    QList<QWidget*> all = root.findChildren<QWidget*>();
    all.prepend(&root);
    for (QWidget* w : all) {
        if (!w->isVisible())
            continue;
        const QPalette& p = w->palette();
        const QString where =
          w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            out.push_back({ where, p.color(QPalette::Text), p.color(QPalette::Base) });
            QAbstractItemModel* m = qobject_cast<QHeaderView*>(w) ? nullptr : view->model();
            for (int r = 0; m && r < std::min(m->rowCount(), 20); ++r)
                for (int c = 0; c < m->columnCount(); ++c) {
                    const QModelIndex i = m->index(r, c);
                    const QVariant fore = i.data(Qt::ForegroundRole);
                    const QVariant back = i.data(Qt::BackgroundRole);
                    if (fore.isValid())
                        out.push_back({ where + u" cell"_s,
                                        fore.value<QBrush>().color(),
                                        back.isValid() ? back.value<QBrush>().color() : p.color(QPalette::Base) });
                }
        } else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                   qobject_cast<QAbstractSpinBox*>(w)) {
            out.push_back({ where, p.color(QPalette::Text), p.color(QPalette::Base) });
        } else if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QGroupBox*>(w) ||
                   qobject_cast<QMenuBar*>(w) || qobject_cast<QComboBox*>(w)) {
            out.push_back({ where, p.color(w->foregroundRole()), p.color(w->backgroundRole()) });
        }
    }
}

// The colours the windows fix that are kept on the light face whatever their contrast there (the ping grid's status
// colours, the version window's red).
bool kept_as_given(const QColor& c)
{
    return c == QColor(255, 0, 0) || c == QColor(127, 127, 0) || c == QColor(0, 255, 0);
}

QStringList unreadable(const std::vector<text_on>& pairs, look::scheme face)
{
    QStringList out;
    for (const text_on& t : pairs) {
        if (face == look::scheme::light && kept_as_given(t.text))
            continue;
        const double ratio = look::contrast(t.text, t.back);
        if (ratio < 4.5)
            out << u"%1: %2 on %3 (%4:1)"_s.arg(t.where, t.text.name(), t.back.name()).arg(ratio, 0, 'f', 2);
    }
    return out;
}

class theme_fixture : public ::testing::TestWithParam<const char*>
{
protected:
    QTemporaryDir dir;
    std::unique_ptr<app_context> app;
    std::unique_ptr<w_main> frame;

    void SetUp() override
    {
        const QString settings = dir.filePath(u"vorden.ini"_s);
        ASSERT_TRUE(write_default_settings(settings).ok());
        auto s = settings_file::load(settings);
        ASSERT_TRUE(s.ok());
        set_setting(s.value(), setting_name::user_theme, QString::fromLatin1(GetParam()));
        ASSERT_TRUE(s.value().save().ok());
        ASSERT_TRUE(set_up_sqlite(dir.filePath(u"vorden.db"_s), dir.filePath(u"report.db"_s), true).ok());
        use_theme_of(settings);
        auto gui = std::make_unique<gui_host_ui>();
        gui_host_ui* ui = gui.get();
        app = std::make_unique<app_context>(std::move(gui));
        app->values.inifile = settings;
        load_user_values(app->values, s.value());
        frame = std::make_unique<w_main>(*app);
        app->windows->set_mdi_area(frame->area());
        ui->set_frame(frame.get());
        frame->resize(1500, 950);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    void TearDown() override
    {
        app.reset();
        frame.reset();
        look::use_light_palette();
    }

    look::scheme face_asked() const { return look::scheme_for(QString::fromLatin1(GetParam()), desktop_under_test()); }

    // The monitor's grid with a row of each status, as a ping run leaves it.
    void fill_monitor_grid(library_window& monitor)
    {
        auto* grid_control = static_cast<dw_control*>(monitor.find_control(u"dw_tool"_s));
        ASSERT_NE(grid_control, nullptr);
        grid& g = grid_control->data();
        const int status = g.column(u"compute_0005"_s);
        for (const QString& s : { u"通"_s, u"不通"_s, u"[通]"_s, u"未测"_s }) {
            const long row = g.insert_row();
            (void)g.set_item(row, g.column(u"id_name"_s), u"站点"_s);
            (void)g.set_item(row, status, s);
        }
    }
};

TEST_P(theme_fixture, the_face_follows_the_setting_and_the_desktop)
{
    EXPECT_EQ(look::desktop_scheme(), desktop_under_test());
    EXPECT_EQ(look::current_scheme(), face_asked());
    const QColor window = QApplication::palette().color(QPalette::Window);
    EXPECT_EQ(window.lightness() < 128, face_asked() == look::scheme::dark) << qPrintable(window.name());
}

TEST_P(theme_fixture, every_text_of_the_windows_reads)
{
    std::vector<text_on> pairs;
    for (const QString& name : { u"w_vorden_tool"_s,
                                 u"w_main_tool"_s,
                                 u"w_help_meshwork"_s,
                                 u"w_help_type"_s,
                                 u"w_help_version"_s,
                                 u"w_help_version_new"_s }) {
        library_window* w = app->windows->open(name);
        ASSERT_NE(w, nullptr) << qPrintable(name);
        if (name == u"w_help_meshwork"_s)
            fill_monitor_grid(*w);
        QTest::qWait(30);
        sample(*w, pairs);
    }
    bool about_seen = false;
    QTimer::singleShot(200, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            about_seen = true;
            sample(*modal, pairs);
            static_cast<QDialog*>(modal)->reject();
        }
    });
    (void)app->windows->open(u"w_help_about"_s);
    EXPECT_TRUE(about_seen);
    sample(*frame->menuBar(), pairs);
    sample(*frame->statusBar(), pairs);
    ASSERT_GT(pairs.size(), 20u);
    const QStringList faults = unreadable(pairs, face_asked());
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(u"\n"_s));
}

TEST_P(theme_fixture, the_windows_own_colours_stay_on_the_light_face)
{
    library_window* catalogue = app->windows->open(u"w_vorden_tool"_s);
    ASSERT_NE(catalogue, nullptr);
    QTest::qWait(30);
    QTreeView* view = static_cast<tree_control*>(catalogue->find_control(u"tv_1"_s))->view();
    const QColor text = view->palette().color(QPalette::Text);
    if (face_asked() == look::scheme::light)
        EXPECT_EQ(text, QColor(128, 0, 0));
    else
        EXPECT_NE(text, QColor(128, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(theme, theme_fixture, ::testing::Values("system", "light", "dark"));

// Where CTest names one (ZR_FAKE_PORTAL), the desktop's portal runs on the test's own session bus first, answering
// with the colour scheme ZR_FAKE_PORTAL_SCHEME.
class desktop_first : public ::testing::Environment
{
public:
    void SetUp() override
    {
        install_chinese_texts(*QCoreApplication::instance());
        if (const QString portal = qEnvironmentVariable("ZR_FAKE_PORTAL"); !portal.isEmpty()) {
            portal_.start(portal, { qEnvironmentVariable("ZR_FAKE_PORTAL_SCHEME") });
            ASSERT_TRUE(portal_.waitForReadyRead(5000)) << portal_.readAllStandardError().constData();
            ASSERT_EQ(portal_.readLine().trimmed(), QByteArray("ready"));
        }
        look::desktop_scheme(); // before any palette of ours hides the desktop's
    }
    void TearDown() override
    {
        if (portal_.state() == QProcess::NotRunning)
            return;
        portal_.closeWriteChannel();
        if (!portal_.waitForFinished(3000))
            portal_.kill();
    }

private:
    QProcess portal_;
};

[[maybe_unused]] ::testing::Environment* const desktop_environment =
  ::testing::AddGlobalTestEnvironment(new desktop_first);

} // namespace
