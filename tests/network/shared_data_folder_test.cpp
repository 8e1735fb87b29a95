// The run's files in a data folder that other people may write to: links, pipes, hostile batch lines, the run lock.
#include "network/logic/batch_runner.h"
#include "network/logic/network_settings.h"
#include "network/logic/ping_batch.h"
#include "network/logic/ping_files.h"
#include "network/logic/ping_grading.h"
#include "network/logic/run_lock.h"
#include "platform/core/settings_file.h"
#include "platform/core/text_file.h"
#include "tests/support/process_run.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

// A failed open ends only this helper and marks the test failed; the caller runs on. Opening
// follows a symbolic link, so writing to a linked name changes the link's target: the tests make
// the targets first and the links after. The file is closed on return, so the next statement finds
// the bytes on disk.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// Gives "(missing)" for a file that can't be opened, so that an absent file does not compare equal
// to an empty one. It reads through links too; whether a name is still a link has to be asked
// separately.
QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// The run's folder is net, one level below the temporary folder. What belongs to others lies
// beside it, so a test can see a write that leaves net, and the whole tree goes with the fixture.
class shared_data_folder : public ::testing::Test
{
protected:
    QString in(const QString& name) const { return dir.filePath(u"net/"_s + name); }
    QString net() const { return dir.filePath(u"net"_s); }
    void SetUp() override { ASSERT_TRUE(QDir(dir.path()).mkpath(u"net"_s)); }

