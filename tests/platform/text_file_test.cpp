/*
 * Writes files in temporary folders and checks the line and stream modes of text_file, the joining
 * of paths, and the two functions that replace a whole file. What was written is read back with
 * QFile, not text_file, so a mistake made alike in writing and reading cannot cancel out. The
 * replacement tests ask that a reader meets either the old content or the new, and that a failure
 * leaves the old. The tests of write_regular_file use umask, chmod and the immutable flag, so they
 * are built on Linux only.
 */
#include "platform/core/text_file.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <atomic>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace zr;

TEST(text_files, line_mode_splits_at_every_carriage_return_and_line_feed)
{
    QTemporaryDir dir;
    const QString path = join_path(dir.path(), QStringLiteral("PING_JG.TXT"));
    ASSERT_TRUE(write_file_atomic(path, "\r\nPinging 127.0.0.1 with 32 bytes of data:\r\n\r\nReply\r\n"));
    auto f = text_file::open_read(path, file_mode::line);
    ASSERT_TRUE(f);
    // An empty line is still a line; the loop ends when read_line() returns nothing, so blank
    // lines do not stop it early. The last LF adds no line after its own.
    QStringList lines;
    while (auto line = f.value()->read_line())
        lines << *line;
    // CR LF yields a line and then an empty line; a blank line in between yields two empty lines.
    const QStringList expected = { QString(),
                                   QString(),
                                   QStringLiteral("Pinging 127.0.0.1 with 32 bytes of data:"),
                                   QString(),
                                   QString(),
                                   QString(),
                                   QStringLiteral("Reply"),
                                   QString() };
    EXPECT_EQ(lines, expected);
}

TEST(text_files, stream_mode_writes_bytes_as_given_and_replaces_content)
{
    QTemporaryDir dir;
    const QString path = join_path(dir.path(), QStringLiteral("WAIT.TXT"));
    // The second text is shorter, so old content that was not cut off would show as 09.
    for (const char* text : { "99", "0" }) {
        auto f = text_file::open_write(path, file_mode::stream);
        ASSERT_TRUE(f);
        ASSERT_TRUE(f.value()->write(QString::fromLatin1(text)));
        f.value()->close();
    }
    QFile check(path);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("0"));
}

TEST(text_files, line_mode_writes_gbk_with_crlf)
{
    QTemporaryDir dir;
    const QString path = join_path(dir.path(), QStringLiteral("PING.BAT"));
    auto f = text_file::open_write(path, file_mode::line);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f.value()->write(QString::fromUtf8("查询")));
    f.value()->close();
    QFile check(path);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    // Two bytes for each character in GBK, then the line end that line mode adds by itself.
    EXPECT_EQ(check.readAll(), QByteArray("\xB2\xE9\xD1\xAF\r\n"));
}

TEST(text_files, atomic_replacement_is_never_seen_half_written)
{
    QTemporaryDir dir;
    const QString path = join_path(dir.path(), QStringLiteral("WAIT.TXT"));
    // The lengths differ as well as the letters, so a mixed, cut or empty read equals neither.
    const QByteArray a(4096, 'a'), b(8192, 'b');
    ASSERT_TRUE(write_file_atomic(path, a));
    std::atomic<bool> stop{ false };
    std::atomic<int> torn{ 0 }, reads{ 0 };
    std::thread reader([&] {
        while (!stop) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue; // between rename steps the name always exists; an open failure would count as torn
            const QByteArray got = f.readAll();
            ++reads;
            if (got != a && got != b)
                ++torn;
        }
    });
    // The first round writes b over a and the rounds alternate, so each one changes what a reader
    // sees.
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(write_file_atomic(path, i % 2 ? a : b));
    stop = true;
    reader.join();
    // Without at least one read, a count of 0 torn ones would prove nothing.
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(torn.load(), 0);
}

TEST(text_files, paths_join_with_the_platform_separator)
{
    EXPECT_EQ(join_path(QStringLiteral("/tmp/net"), QStringLiteral("PING.BAT")),
              QDir::toNativeSeparators(QStringLiteral("/tmp/net/PING.BAT")));
    // A folder that already ends in a separator must not get a second one.
    EXPECT_EQ(join_path(QStringLiteral("/tmp/net/"), QStringLiteral("WAIT.TXT")),
              QDir::toNativeSeparators(QStringLiteral("/tmp/net/WAIT.TXT")));
}

#ifdef Q_OS_LINUX

namespace {

QByteArray bytes_of(const QString& path)
{
    QFile f(path);
    // The marker keeps a file that cannot be opened apart from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

QStringList names_in(const QString& folder)
{
    // Hidden names are listed too, or a temporary whose name starts with a dot would go unnoticed.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Sets or clears the immutable flag, which makes even root's rename over the file fail; false where the file system
// or the rights do not allow it.
bool set_immutable(const QString& path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // The flags are read first so that only the immutable bit changes; if that fails, the set call
    // is not made.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

} // namespace

// A new file takes the mode the umask gives; a file written over keeps the mode it had, so its readers keep reading.
TEST(regular_files, a_new_file_takes_the_umask_and_a_replaced_one_keeps_its_mode)
{
    struct mode_case
    {
        mode_t umask;
        std::optional<mode_t> existing;
        mode_t expected;
    };
    // A new file gets 0666 less the umask: 022 gives 0644, 077 gives 0600. In the last two rows
    // the umask alone would give the other mode, so a match shows the old one was kept.
    const mode_case cases[] = {
        { 022, std::nullopt, 0644 },
        { 077, std::nullopt, 0600 },
        { 077, 0644, 0644 },
        { 022, 0600, 0600 },
    };
    const mode_t saved = ::umask(022);
    for (const mode_case& c : cases) {
        QTemporaryDir dir;
        const QString path = join_path(dir.path(), QStringLiteral("vorden.prom"));
        if (c.existing) {
            ASSERT_TRUE(write_regular_file(path, "old\n"));
            // chmod is not subject to the umask, so the old file has exactly the mode the case
            // names.
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), *c.existing), 0);
        }
        ::umask(c.umask);
        ASSERT_TRUE(write_regular_file(path, "new\n"));
        struct stat st
        {
        };
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.expected) << std::oct << c.umask;
        EXPECT_EQ(bytes_of(path), QByteArray("new\n"));
    }
    ::umask(saved);
}

// A rename that fails after the bytes were written and synced: the old file stays byte for byte and the temporary
// goes.
TEST(regular_files, a_failed_rename_keeps_the_old_file_and_leaves_no_temporary)
{
    QTemporaryDir dir;
    const QString path = join_path(dir.path(), QStringLiteral("vorden.prom"));
    const QByteArray old(5000, 'o');
    ASSERT_TRUE(write_regular_file(path, old));
    if (!set_immutable(path, true))
        GTEST_SKIP() << "the immutable flag cannot be set here (needs root and a file system that keeps it)";
    // Declared after dir, so it runs first: the folder cannot be removed while the file in it is
    // immutable.
    const auto unlock = qScopeGuard([&] { set_immutable(path, false); });
    const status written = write_regular_file(path, QByteArray(7000, 'n'));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), path + QStringLiteral(" 没能写成：没有权限"));
    EXPECT_EQ(bytes_of(path), old);
    EXPECT_EQ(names_in(dir.path()), QStringList{ QStringLiteral("vorden.prom") });
}

#endif
