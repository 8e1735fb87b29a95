/*
 * Fixes the exact bytes of the batch that ping_batch writes and the few line shapes that
 * parse_ping_batch accepts back. The writer puts out a PING line for each plain address, all
 * redirected to PING_JG.TXT, and ends with a line copying WAIT1.TXT to WAIT.TXT. The parser turns
 * such text into a plan of pings and copies, or an error. It also takes a callback telling whether
 * a file exists, which it needs when the paths of a copy line contain spaces.
 */
#include "network/logic/ping_batch.h"

#include <gtest/gtest.h>

#include <set>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

// Tells the parser that no file exists, so the result does not depend on the disk of the test
// machine.
bool no_file(const QString&)
{
    return false;
}

TEST(wf_ping, batch_lines_exactly)
{
    // The first line uses > and empties the result file; the later ones use >> and add to it. The
    // copy line ends without a line break.
    const ping_batch_text b = ping_batch({ u"127.0.0.1"_s, u"::1"_s, u"localhost"_s }, u"/var/lib/vorden"_s);
    EXPECT_EQ(b.bytes,
              QByteArray("PING 127.0.0.1 >/var/lib/vorden/PING_JG.TXT\r\n"
                         "PING ::1 >>/var/lib/vorden/PING_JG.TXT\r\n"
                         "PING localhost >>/var/lib/vorden/PING_JG.TXT\r\n"
                         "copy /var/lib/vorden/WAIT1.TXT /var/lib/vorden/WAIT.TXT"));
    EXPECT_EQ(b.written, (std::vector<bool>{ true, true, true }));
}

TEST(wf_ping, addresses_that_are_not_plain_stay_out_and_the_first_written_starts_a_fresh_file)
{
    const ping_batch_text b = ping_batch({ u"-t"_s, u"a b"_s, u"10.0.0.1"_s, u"x;rm"_s, u"10.0.0.2"_s }, u"/d"_s);
    EXPECT_EQ(b.bytes,
              QByteArray("PING 10.0.0.1 >/d/PING_JG.TXT\r\n"
                         "PING 10.0.0.2 >>/d/PING_JG.TXT\r\n"
                         "copy /d/WAIT1.TXT /d/WAIT.TXT"));
    // One flag for each address given, not for each line written, so positions still match the
    // input: entries 2 and 4 are true, counted from 0.
    EXPECT_EQ(b.written, (std::vector<bool>{ false, false, true, false, true }));
}

TEST(wf_ping, no_rows_gives_only_the_copy_line)
{
    EXPECT_EQ(ping_batch({}, u"/d"_s).bytes, QByteArray("copy /d/WAIT1.TXT /d/WAIT.TXT"));
}

TEST(wf_ping, plain_addresses)
{
    for (const QString& a : { u"127.0.0.1"_s, u"::1"_s, u"fe80::1"_s, u"host-1.example.org"_s, u"A1"_s })
        EXPECT_TRUE(is_plain_address(a)) << a.toStdString();
    // A leading dash would be read as an option, a blank or shell sign would change the command,
    // and a line break would start another batch line. A zone suffix such as %eth0 and names
    // outside ASCII are refused too.
    for (const QString& a : { u""_s,
                              u"-t"_s,
                              u"-n"_s,
                              u"a b"_s,
                              u"a>b"_s,
                              u"a&b"_s,
                              u"a|b"_s,
                              u"a;b"_s,
                              u"a/b"_s,
                              u"a\\b"_s,
                              u"fe80::1%eth0"_s,
                              u"主机"_s,
                              u"a\r\nb"_s,
                              u"$(id)"_s })
        EXPECT_FALSE(is_plain_address(a)) << a.toStdString();
}

TEST(vorden_batch, reads_back_the_batch_a_run_writes)
{
    // The folder is in Chinese, so writer and parser must also agree on how the batch encodes its
    // text.
    const ping_batch_text b = ping_batch({ u"127.0.0.1"_s, u"::1"_s }, QString::fromUtf8("/数据/网络"));
    const auto plan = parse_ping_batch(b.bytes, no_file);
    ASSERT_TRUE(plan.ok()) << plan.error().toStdString();
    ASSERT_EQ(plan->pings.size(), 2u);
    EXPECT_EQ(plan->pings[0].address, u"127.0.0.1"_s);
    EXPECT_EQ(plan->pings[0].output_path, QString::fromUtf8("/数据/网络/PING_JG.TXT"));
    EXPECT_FALSE(plan->pings[0].append);
    EXPECT_TRUE(plan->pings[1].append);
    ASSERT_EQ(plan->copies.size(), 1u);
    EXPECT_EQ(plan->copies[0].source, QString::fromUtf8("/数据/网络/WAIT1.TXT"));
    EXPECT_EQ(plan->copies[0].target, QString::fromUtf8("/数据/网络/WAIT.TXT"));
}

TEST(vorden_batch, refuses_any_other_line)
{
    const QByteArray good = "PING 127.0.0.1 >/d/PING_JG.TXT\r\n";
    const QByteArray copy = "copy /d/WAIT1.TXT /d/WAIT.TXT";
    // Each entry breaks one rule: a foreign command, an option as address, no blank before >, no >
    // at all, extra arguments, a ping after the copy, a copy without target, and two other
    // commands. One bad line is enough to refuse the whole batch, even beside good ones.
    const QByteArray refused[] = {
        good + "del /d/PING_JG.TXT\r\n" + copy,
        good + "PING -t >/d/PING_JG.TXT\r\n" + copy,
        "PING 127.0.0.1>/d/PING_JG.TXT\r\n" + copy,
        "PING 127.0.0.1 /d/PING_JG.TXT\r\n" + copy,
        "PING 127.0.0.1 -n 100000 >/d/PING_JG.TXT\r\n" + copy,
        copy + "\r\n" + good,
        "copy /d/WAIT1.TXT",
        "xcopy /d/WAIT1.TXT /d/WAIT.TXT",
        "@echo off\r\n" + copy,
    };
    for (const QByteArray& batch : refused)
        EXPECT_FALSE(parse_ping_batch(batch, no_file).ok()) << batch.constData();
    // Nothing after the redirection is a command: it is all the name of the output file.
    const auto plan = parse_ping_batch("PING 127.0.0.1 >/d/PING_JG.TXT & rm -rf /", no_file);
    ASSERT_TRUE(plan.ok());
    EXPECT_EQ(plan->pings[0].output_path, u"/d/PING_JG.TXT & rm -rf /"_s);
}

TEST(vorden_batch, a_copy_between_paths_with_spaces_splits_where_the_source_exists)
{
    const std::set<QString> files = { u"/my data/WAIT1.TXT"_s };
    const auto exists = [&](const QString& p) { return files.count(p) > 0; };
    // The blanks allow three cuts: after /my, after /my data/WAIT1.TXT and after the second /my.
    // Only the middle one leaves a source that exists, so the parser cuts there.
    const auto plan = parse_ping_batch("copy /my data/WAIT1.TXT /my data/WAIT.TXT", exists);
    ASSERT_TRUE(plan.ok()) << plan.error().toStdString();
    EXPECT_EQ(plan->copies[0].source, u"/my data/WAIT1.TXT"_s);
    EXPECT_EQ(plan->copies[0].target, u"/my data/WAIT.TXT"_s);
    // With no existing source nothing tells the cuts apart, and the line is refused. A copy line
    // with a single blank needs no such help, as the round trip above shows.
    EXPECT_FALSE(parse_ping_batch("copy /my data/WAIT1.TXT /my data/WAIT.TXT", no_file).ok());
}

} // namespace
} // namespace zr