    // Runs vorden-batch on the batch in the data folder; its exit code.
    int run_batch(const QByteArray& settings = "[Network]\nPingProgram=./answer.sh\n")
    {
        // The settings, the script and the batch lie in the folder that is also the working
        // directory, which is what the relative names in them are written for.
        write(in(u"vorden.ini"_s), settings);
        write(in(u"answer.sh"_s), "#!/bin/sh\nprintf 'answered %s\\r\\n' \"$1\"\n");
        // Without the owner's execute bit the script could not be started as a program.
        QFile::setPermissions(in(u"answer.sh"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const test::run_result r =
          test::run_program(QStringLiteral(ZR_BIN_DIR "/vorden-batch"),
                            { u"--settings"_s, in(u"vorden.ini"_s), in(QString::fromLatin1(ping_batch_name)) },
                            { .working_dir = net(), .timeout_ms = 60000, .forward_output = true });
        EXPECT_FALSE(r.timed_out);
        return r.exit_code;
    }

    QTemporaryDir dir;
};

// Each name the run writes is first a link to a file of someone else. Two things are asked
// afterwards: the target is unchanged, and the name is no link any more. The first alone would
// also hold if nothing had been written.
TEST_F(shared_data_folder, the_run_files_replace_links_instead_of_writing_through_them)
{
    const QStringList names = { u"WAIT.TXT"_s, u"WAIT1.TXT"_s, u"PING.BAT"_s };
    for (const QString& name : names) {
        write(dir.filePath(u"theirs."_s + name), "theirs");
        ASSERT_TRUE(QFile::link(dir.filePath(u"theirs."_s + name), in(name)));
    }
    ASSERT_TRUE(write_marker(net(), marker_name, "0"));
    ASSERT_TRUE(mark_run_started(net()));
    ASSERT_TRUE(write_ping_batch(net(), { u"127.0.0.1"_s }));
    for (const QString& name : names) {
        EXPECT_EQ(read(dir.filePath(u"theirs."_s + name)), QByteArray("theirs")) << name.toStdString();
        EXPECT_FALSE(QFileInfo(in(name)).isSymLink()) << name.toStdString();
    }
    EXPECT_EQ(read(in(u"WAIT.TXT"_s)), QByteArray("99"));
    EXPECT_EQ(read(in(u"WAIT1.TXT"_s)), QByteArray("0"));
}

TEST_F(shared_data_folder, only_regular_files_are_read_and_a_pipe_does_not_block)
{
    // A number, as a marker holds: a reader that followed the link would succeed with 7 instead of
    // giving the expected refusal.
    write(dir.filePath(u"theirs"_s), "7");
    struct read_case
    {
        const char* what;
        std::function<void(const QString&)> make;
        // The reason alone; the error is the file's name, a space and this text.
        const char* says;
    };
    const read_case cases[] = {
        { "a named pipe",
          [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0644), 0); },
          "是命名管道，不是普通文件" },
        { "a folder", [](const QString& p) { ASSERT_TRUE(QDir().mkdir(p)); }, "是文件夹，不是普通文件" },
        { "a link",
          [&](const QString& p) { ASSERT_TRUE(QFile::link(dir.filePath(u"theirs"_s), p)); },
          "是符号链接，不是普通文件" },
    };
    for (const read_case& c : cases) {
        // One name at a time is made odd while both readers run, so each is also timed beside the
        // other's odd file. No writer ever opens the pipe, and a plain blocking open for reading
        // would wait for one.
        for (const char* name : { marker_name, ping_result_name }) {
            const QString path = in(QString::fromLatin1(name));
            c.make(path);
            QElapsedTimer t;
            t.start();
            const result<int> marker = read_marker_file(net());
            const result<std::vector<QString>> lines = read_result_file(net());
            EXPECT_LT(t.elapsed(), 5000) << c.what;
            // Compares pointers, not text. That works because name was copied from marker_name in
            // the list above; a name built elsewhere with the same letters would not match.
            if (name == marker_name) {
                ASSERT_FALSE(marker.ok()) << c.what;
                EXPECT_EQ(marker.error(), QString::fromLatin1(name) + u' ' + QString::fromUtf8(c.says));
            } else {
                ASSERT_FALSE(lines.ok()) << c.what;
                EXPECT_EQ(lines.error(), QString::fromLatin1(name) + u' ' + QString::fromUtf8(c.says));
            }
            // Remove takes the pipe or the link (not its target), rmdir the folder. The call that
            // does not fit fails without effect, and the next round finds the name free.
            QFile::remove(path);
            QDir().rmdir(path);
        }
    }
    EXPECT_EQ(read(dir.filePath(u"theirs"_s)), QByteArray("7"));
    // By now the loop has removed what it made. No marker at all is not an error: it reads as 0.
    const result<int> missing = read_marker_file(net());
    ASSERT_TRUE(missing.ok());
    EXPECT_EQ(*missing, 0);
}

