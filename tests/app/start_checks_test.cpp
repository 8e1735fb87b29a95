#include "app/app_context.h"
#include "app/database_setup.h"
#include "app/scripted_services.h"
#include "app/start_checks.h"
#include "platform/core/settings_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

// A settings file for the embedded database in a folder of its own, and what a start finds wrong with it.
struct set_up
{
    QTemporaryDir dir;
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    void settings(const QString& extra)
    {
        QFile f(path(u"vorden.ini"_s));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((u"[TThisdata]\nDatabase=vorden.db\nReport=report.db\n"_s + extra).toUtf8());
    }
};

TEST(start_checks, a_wrong_set_up_is_told_at_start_and_a_sound_one_passes)
{
    struct
    {
        const char* what;
        QString settings;
        std::function<void(set_up&)> files;
        QString told; // empty: the start goes on
    } const cases[] = {
        { "a ready database",
          u"Dialect=sqlite\n"_s,
          [](set_up& s) { ASSERT_TRUE(set_up_sqlite(s.path(u"vorden.db"_s), s.path(u"report.db"_s), false).ok()); },
          {} },
        { "an empty database file",
          u"Dialect=sqlite\n"_s,
          [](set_up& s) {
              QFile(s.path(u"vorden.db"_s)).open(QIODevice::WriteOnly);
              QFile(s.path(u"report.db"_s)).open(QIODevice::WriteOnly);
          },
          u"数据库没有初始化"_s },
        { "no Report file",
          u"Dialect=sqlite\n"_s,
          [](set_up& s) {
              ASSERT_TRUE(set_up_sqlite(s.path(u"vorden.db"_s), s.path(u"report.db"_s), false).ok());
              QFile::remove(s.path(u"report.db"_s));
          },
          u"report.db 不存在"_s },
        { "an unknown dialect", u"Dialect=oracle\n"_s, [](set_up&) {}, u"Dialect=oracle 不认识"_s },
        { "an unknown driver", u"Driver=QOCI\n"_s, [](set_up&) {}, u"Driver=QOCI 不认识"_s },
        // The connection says that itself, with the database's own text.
        { "no database file yet", u"Dialect=sqlite\n"_s, [](set_up&) {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set_up s;
        s.settings(c.settings);
        c.files(s);
        const status checked = check_database_set_up(s.path(u"vorden.ini"_s));
        if (c.told.isEmpty()) {
            EXPECT_TRUE(checked.ok()) << checked.error().toStdString();
        } else {
            ASSERT_FALSE(checked.ok());
            EXPECT_TRUE(checked.error().contains(c.told)) << checked.error().toStdString();
        }
        // The check creates nothing.
        if (c.told == u"report.db 不存在"_s) {
            EXPECT_FALSE(QFile::exists(s.path(u"report.db"_s)));
        }
    }
}

// A named pipe in the settings file's place would block every read until someone writes to it: the start, the reader
// and a window's connection refuse it, and a folder, without opening it.
TEST(start_checks, a_settings_file_that_is_not_a_regular_file_is_refused_without_being_opened)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath(u"pipe.ini"_s), folder = dir.filePath(u"folder.ini"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const auto& [path, kind] : { std::pair(pipe, u"命名管道"_s), std::pair(folder, u"文件夹"_s) }) {
        SCOPED_TRACE(kind.toStdString());
        const auto read = settings_file::load(path);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error(), u"设置文件 %1 是%2，不是普通文件，不能读。"_s.arg(path, kind));
        const status checked = check_database_set_up(path);
        ASSERT_FALSE(checked.ok());
        EXPECT_TRUE(checked.error().contains(path)) << checked.error().toStdString();
        app_context app(std::make_unique<scripted_host_ui>());
        app.values.inifile = path;
        app.components->f_main_getdatabase(app.values.inifile, u"TThisdata"_s);
        EXPECT_NE(app.values.sqlca.connect(), 0);
        EXPECT_EQ(app.values.sqlca.sqlerrtext, read.error());
    }
}

} // namespace
} // namespace zr
