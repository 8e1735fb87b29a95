/*
 * Runs the built program as a separate process against a demo database of its own and checks exit
 * code, error output and stored user states. Each case creates a database, puts all users into one
 * state, damages the setup or leaves it alone, and then runs the sessions command.
 */
#include "platform/core/transaction.h"
#include "tests/support/process_run.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

struct outcome
{
    int exit_code = -1;
    QString error_text;
};

outcome vorden(const QStringList& args)
{
    const zr::test::run_result r = zr::test::run_program(QString::fromUtf8(ZR_VORDEN), args, { .timeout_ms = 300000 });
    return { r.exit_code, QString::fromUtf8(r.err) };
}

// The embedded database as `vorden init-db --demo` makes it, in a folder of its own.
struct demo_database
{
    // Declared before the transaction, so the folder is removed only after the transaction is
    // destroyed.
    QTemporaryDir dir;
    zr::transaction sqlca;

    demo_database()
    {
        const outcome made = vorden({ u"init-db"_s, u"--demo"_s, u"--settings"_s, settings() });
        EXPECT_EQ(made.exit_code, 0) << made.error_text.toStdString();
        // The program finds its files through the settings file, but the test's own transaction
        // has to be pointed at the same two.
        sqlca.params.database = dir.filePath(u"vorden.db"_s);
        sqlca.params.report = dir.filePath(u"report.db"_s);
    }
    QString settings() const { return dir.filePath(u"vorden.ini"_s); }
    void run(const QString& sql)
    {
        // Connects and disconnects on every call, so the test holds no connection open while the
        // program runs.
        ASSERT_EQ(sqlca.connect(), 0) << sqlca.sqlerrtext.toStdString();
        ASSERT_TRUE(sqlca.execute(sql).ok());
        ASSERT_TRUE(sqlca.disconnect().ok());
    }
    QStringList states()
    {
        // The distinct states: a single element means that all users share it.
        QStringList out;
        EXPECT_EQ(sqlca.connect(), 0) << sqlca.sqlerrtext.toStdString();
        if (const auto rows = sqlca.select(u"select distinct come_stat from Report.login_id"_s))
            for (const auto& r : *rows)
                out << r.at(0).toString();
        (void)sqlca.disconnect();
        return out;
    }
};

TEST(sessions_command, runs_the_job_and_exits_non_zero_with_the_error_when_it_cannot_finish)
{
    struct
    {
        const char* what;
        std::function<void(demo_database&)> break_it;
        int exit_code;
        QString error;
    } const cases[] = {
        { "nothing wrong", [](demo_database&) {}, 0, QString() },
        { "no database",
          [](demo_database& db) { QFile::remove(db.dir.filePath(u"vorden.db"_s)); },
          1,
          u"没能与网络数据库联接上！"_s },
        { "no user table", [](demo_database& db) { db.run(u"drop table Report.login_id"_s); }, 1, u"login_id"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        demo_database db;
        // Must come before break_it, which may remove the table. Starting from 查询 makes the job's
        // reset to 等待 visible.
        db.run(u"update Report.login_id set come_stat = '查询'"_s);
        c.break_it(db);
        const outcome run = vorden({ u"sessions"_s, u"--settings"_s, db.settings() });
        EXPECT_EQ(run.exit_code, c.exit_code);
        if (c.error.isEmpty()) {
            EXPECT_TRUE(run.error_text.isEmpty()) << run.error_text.toStdString();
            EXPECT_EQ(db.states(), QStringList{ u"等待"_s });
        } else {
            // A part of the message is enough, such as the table's name.
            EXPECT_TRUE(run.error_text.contains(c.error)) << run.error_text.toStdString();
        }
    }
}

} // namespace