// The first five batches have a wrong target for the ping's output, the last four a right PING
// line and a wrong copy. Lying in the folder is not enough: output into WAIT.TXT and a copy from
// PING.BAT are refused too.
TEST_F(shared_data_folder, the_runner_refuses_a_batch_that_writes_or_copies_outside_its_own_files)
{
    const QString outside = dir.filePath(u"outside"_s);
    ASSERT_TRUE(QDir().mkdir(outside));
    // Makes net/linked a path that lies in the folder by its spelling but leads out of it.
    ASSERT_TRUE(QFile::link(outside, in(u"linked"_s)));
    write(dir.filePath(u"victim.txt"_s), "victim");
    const QString own_result = in(QString::fromLatin1(ping_result_name));
    const QString copy_line = u"copy "_s + in(u"WAIT1.TXT"_s) + u' ' + in(u"WAIT.TXT"_s);
    const QString hostile[] = {
        u"PING 127.0.0.1 >"_s + dir.filePath(u"victim.txt"_s),
        u"PING 127.0.0.1 >../escaped.txt"_s,
        u"PING 127.0.0.1 >>../victim.txt"_s,
        u"PING 127.0.0.1 >"_s + in(u"linked/PING_JG.TXT"_s),
        u"PING 127.0.0.1 >"_s + in(u"WAIT.TXT"_s),
        u"PING 127.0.0.1 >"_s + own_result + u"\r\ncopy WAIT1.TXT "_s + dir.filePath(u"victim.txt"_s),
        u"PING 127.0.0.1 >"_s + own_result + u"\r\ncopy WAIT1.TXT ../WAIT.TXT"_s,
        u"PING 127.0.0.1 >"_s + own_result + u"\r\ncopy "_s + in(u"PING.BAT"_s) + u' ' + in(u"WAIT.TXT"_s),
        u"PING 127.0.0.1 >"_s + own_result + u"\r\ncopy "_s + in(u"WAIT1.TXT"_s) + u' ' + in(u"linked/WAIT.TXT"_s),
    };
    for (const QString& line : hostile) {
        // Set anew for each batch. A copy that ran would turn WAIT.TXT from 99 to 0, so the 99
        // checked below shows that it did not.
        write(in(u"WAIT1.TXT"_s), "0");
        write(in(u"WAIT.TXT"_s), "99");
        QString batch = line;
        // A batch without a copy gets the right one, so that its PING line is the sole reason for
        // the refusal.
        if (!batch.contains(u"copy "_s))
            batch += u"\r\n"_s + copy_line;
        write(in(QString::fromLatin1(ping_batch_name)), batch.toUtf8());
        EXPECT_EQ(run_batch(), 2) << line.toStdString();
        EXPECT_EQ(read(dir.filePath(u"victim.txt"_s)), QByteArray("victim")) << line.toStdString();
        // Seen from net, the working directory, ../escaped.txt is this file.
        EXPECT_FALSE(QFile::exists(dir.filePath(u"escaped.txt"_s))) << line.toStdString();
        // Holds also where the PING line was right and the copy after it wrong: the batch is
        // judged whole before its first ping is run.
        EXPECT_FALSE(QFile::exists(own_result)) << line.toStdString();
        EXPECT_TRUE(QDir(outside).isEmpty()) << line.toStdString();
        EXPECT_EQ(read(in(u"WAIT.TXT"_s)), QByteArray("99")) << line.toStdString();
    }
    // The batch a run writes, with relative paths as well, is run.
    write(in(QString::fromLatin1(ping_batch_name)), "PING 127.0.0.1 >PING_JG.TXT\r\ncopy WAIT1.TXT WAIT.TXT");
    // The last refused batch left WAIT1.TXT at 0 and WAIT.TXT at 99, so the 0 read below comes
    // from this batch's copy.
    EXPECT_EQ(run_batch(), 0);
    EXPECT_EQ(read(own_result), QByteArray("answered 127.0.0.1\r\n"));
    EXPECT_EQ(read(in(u"WAIT.TXT"_s)), QByteArray("0"));
}

TEST_F(shared_data_folder, the_runner_replaces_a_linked_result_file_and_marker_by_name)
{
    write(dir.filePath(u"victim.txt"_s), "victim");
    ASSERT_TRUE(mark_run_started(net()));
    ASSERT_TRUE(write_ping_batch(net(), { u"10.0.0.1"_s }));
    // The links are laid after the run's own writers, which would replace them. WAIT.TXT has to be
    // removed first, as QFile::link does not overwrite a name that exists.
    ASSERT_TRUE(QFile::link(dir.filePath(u"victim.txt"_s), in(QString::fromLatin1(ping_result_name))));
    QFile::remove(in(u"WAIT.TXT"_s));
    ASSERT_TRUE(QFile::link(dir.filePath(u"victim.txt"_s), in(u"WAIT.TXT"_s)));
    EXPECT_EQ(run_batch(), 0);
    EXPECT_EQ(read(dir.filePath(u"victim.txt"_s)), QByteArray("victim"));
    EXPECT_EQ(read(in(QString::fromLatin1(ping_result_name))), QByteArray("answered 10.0.0.1\r\n"));
    EXPECT_EQ(read(in(u"WAIT.TXT"_s)), QByteArray("0"));
}

