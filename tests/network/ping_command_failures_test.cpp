// `vorden ping` is honest about what it could not measure: a failing PingProgram, settings the grading cannot use and
// arguments it does not take all end with a non-zero exit status and a sentence on standard error.
#include "tests/support/process_run.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

// exit_code starts at -1, a value no test here expects, so a result that was never filled in
// cannot pass for a real exit status.
struct command_output
{
    int exit_code = -1;
    QString out;
    QString err;
};

// Each test gets a temporary directory of its own with a demo database made by init-db, so a
// setting one test appends cannot reach the next.
class ping_command_failures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings = dir.filePath(u"vorden.ini"_s);
        const command_output init = vorden({ u"init-db"_s, u"--demo"_s });
        ASSERT_EQ(init.exit_code, 0) << init.err.toStdString();
    }

    // f is closed, and so flushed, when it leaves scope, before the next run of the program. A
    // failed ASSERT_TRUE leaves only this helper; the calling test goes on.
    void append(const QByteArray& lines)
    {
        QFile f(settings);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(lines);
    }

    // The working directory is the temporary one, which is what lets "./junk.sh" be found as a
    // relative PingProgram.
    command_output vorden(QStringList args)
    {
        args << u"--settings"_s << settings;
        const test::run_result r = test::run_program(QStringLiteral(ZR_VORDEN), args, { .working_dir = dir.path() });
        return { r.exit_code, QString::fromUtf8(r.out), QString::fromUtf8(r.err) };
    }

    command_output ping_urban_office() { return vorden({ u"ping"_s, u"城区分局"_s, u"--site-pattern"_s, u"%"_s }); }

    QTemporaryDir dir;
    QString settings;
};

TEST_F(ping_command_failures, a_ping_program_that_fails_is_reported_by_site_and_exit)
{
    QFile junk(dir.filePath(u"junk.sh"_s));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("#!/bin/sh\necho 'no such thing as a ping here'\nexit 3\n");
    // Closing flushes the script and drops the write handle; Linux refuses to execute a file that
    // is still open for writing.
    junk.close();
    junk.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    struct program_case
    {
        QByteArray program;
        QString exit_text;
    };
    const program_case cases[] = {
        { "/bin/false", u"结束时退出码为 1"_s },
        { "./junk.sh", u"结束时退出码为 3"_s },
    };
    // The second pass leaves two [Network] groups in the file, /bin/false above ./junk.sh.
    // Expecting exit 3 there relies on the later PingProgram being the one in force.
    for (const program_case& c : cases) {
        append("\n[Network]\nPingProgram=" + c.program + "\n");
        const command_output r = ping_urban_office();
        EXPECT_EQ(r.exit_code, 1) << c.program.constData();
        for (const QString& site :
             { u"vorden: 网点 城区分局：PING 127.0.0.2"_s, u"vorden: 网点 东城税务所：PING 127.0.0.3"_s })
            EXPECT_TRUE(r.err.contains(site)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.exit_text)) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(u"未测"_s)) << r.out.toStdString();
    }
}

TEST_F(ping_command_failures, a_ping_count_below_four_is_refused_before_anything_runs)
{
    append("\n[Network]\nPingCount=2\n");
    const command_output r = ping_urban_office();
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(r.err.contains(u"PingCount=2"_s)) << r.err.toStdString();
    // Empty output tells this refusal from a failed ping, which also exits with 1 but still prints
    // 未测.
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
}

TEST_F(ping_command_failures, extra_arguments_are_an_error)
{
    const command_output r = vorden({ u"ping"_s, u"城区分局"_s, u"extra"_s, u"--site-pattern"_s, u"%"_s });
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_TRUE(r.err.contains(u"用法：vorden ping SITE"_s)) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
}

} // namespace
} // namespace zr
