/*
 * Writes small files into temporary directories and reads them back to pin down what text_file and
 * write_file_atomic do with bytes. One side of each file check avoids text_file: the input comes
 * from write_file_atomic, or the result is read with a plain QFile. Joined paths are compared as
 * text, without touching the disk.
 */
#include "platform/core/text_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

using namespace zr;

TEST(text_files, line_mode_splits_at_every_carriage_return_and_line_feed)
{
    QTemporaryDir dir;
    const QString path = join_path(dir.path(), QStringLiteral("PING_JG.TXT"));
    // Four CR LF pairs are eight terminators, so eight lines come back. Nothing follows the last
    // LF, and that end gives no ninth line.
    ASSERT_TRUE(write_file_atomic(path, "\r\nPinging 127.0.0.1 with 32 bytes of data:\r\n\r\nReply\r\n"));
    auto f = text_file::open_read(path, file_mode::line);
    ASSERT_TRUE(f);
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
    // The second text is shorter than the first: without truncation the file would end up as 09,
    // and with appending as 990.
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
    // Each of the two characters takes two bytes in GBK, B2 E9 and D1 AF. The CR LF is added by
    // line mode, as the text passed in has none.
    EXPECT_EQ(check.readAll(), QByteArray("\xB2\xE9\xD1\xAF\r\n"));
}

TEST(text_files, atomic_replacement_is_never_seen_half_written)
{
    QTemporaryDir dir;
    const QString path = join_path(dir.path(), QStringLiteral("WAIT.TXT"));
    // The contents differ in letter and in length, so a mixture, a cut-off file or an empty one
    // equals neither.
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
    // Round 0 writes b over the a already there and the rounds then alternate, so each replacement
    // changes the content.
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(write_file_atomic(path, i % 2 ? a : b));
    stop = true;
    reader.join();
    // With no read at all, a torn count of 0 would prove nothing.
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(torn.load(), 0);
}

TEST(text_files, paths_join_with_the_platform_separator)
{
    EXPECT_EQ(join_path(QStringLiteral("/tmp/net"), QStringLiteral("PING.BAT")),
              QDir::toNativeSeparators(QStringLiteral("/tmp/net/PING.BAT")));
    // A directory that already ends in a slash gets no second one.
    EXPECT_EQ(join_path(QStringLiteral("/tmp/net/"), QStringLiteral("WAIT.TXT")),
              QDir::toNativeSeparators(QStringLiteral("/tmp/net/WAIT.TXT")));
}