// The lock must shut out a second holder in the same process as well as in another one, and be
// free again once its holder lets go or ends.
TEST_F(shared_data_folder, one_run_lock_per_folder_across_windows_and_processes)
{
    run_lock first;
    run_lock second;
    ASSERT_EQ(first.try_lock(net()), run_lock::outcome::held);
    EXPECT_EQ(second.try_lock(net()), run_lock::outcome::busy); // another window of the same process
    first.release();
    EXPECT_EQ(second.try_lock(net()), run_lock::outcome::held);
    second.release();

    const QString flock = QStandardPaths::findExecutable(u"flock"_s);
    // The part within one process has been checked by here; only the part with another process is
    // skipped.
    if (flock.isEmpty())
        GTEST_SKIP() << "flock (util-linux) is not installed";
    // Another process holds the folder's lock until its input ends.
    test::started_program other =
      test::start_program(flock, { in(QString::fromLatin1(run_lock_name)), u"sh"_s, u"-c"_s, u"echo held; read x"_s });
    // The shell prints "held" after flock has the lock. Without this wait try_lock could come
    // first and get it.
    ASSERT_TRUE(other.wait_for_output(10000));
    EXPECT_EQ(first.try_lock(net()), run_lock::outcome::busy);
    // The end of input ends the shell's read, then the shell and flock; the lock goes with the
    // process, though the file may stay.
    other.close_input();
    ASSERT_TRUE(other.wait(10000));
    EXPECT_EQ(first.try_lock(net()), run_lock::outcome::held);
}

TEST_F(shared_data_folder, a_lock_file_that_is_not_a_regular_file_is_not_used)
{
    write(dir.filePath(u"theirs"_s), "x");
    // The target is a regular file that could be locked, so it is the link itself that is refused.
    // The outcome is failed, not busy: no one holds the lock, and error() says what is wrong.
    ASSERT_TRUE(QFile::link(dir.filePath(u"theirs"_s), in(QString::fromLatin1(run_lock_name))));
    run_lock lock;
    EXPECT_EQ(lock.try_lock(net()), run_lock::outcome::failed);
    EXPECT_FALSE(lock.error().isEmpty());
    QFile::remove(in(QString::fromLatin1(run_lock_name)));
    ASSERT_EQ(::mkfifo(QFile::encodeName(in(QString::fromLatin1(run_lock_name))).constData(), 0644), 0);
    EXPECT_EQ(lock.try_lock(net()), run_lock::outcome::failed);
    EXPECT_EQ(read(dir.filePath(u"theirs"_s)), QByteArray("x"));
}

// The run files are made as the program's other files are: with the mode the umask leaves of 0666, so that a
// folder shared by a group can be shared, and a private one stays private.
TEST_F(shared_data_folder, the_run_files_take_their_mode_from_the_umask)
{
    const QStringList names = { u"WAIT.TXT"_s,
                                u"WAIT1.TXT"_s,
                                QString::fromLatin1(ping_batch_name),
                                QString::fromLatin1(run_lock_name),
                                QString::fromLatin1(ping_result_name) };
    // 0666 without 027 is 0640, without 002 it is 0664.
    for (const mode_t mask : { mode_t(027), mode_t(002) }) {
        SCOPED_TRACE(mask);
        // A file that exists keeps its mode when it is opened again, so each round has to create
        // them all anew.
        for (const QString& name : names)
            QFile::remove(in(name));
        // The umask belongs to the whole process and is inherited by vorden-batch, so it covers
        // the files made here and those the runner makes. It is put back before the modes are
        // read.
        const mode_t before = ::umask(mask);
        ASSERT_TRUE(mark_run_started(net()));
        ASSERT_TRUE(write_ping_batch(net(), { u"127.0.0.1"_s }));
        run_lock lock;
        EXPECT_EQ(lock.try_lock(net()), run_lock::outcome::held);
        EXPECT_EQ(run_batch(), 0); // the batch runner writes the result and WAIT.TXT again
        ::umask(before);
        for (const QString& name : names) {
            struct stat st
            {
            };
            ASSERT_EQ(::stat(QFile::encodeName(in(name)).constData(), &st), 0) << name.toStdString();
            EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << name.toStdString();
        }
    }
}

