// Settings that cannot be used are refused by every command, the GUI and the scenario driver before anything is
// touched: no table, no row, no file.
#include "database_sites.h"

#include "platform/core/settings_file.h"
#include "tests/support/process_run.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace zr;
using zr::test::database_site;
using zr::test::outcome;
using zr::test::vorden;

namespace {

enum class settings_kind { text, pipe, folder };

struct bad_settings
{
    const char* name;
    settings_kind kind;
    const char* key; // the [TThisdata] setting given a bad value
    QString value;
    bool on_server; // a server's Report: the site is on the PostgreSQL test server
};

void PrintTo(const bad_settings& c, std::ostream* os)
{
    *os << c.name;
}

// What a run could have touched: every file below a folder with its size, time and mode.
QStringList folder_state(const QString& dir)
{
    QStringList files;
    for (QDirIterator it(
           dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QFileInfo f = it.nextFileInfo();
        files << u"%1 %2 %3 %4"_s.arg(QDir(dir).relativeFilePath(f.filePath()))
                   .arg(f.size())
                   .arg(f.lastModified().toMSecsSinceEpoch())
                   .arg(int(f.permissions()));
    }
    files.sort();
    return files;
}

QString folder_of(const database_site& site)
{
    return QFileInfo(site.settings()).absolutePath();
}

// What the run said, with the scenario driver's JSON error line read back.
QString said(const outcome& r)
{
    QString text = r.err + r.out;
    for (const QString& line : r.out.split(u'\n', Qt::SkipEmptyParts))
        text += QJsonDocument::fromJson(line.toUtf8()).object().value(u"error"_s).toString();
    return text;
}

std::unique_ptr<database_site> demo_site(bool on_server)
{
    auto site = on_server ? database_site::postgresql(false) : database_site::sqlite();
    if (!site)
        return site;
    const outcome made = vorden({ u"init-db"_s, u"--demo"_s, u"--settings"_s, site->settings() });
    EXPECT_EQ(made.exit_code, 0) << made.err.toStdString();
    return site;
}

// The site's own settings with one bad value, beside them so that relative paths mean the site's files; or a pipe
// or a folder by that name.
QString bad_settings_of(const database_site& site, const bad_settings& c)
{
    const QString path = QDir(folder_of(site)).filePath(u"bad.ini"_s);
    if (c.kind == settings_kind::pipe) {
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    }
    if (c.kind == settings_kind::folder) {
        EXPECT_TRUE(QDir().mkpath(path));
    }
    if (c.kind != settings_kind::text)
        return path;
    const auto own = settings_file::load(site.settings());
    EXPECT_TRUE(own.ok());
    settings_file s = settings_file::from_text(QString(), path);
    for (const QString& key : { u"Dialect"_s,
                                u"Driver"_s,
                                u"Database"_s,
                                u"Report"_s,
                                u"Host"_s,
                                u"Port"_s,
                                u"User"_s,
                                u"PasswordEnv"_s,
                                u"Options"_s })
        if (own->has(u"TThisdata"_s, key))
            s.set(u"TThisdata"_s, key, own->value(u"TThisdata"_s, key));
    s.set(u"TThisdata"_s, QString::fromLatin1(c.key), c.value);
    EXPECT_TRUE(s.save().ok());
    return path;
}

struct command
{
    const char* name;
    QStringList args; // BAD: the bad settings file, GOOD: another database's, SCRIPT: a scenario file
    int refused_exit; // for a bad value; a settings file that is not a regular file exits as a wrong command line
};

// A wrong command line exits 2, but the monitor's own failures are UNKNOWN (3), never a state of the network.
int not_a_file_exit(const command& cmd)
{
    return std::string_view(cmd.name) == "monitor" ? 3 : 2;
}

const std::vector<command>& commands()
{
    static const std::vector<command> all = {
        { "init-db", { u"init-db"_s, u"--settings"_s, u"BAD"_s }, 1 },
        { "copy-db onto it", { u"copy-db"_s, u"--from"_s, u"GOOD"_s, u"--settings"_s, u"BAD"_s, u"--replace"_s }, 1 },
        { "copy-db from it", { u"copy-db"_s, u"--from"_s, u"BAD"_s, u"--settings"_s, u"GOOD"_s, u"--replace"_s }, 1 },
    // The commands of the features this build has.
#ifdef ZR_WITH_CATALOGUE
        { "log", { u"log"_s, u"--settings"_s, u"BAD"_s }, 1 },
#endif
#ifdef ZR_WITH_HELPDESK
        { "sessions", { u"sessions"_s, u"--settings"_s, u"BAD"_s }, 1 },
#endif
#ifdef ZR_WITH_NETWORK
        { "ping", { u"ping"_s, u"城区分局"_s, u"--settings"_s, u"BAD"_s }, 1 },
        { "monitor", { u"monitor"_s, u"城区分局"_s, u"--settings"_s, u"BAD"_s }, 3 },
#endif
        { "--script", { u"--script"_s, u"SCRIPT"_s, u"--settings"_s, u"BAD"_s }, 2 },
        // The GUI on the offscreen platform: a frame shown would run until it is closed.
        { "the GUI", { u"--settings"_s, u"BAD"_s }, 1 },
    };
    return all;
}

class refused_settings : public ::testing::TestWithParam<bad_settings>
{
};

TEST_P(refused_settings, by_every_command_before_anything_is_touched)
{
    const bad_settings& c = GetParam();
    const auto site = demo_site(c.on_server);
    ZR_NEED_SITE(site);
    const auto good = demo_site(false);
    ASSERT_TRUE(good);
    const QString bad = bad_settings_of(*site, c);
    QTemporaryDir here; // the folder the commands run in
    const QString script = QDir(here.path()).filePath(u"steps.scenario"_s);
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("sql delete from help_type\n");
    }
    const QString named = c.kind == settings_kind::text ? QString::fromLatin1(c.key) + u'=' + c.value : bad;
    const auto rows = site->contents(), good_rows = good->contents();
    const QStringList tables = site->shape(), files = folder_state(folder_of(*site)),
                      good_files = folder_state(folder_of(*good)), here_files = folder_state(here.path());
    for (const command& cmd : commands()) {
        SCOPED_TRACE(cmd.name);
        QStringList args = cmd.args;
        args.replaceInStrings(u"BAD"_s, bad).replaceInStrings(u"GOOD"_s, good->settings());
        args.replaceInStrings(u"SCRIPT"_s, script);
        const outcome r = vorden(args, here.path(), 120000);
        EXPECT_EQ(r.exit_code, c.kind == settings_kind::text ? cmd.refused_exit : not_a_file_exit(cmd))
          << said(r).toStdString();
        EXPECT_TRUE(said(r).contains(named)) << said(r).toStdString();
        EXPECT_EQ(site->contents(), rows);
        EXPECT_EQ(site->shape(), tables);
        EXPECT_EQ(good->contents(), good_rows);
        EXPECT_EQ(folder_state(folder_of(*site)), files);
        EXPECT_EQ(folder_state(folder_of(*good)), good_files);
        EXPECT_EQ(folder_state(here.path()), here_files);
    }
}

INSTANTIATE_TEST_SUITE_P(
  settings,
  refused_settings,
  ::testing::Values(
    bad_settings{ "a_report_with_a_semicolon_postgresql",
                  settings_kind::text,
                  "Report",
                  u"report; DROP TABLE sql_type CASCADE"_s,
                  true },
    bad_settings{ "a_report_with_quotes_postgresql", settings_kind::text, "Report", u"re\"port'x"_s, true },
    bad_settings{ "a_report_with_spaces_postgresql", settings_kind::text, "Report", u"my report"_s, true },
    bad_settings{ "an_unknown_dialect", settings_kind::text, "Dialect", u"mysql"_s, false },
    bad_settings{ "a_driver_name_in_lower_case_with_relative_paths",
                  settings_kind::text,
                  "Driver",
                  u"qsqlite"_s,
                  false },
    bad_settings{ "a_port_that_is_no_number_postgresql", settings_kind::text, "Port", u"abc"_s, true },
    bad_settings{ "a_negative_port_postgresql", settings_kind::text, "Port", u"-1"_s, true },
    bad_settings{ "a_port_past_65535_postgresql", settings_kind::text, "Port", u"65536"_s, true },
    bad_settings{ "a_lock_timeout_that_is_no_number", settings_kind::text, "LockTimeout", u"5s"_s, false },
    bad_settings{ "a_lock_timeout_of_zero", settings_kind::text, "LockTimeout", u"0"_s, false },
    bad_settings{ "a_time_zone_the_system_does_not_know", settings_kind::text, "TimeZone", u"Mars/Olympus"_s, false },
    bad_settings{ "a_named_pipe", settings_kind::pipe, "", {}, false },
    bad_settings{ "a_folder", settings_kind::folder, "", {}, false }),
  [](const auto& info) { return std::string(info.param.name); });

// A settings file that is missing, cannot be read or is a link leading nowhere, and an argument that is not UTF-8
// text: each refused with its own Chinese reason and exit status, and nothing written anywhere (init-db never puts a
// file in a link's place, nor makes the file a dangling link points to).
// Whether the command a case runs is in this build: a build of some of the features has only their commands.
bool command_built(const QString& command)
{
#ifndef ZR_WITH_CATALOGUE
    if (command == u"log")
        return false;
#endif
#ifndef ZR_WITH_NETWORK
    if (command == u"maintenance" || command == u"ping")
        return false;
#endif
    return !command.isEmpty();
}

struct refused_start
{
    const char* name;
    const char* settings; // the settings path within the test's folder
    QStringList args;     // ARG: an argument of the bytes 'x', 0xff, 'y' (no UTF-8 text)
    int exit_code;
    QString said;
};

TEST(refused_start, settings_files_and_arguments_in_chinese_with_their_exit_status)
{
    const auto site = demo_site(false);
    ASSERT_TRUE(site);
    QTemporaryDir here;
    const QDir dir(here.path());
    ASSERT_EQ(::symlink("loop-b.ini", QFile::encodeName(dir.filePath(u"loop-a.ini"_s)).constData()), 0);
    ASSERT_EQ(::symlink("loop-a.ini", QFile::encodeName(dir.filePath(u"loop-b.ini"_s)).constData()), 0);
    ASSERT_EQ(::symlink("gone/vorden.ini", QFile::encodeName(dir.filePath(u"dangling.ini"_s)).constData()), 0);
    {
        QFile plain(dir.filePath(u"plain"_s));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    const QString in_folder = dir.path() + u'/';
    const refused_start cases[] = {
        { "a missing settings file",
          "missing.ini",
          { u"log"_s },
          1,
          u"设置文件 %1missing.ini 不存在"_s.arg(in_folder) },
        { "a missing settings file (maintenance)",
          "missing.ini",
          { u"maintenance"_s, u"--list"_s },
          1,
          u"设置文件 %1missing.ini 不存在"_s.arg(in_folder) },
        { "a settings file below a plain file",
          "plain/vorden.ini",
          { u"log"_s },
          1,
          u"设置文件 %1plain/vorden.ini 读不出：路径里有一段不是文件夹"_s.arg(in_folder) },
        { "init-db on a link loop",
          "loop-a.ini",
          { u"init-db"_s },
          2,
          u"设置文件 %1loop-a.ini 是绕成环的符号链接，不能读，也不会在它的位置另写一个。"_s.arg(in_folder) },
        { "init-db on a dangling link",
          "dangling.ini",
          { u"init-db"_s },
          2,
          u"设置文件 %1dangling.ini 是指向不存在的 %1gone/vorden.ini 的符号链接，不能读，也不会在它的位置另写一个。"_s
            .arg(in_folder) },
        { "log on a dangling link",
          "dangling.ini",
          { u"log"_s },
          2,
          u"设置文件 %1dangling.ini 是指向不存在的 %1gone/vorden.ini 的符号链接"_s.arg(in_folder) },
        { "a reason that is not UTF-8",
          nullptr,
          { u"maintenance"_s, u"城区分局"_s, u"--for"_s, u"1h"_s, u"--reason"_s, u"ARG"_s },
          2,
          u"第 6 个参数不是 UTF-8 文字：'x\\xffy'"_s },
        { "a site that is not UTF-8", nullptr, { u"ping"_s, u"ARG"_s }, 2, u"第 2 个参数不是 UTF-8 文字"_s },
    };
    const auto rows = site->contents();
    const QStringList files = folder_state(folder_of(*site)), here_files = folder_state(here.path());
    for (const refused_start& c : cases) {
        SCOPED_TRACE(c.name);
        if (!command_built(c.args.first()))
            continue;
        // Through the shell, which hands the bytes on as they are.
        QStringList words = c.args;
        words << u"--settings"_s << (c.settings ? dir.filePath(QString::fromLatin1(c.settings)) : site->settings());
        QString line = u"exec \"$0\""_s;
        for (const QString& w : words)
            line += w == u"ARG" ? u" \"$(printf 'x\\377y')\""_s : u" '"_s + w + u"'"_s;
        const test::run_result r = test::run_program(u"/bin/sh"_s,
                                                     { u"-c"_s, line, QStringLiteral(ZR_VORDEN) },
                                                     { .working_dir = here.path(), .timeout_ms = 60000 });
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(c.said)) << r.err.toStdString();
        EXPECT_EQ(site->contents(), rows);
        EXPECT_EQ(folder_state(folder_of(*site)), files);
        EXPECT_EQ(folder_state(here.path()), here_files);
    }
    EXPECT_TRUE(QFileInfo(dir.filePath(u"loop-a.ini"_s)).isSymLink());
    EXPECT_TRUE(QFileInfo(dir.filePath(u"dangling.ini"_s)).isSymLink());
}

} // namespace
