/*
 * Starts the vorden-batch program on a batch file in a temporary directory and checks what it
 * leaves there: the exit code, the ping result and the marker. The prepare method lays down
 * settings, markers and batch, run starts the program and waits for its end, and read or lines_of
 * then fetch the files. Where timing matters a shell script takes the place of ping and logs how
 * many of its copies overlap, which most_at_once reduces to one number.
 */
#include "network/logic/icmp_prober.h"
#include "network/logic/ping_batch.h"
#include "network/logic/ping_grading.h"
#include "platform/core/text_file.h"
#include "tests/support/process_run.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failed assertion returns from this helper only; the calling test is marked failed but goes
    // on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

QByteArray read(const QString& path)
{
    QFile f(path);
    // The text for a missing file keeps it apart from an empty one, so comparing with an empty
    // array also proves that the file exists.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

std::vector<QString> lines_of(const QString& path)
{
    std::vector<QString> lines;
    auto f = text_file::open_read(path, file_mode::line);
    if (f) {
        while (auto line = f.value()->read_line())
            lines.push_back(*line);
    }
    return lines;
}

// A data directory with a run's batch over the addresses, as the window leaves it before starting the runner.
class vorden_batch_test : public ::testing::Test
{
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    void prepare(const std::vector<QString>& addresses, const QByteArray& settings)
    {
        write(path("vorden.ini"), settings);
        write(path(idle_copy_name), "0");
        // The marker starts at 99 so that a finished run, which leaves 0, can be told from one
        // that never touched it.
        write(path(marker_name), "99");
        write(path(ping_batch_name), ping_batch(addresses, dir.path()).bytes);
    }

    // Runs vorden-batch as the window starts it; its exit code.
    int run(const QStringList& prefix = {})
    {
        QStringList args = prefix;
        args << QStringLiteral(ZR_BIN_DIR "/vorden-batch") << u"--settings"_s << path("vorden.ini")
             << path(ping_batch_name);
        // With a prefix its first word becomes the program and vorden-batch moves into the
        // arguments; without one vorden-batch itself is taken.
        const QString program = args.takeFirst();
        const test::run_result r =
          test::run_program(program, args, { .working_dir = dir.path(), .forward_output = true });
        // EXPECT, because gtest's fatal assertions cannot be used in a function that returns a
        // value.
        EXPECT_FALSE(r.timed_out);
        return r.exit_code;
    }

    // A prober standing in for ping: prints a line naming its address, later for earlier addresses, and notes how
    // many probers were running at once.
    void write_stand_in_prober()
    {
        // The count is taken after the sleep and before the script removes its own file, so
        // probers started together see each other.
        write(path("probe.sh"),
              "#!/bin/sh\n"
              "d=$(dirname \"$0\")\n"
              "touch \"$d/running.$1\"\n"
              "case $1 in 10.0.0.1) sleep 0.6;; 10.0.0.2) sleep 0.4;; *) sleep 0.2;; esac\n"
              "ls \"$d\" | grep -c '^running\\.' >> \"$d/at_once\"\n"
              "rm \"$d/running.$1\"\n"
              "printf 'probed %s\\r\\n' \"$1\"\n");
        // A newly written file is not executable, and the script is started by its own name.
        QFile::setPermissions(path("probe.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    int most_at_once() const
    {
        int most = 0;
        // The empty piece after the last newline and the text for a missing file both convert to
        // 0, so 0 means that no prober got as far as counting.
        for (const QByteArray& n : read(path("at_once")).split('\n'))
            most = std::max(most, n.toInt());
        return most;
    }

    QTemporaryDir dir;
};

TEST_F(vorden_batch_test, outputs_land_in_line_order_and_the_marker_is_rewritten_last)
{
    write_stand_in_prober();
    prepare({ u"10.0.0.1"_s, u"10.0.0.2"_s, u"10.0.0.3"_s, u"10.0.0.4"_s, u"10.0.0.5"_s },
            "[Network]\nPingProgram=./probe.sh\nPingConcurrency=2\n");
    write(path(ping_result_name), "left over from the last run\r\n");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(read(path(ping_result_name)),
              QByteArray("probed 10.0.0.1\r\nprobed 10.0.0.2\r\nprobed 10.0.0.3\r\n"
                         "probed 10.0.0.4\r\nprobed 10.0.0.5\r\n"));
    EXPECT_EQ(read(path(marker_name)), QByteArray("0"));
    // Equality checks both sides: the limit is kept, and the lines really do overlap.
    EXPECT_EQ(most_at_once(), 2);
}

TEST_F(vorden_batch_test, lines_run_one_at_a_time_when_so_set)
{
    write_stand_in_prober();
    prepare({ u"10.0.0.1"_s, u"10.0.0.2"_s, u"10.0.0.3"_s }, "[Network]\nPingProgram=./probe.sh\nPingConcurrency=1\n");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(most_at_once(), 1);
    EXPECT_EQ(read(path(marker_name)), QByteArray("0"));
}

TEST_F(vorden_batch_test, a_batch_with_any_other_line_is_refused_without_running_a_line)
{
    write_stand_in_prober();
    prepare({ u"10.0.0.1"_s }, "[Network]\nPingProgram=./probe.sh\n");
    // The foreign line goes in front of the copy command, behind lines that are acceptable by
    // themselves, so the refusal has to come before the first of them runs.
    write(path(ping_batch_name), read(path(ping_batch_name)).replace("copy ", "del /q x\r\ncopy "));
    EXPECT_EQ(run(), 2);
    EXPECT_FALSE(QFile::exists(path(ping_result_name)));
    EXPECT_FALSE(QFile::exists(path("at_once")));
    EXPECT_EQ(read(path(marker_name)), QByteArray("99"));
}

TEST_F(vorden_batch_test, a_prober_that_cannot_start_still_lets_the_run_end)
{
    prepare({ u"10.0.0.1"_s }, "[Network]\nPingProgram=/nonexistent/probe\n");
    EXPECT_EQ(run(), 1);
    // The result file is there but empty.
    EXPECT_EQ(read(path(ping_result_name)), QByteArray());
    EXPECT_EQ(read(path(marker_name)), QByteArray("0"));
}

TEST_F(vorden_batch_test, our_ping_over_loopback_grades_reachable)
{
    if (const status can = socket_icmp_prober().available(); !can)
        GTEST_SKIP() << can.error().toStdString();
    const std::vector<QString> sites = { u"127.0.0.1"_s, u"127.0.0.2"_s, u"::1"_s, u"localhost"_s };
    prepare(sites, "[Network]\nPingInterval=20\n");
    EXPECT_EQ(run(), 0);
    const auto grades = grade_ping_lines(lines_of(path(ping_result_name)), sites);
    // Fatal, because the loop below indexes the grades by site.
    ASSERT_EQ(grades.size(), sites.size());
    for (size_t i = 0; i < sites.size(); ++i) {
        EXPECT_EQ(grades[i].status, QString::fromUtf8("通")) << sites[i].toStdString();
        EXPECT_EQ(grades[i].quality, QString::fromUtf8("好")) << sites[i].toStdString();
    }
    EXPECT_EQ(read(path(marker_name)), QByteArray("0"));
}

} // namespace
} // namespace zr