TEST(network_settings, a_ping_count_below_four_is_refused_by_name)
{
    struct count_case
    {
        const char* ini;
        bool gradable;
    };
    // Refused are just 1, 2 and 3. 0 and x are no usable counts and give way to the default, which
    // can be graded; the 2 under [TThisdata] does not count for the network.
    const count_case cases[] = {
        { "[Network]\nPingCount=1\n", false }, { "[Network]\nPingCount=2\n", false },
        { "[Network]\nPingCount=3\n", false }, { "[Network]\nPingCount=4\n", true },
        { "[Network]\nPingCount=10\n", true }, { "[Network]\nPingCount=0\n", true }, // out of range: the default
        { "[Network]\nPingCount=x\n", true },  { "[TThisdata]\nPingCount=2\n", true },
    };
    for (const count_case& c : cases) {
        const status s = check_gradable(network_settings_from(QString::fromLatin1(c.ini), u"/etc"_s));
        EXPECT_EQ(s.ok(), c.gradable) << c.ini;
        if (!s.ok()) {
            EXPECT_TRUE(s.error().contains(u"PingCount"_s)) << s.error().toStdString();
        }
    }
}

// Names of sections and keys match whatever their case. Within a section the first of repeated
// keys counts, but a later section of the same name goes before an earlier one: 5, then 6 and 8
// under [network], gives 6. Where the later section lacks the key, the earlier value stays.
TEST(network_settings, the_first_of_repeated_keys_in_a_section_counts)
{
    struct key_case
    {
        const char* ini;
        const char* key;
        const char* value;
    };
    const key_case cases[] = {
        { "[Network]\nPingCount=5\nPingCount=9\n", "PingCount", "5" },
        { "[Network]\nPingProgram=/bin/a\npingprogram=/bin/b\n", "PingProgram", "/bin/a" },
        { "[Network]\nPingCount=5\n[Other]\nPingCount=7\n[network]\nPingCount=6\nPingCount=8\n", "PingCount", "6" },
        { "[Network]\nPingCount=5\n[Network]\nPingInterval=50\n", "PingCount", "5" },
        { "[User]\nCode=A001\nCode=B002\n", "Code", "A001" },
    };
    for (const key_case& c : cases) {
        // Takes the section from the text's first line: "[Network]" loses its first character,
        // then its last.
        const QString section = QString::fromLatin1(c.ini).section(u'\n', 0, 0).mid(1).chopped(1);
        EXPECT_EQ(settings_file::from_text(QString::fromLatin1(c.ini)).find(section, QString::fromLatin1(c.key)),
                  QString::fromLatin1(c.value))
          << c.ini;
    }
    EXPECT_EQ(network_settings_from(u"[Network]\nPingCount=6\nPingCount=2\n"_s, u"/etc"_s).ping.count, 6);
}

// Zero is a pace of its own and not a missing value; a negative one falls back to the default of
// 100.
TEST(network_settings, the_pace_of_a_run)
{
    EXPECT_EQ(network_settings_from(u"[Network]\n"_s, u"/etc"_s).ping.pace_us, 100);
    EXPECT_EQ(network_settings_from(u"[Network]\nPingPace=0\n"_s, u"/etc"_s).ping.pace_us, 0);
    EXPECT_EQ(network_settings_from(u"[Network]\nPingPace=2000\n"_s, u"/etc"_s).ping.pace_us, 2000);
    EXPECT_EQ(network_settings_from(u"[Network]\nPingPace=-1\n"_s, u"/etc"_s).ping.pace_us, 100);
}

} // namespace
} // namespace zr
