// Bounded waits: while another session holds the tables a command needs, the command gives up after LockTimeout
// with a Chinese reason that says it waited for another program, on SQLite and on the PostgreSQL test server (QPSQL
// and psqlODBC) alike; it never hangs. The lock is a real transaction of the test's own, held through every command.
#include "database_sites.h"

#include "platform/core/settings_file.h"
#include "tests/support/process_run.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

using test::database_site;

enum class place { sqlite, postgresql, odbc };

struct blocked_command
{
    const char* name;
    QStringList args; // SOURCE: the settings of another database
    int exit_code;
    QString said = u"等了 0.5 秒，另一个程序仍锁着数据库"_s;
};

const std::vector<blocked_command>& blocked_commands()
{
    static const std::vector<blocked_command> all = {
        { "monitor", { u"monitor"_s, u"城区分局"_s }, 3 },
        { "log", { u"log"_s }, 1 },
        { "maintenance --list", { u"maintenance"_s, u"--list"_s }, 1 },
        { "maintenance --for", { u"maintenance"_s, u"城区分局"_s, u"--for"_s, u"1h"_s }, 1 },
        { "availability",
          { u"availability"_s, u"城区分局"_s, u"--from"_s, u"2026-01-01"_s, u"--to"_s, u"2026-02-01"_s },
          1 },
        { "copy-db onto it", { u"copy-db"_s, u"--from"_s, u"SOURCE"_s, u"--replace"_s }, 1 },
    };
    return all;
}

// A session of the test's own that holds every table the commands read or write until it goes.
class held_lock
{
public:
    // On a server, mode is how the tables are held: ACCESS EXCLUSIVE keeps every reader out, ROW EXCLUSIVE is what
    // a program writing rows holds.
    explicit held_lock(const database_site& site, const QString& mode = u"ACCESS EXCLUSIVE"_s)
    {
        t_.params = site.params();
        if (t_.connect() != 0) {
            ADD_FAILURE() << t_.sqlerrtext.toStdString();
            return;
        }
        if (t_.sql_dialect() == dialect::sqlite) {
            // Readers wait too: an exclusive transaction of the rollback journal keeps every other connection out.
            const auto begun = t_.execute(u"ROLLBACK"_s) ? t_.execute(u"BEGIN EXCLUSIVE"_s) : t_.execute(u"?"_s);
            held_ = begun.ok();
            EXPECT_TRUE(held_) << begun.error().toStdString();
            return;
        }
        const auto locked = t_.execute(u"LOCK TABLE help_meshwork, help_meshwork_history, help_meshwork_maintenance, "
                                       u"sql_type_log IN %1 MODE"_s.arg(mode));
        held_ = locked.ok();
        EXPECT_TRUE(held_) << locked.error().toStdString();
    }
    ~held_lock() { (void)t_.rollback(); }
    bool held() const { return held_; }

private:
    transaction t_;
    bool held_ = false;
};

class behind_another_sessions_lock : public ::testing::TestWithParam<place>
{
};

TEST_P(behind_another_sessions_lock, every_command_gives_up_after_the_lock_timeout_and_says_why)
{
    auto site =
      GetParam() == place::sqlite ? database_site::sqlite() : database_site::postgresql(GetParam() == place::odbc);
    site = test::prepared(std::move(site), true);
    ZR_NEED_SITE(site);
    {
        auto s = settings_file::load(site->settings());
        ASSERT_TRUE(s);
        s.value().set(u"TThisdata"_s, u"LockTimeout"_s, u"500"_s);
        s.value().set(u"Network"_s, u"PingProgram"_s, u"/bin/true"_s);
        ASSERT_TRUE(s->save());
    }
    const auto source = test::prepared(database_site::sqlite(), true);
    ASSERT_TRUE(source);
    const held_lock lock(*site);
    ASSERT_TRUE(lock.held());
    for (const blocked_command& c : blocked_commands()) {
        SCOPED_TRACE(c.name);
        QElapsedTimer took;
        took.start();
        const test::run_result r =
          test::run_program(QStringLiteral(ZR_VORDEN),
                            QStringList(c.args).replaceInStrings(u"SOURCE"_s, source->settings()) +
                              QStringList{ u"--settings"_s, site->settings(), u"--site-pattern"_s, u"%"_s },
                            { .working_dir = QFileInfo(site->settings()).absolutePath(), .timeout_ms = 60000 });
        EXPECT_FALSE(r.timed_out);
        EXPECT_LT(took.elapsed(), 20000); // a bound far above the 0.5 s waited, far below a hang
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(r.err + r.out).contains(c.said)) << r.out.toStdString() << r.err.toStdString();
    }
}

// A program writing the target's rows lets copy-db read the tables' columns but not take them for itself: it waits
// the LockTimeout for the lock, then copies nothing and says why.
// (SQLite has one lock for the whole file, which the test above holds.)
class behind_a_writing_program : public ::testing::TestWithParam<place>
{
};

TEST_P(behind_a_writing_program, copy_db_waits_the_lock_timeout_for_the_tables_then_copies_nothing)
{
    auto site = test::prepared(database_site::postgresql(GetParam() == place::odbc), false);
    ZR_NEED_SITE(site);
    {
        auto s = settings_file::load(site->settings());
        ASSERT_TRUE(s);
        s.value().set(u"TThisdata"_s, u"LockTimeout"_s, u"500"_s);
        ASSERT_TRUE(s->save());
    }
    const auto source = test::prepared(database_site::sqlite(), true);
    ASSERT_TRUE(source);
    const auto before = site->contents();
    const held_lock writer(*site, u"ROW EXCLUSIVE"_s);
    ASSERT_TRUE(writer.held());
    const test::run_result r = test::run_program(
      QStringLiteral(ZR_VORDEN),
      { u"copy-db"_s, u"--from"_s, source->settings(), u"--replace"_s, u"--settings"_s, site->settings() },
      { .timeout_ms = 60000 });
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 1) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.err),
              u"vorden: 目标数据库正被另一个程序写着，等到时限也没能锁住它；什么也没有复制\n"_s);
    EXPECT_EQ(site->contents(), before);
}

INSTANTIATE_TEST_SUITE_P(databases,
                         behind_another_sessions_lock,
                         ::testing::Values(place::sqlite, place::postgresql, place::odbc),
                         [](const auto& info) {
                             return info.param == place::sqlite       ? "sqlite"
                                    : info.param == place::postgresql ? "postgresql"
                                                                      : "postgresql_through_odbc";
                         });

INSTANTIATE_TEST_SUITE_P(servers,
                         behind_a_writing_program,
                         ::testing::Values(place::postgresql, place::odbc),
                         [](const auto& info) {
                             return info.param == place::postgresql ? "postgresql" : "postgresql_through_odbc";
                         });

} // namespace
} // namespace zr
