/*
 * Pins down the exact bytes ping_output makes from a ping_report: heading, reply lines, packet
 * counts and round trip summary. The reports are built by hand from received, lost and failed
 * replies, so no network is needed. Whole outputs are compared, so a changed space or line ending
 * fails a test. Times are microseconds in the report and whole milliseconds in the text.
 */
#include "network/logic/ping_output.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

echo_reply got(long long us, int ttl = 64)
{
    return { true, us, ttl, false };
}

// All defaults: not received and not a failed send, which prints as a timeout.
const echo_reply lost{};

TEST(ping_command, windows_output_with_cr_lf)
{
    ping_report r{ u"127.0.0.1"_s, u"127.0.0.1"_s, false, false, true, { got(400), got(12300), lost, got(300) } };
    // The average is taken over the three received replies, not the four sent: 400 + 12300 + 300 =
    // 13000 us, divided by 3 is 4333 us, shown as 4ms. Dividing by 4 would show 3ms.
    EXPECT_EQ(ping_output(r, 32),
              QByteArray("\r\n"
                         "Pinging 127.0.0.1 with 32 bytes of data:\r\n"
                         "\r\n"
                         "Reply from 127.0.0.1: bytes=32 time<1ms TTL=64\r\n"
                         "Reply from 127.0.0.1: bytes=32 time=12ms TTL=64\r\n"
                         "Request timed out.\r\n"
                         "Reply from 127.0.0.1: bytes=32 time<1ms TTL=64\r\n"
                         "\r\n"
                         "Ping statistics for 127.0.0.1:\r\n"
                         "    Packets: Sent = 4, Received = 3, Lost = 1 (25% loss),\r\n"
                         "Approximate round trip times in milli-seconds:\r\n"
                         "    Minimum = 0ms, Maximum = 12ms, Average = 4ms\r\n"));
}

TEST(ping_command, a_name_shows_its_address_and_an_ipv6_reply_has_no_byte_count)
{
    // The TTL of -1 does not reach the text, because the IPv6 reply line ends after the time.
    ping_report r{ u"localhost"_s, u"::1"_s, true, true, true, { got(50, -1) } };
    EXPECT_EQ(ping_output(r, 32),
              QByteArray("\r\n"
                         "Pinging localhost [::1] with 32 bytes of data:\r\n"
                         "\r\n"
                         "Reply from ::1: time<1ms\r\n"
                         "\r\n"
                         "Ping statistics for ::1:\r\n"
                         "    Packets: Sent = 1, Received = 1, Lost = 0 (0% loss),\r\n"
                         "Approximate round trip times in milli-seconds:\r\n"
                         "    Minimum = 0ms, Maximum = 0ms, Average = 0ms\r\n"));
}

TEST(ping_command, all_lost_leaves_out_the_round_trip_block)
{
    echo_reply failed;
    // A failed send has its own line, yet still counts as both sent and lost in the statistics.
    failed.send_failed = true;
    ping_report r{ u"10.9.9.9"_s, u"10.9.9.9"_s, false, false, true, { lost, lost, lost, failed } };
    EXPECT_EQ(ping_output(r, 32),
              QByteArray("\r\n"
                         "Pinging 10.9.9.9 with 32 bytes of data:\r\n"
                         "\r\n"
                         "Request timed out.\r\n"
                         "Request timed out.\r\n"
                         "Request timed out.\r\n"
                         "PING: transmit failed. General failure.\r\n"
                         "\r\n"
                         "Ping statistics for 10.9.9.9:\r\n"
                         "    Packets: Sent = 4, Received = 0, Lost = 4 (100% loss),\r\n"));
}

TEST(ping_command, a_name_that_does_not_resolve)
{
    // Only the target is set. The defaults stand for a failed lookup, which gives one line without
    // the leading blank line or any statistics.
    ping_report r;
    r.target = u"nosuchhost"_s;
    EXPECT_EQ(ping_output(r, 32),
              QByteArray("Ping request could not find host nosuchhost. Please check the name and try again.\r\n"));
}

TEST(ping_command, round_trips_in_whole_milliseconds)
{
    // Times are cut, not rounded: 1999 us is 1ms. Everything under 1000 us, zero included, becomes
    // "<1ms".
    const std::pair<long long, const char*> cases[] = {
        { 0, "time<1ms" }, { 999, "time<1ms" }, { 1000, "time=1ms" }, { 1999, "time=1ms" }, { 250000, "time=250ms" }
    };
    for (const auto& [us, text] : cases)
        EXPECT_EQ(round_trip_text(us), QByteArray(text)) << us;
}

} // namespace
} // namespace zr
