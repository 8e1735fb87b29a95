/*
 * Checks how ICMP echo requests are built and how the datagrams read from a socket are sorted into
 * our replies and everything else. The helpers make a message and, for an IPv4 raw socket, put an
 * IP header before it; a table then runs whole, damaged and foreign datagrams through
 * own_echo_reply for the four kinds of socket. The other tests cover parse_icmp_message, which
 * also returns messages that are not replies, and the bytes and checksum of a request.
 */
#include "network/logic/icmp_packet.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zr {
namespace {

using bytes = std::vector<unsigned char>;

// The two bytes differ, so an identifier read in the wrong byte order would not match.
constexpr quint16 our_id = 0x1234;
// Differs from the TTLs written into the IP headers, 55 and 30, so each case shows whether the TTL
// came from the header or from this argument.
constexpr int control_ttl = 64;

// An ICMP message of the type with (id, seq) and 32 bytes of data, as the peer sends it.
bytes icmp(unsigned char type, quint16 id, quint16 seq, unsigned char code = 0)
{
    // Even the ICMPv6 messages start as an IPv4 request, as the header layout is the same. Type
    // and code are overwritten without computing the checksum again, so the accepted cases hold
    // only while own_echo_reply does not verify it.
    const QByteArray request = icmp_echo_request(false, id, seq, 32);
    bytes b(request.begin(), request.end());
    b[0] = type;
    b[1] = code;
    return b;
}

// The message behind an IPv4 header of ihl 32-bit words (options zeroed), as an IPv4 raw socket gives it.
bytes with_ip_header(bytes message, int ihl = 5, unsigned char ttl = 55)
{
    bytes b(size_t(ihl) * 4, 0);
    // Version 4 in the high half of the byte and the header length in the low half, which limits
    // ihl to 15. With ihl 7 the header is 28 bytes long and the message starts at offset 28.
    b[0] = static_cast<unsigned char>(0x40 | ihl);
    b[8] = ttl;
    b[9] = 1; // ICMP
    b.insert(b.end(), message.begin(), message.end());
    return b;
}

// Where sequence is empty, ttl is not compared and keeps its -1.
struct reply_case
{
    std::string name;
    icmp_socket_kind kind;
    bytes datagram;
    std::optional<int> sequence; // nothing: not taken as our reply
    int ttl = -1;
};

TEST(icmp_packet, echo_replies_are_told_from_everything_else_a_socket_reads)
{
    const icmp_socket_kind v4_dgram{ false, false };
    const icmp_socket_kind v4_raw{ false, true };
    const icmp_socket_kind v6_dgram{ true, false };
    const icmp_socket_kind v6_raw{ true, true };
    bytes short_ip = with_ip_header(icmp(icmp_echo_reply_v4, our_id, 3));
    // 20 bytes of IP header and 7 of the 8 bytes an ICMP header needs.
    short_ip.resize(27);
    bytes ihl_past_end = with_ip_header(icmp(icmp_echo_reply_v4, our_id, 3));
    ihl_past_end[0] = 0x4f; // 60 bytes of header in a 60-byte datagram: no ICMP left
    ihl_past_end.resize(60);
    // An IHL under 5 words would put the "ICMP header" inside the IP header: TTL 0 there reads as an echo reply,
    // the source address as our identifier and sequence 3.
    bytes ihl_too_small = with_ip_header(icmp(icmp_echo_reply_v4, our_id, 3), 5, 0);
    // A length of 2 words is 8 bytes, so a parser that trusted it would take byte 8 as the type,
    // bytes 12 and 13 as the identifier and bytes 14 and 15 as the sequence.
    ihl_too_small[0] = 0x42;
    ihl_too_small[12] = our_id >> 8;
    ihl_too_small[13] = our_id & 0xff;
    ihl_too_small[15] = 3;
    // On datagram sockets the identifier is not compared, since the kernel sets its own there; raw
    // sockets also read the replies to other processes, so there it must be ours.
    const std::vector<reply_case> cases = {
        { "IPv4 datagram socket reply, the kernel's identifier",
          v4_dgram,
          icmp(icmp_echo_reply_v4, 0x9999, 7),
          7,
          control_ttl },
        { "IPv4 raw reply with its IP header", v4_raw, with_ip_header(icmp(icmp_echo_reply_v4, our_id, 8)), 8, 55 },
        { "IPv4 raw reply with IP options", v4_raw, with_ip_header(icmp(icmp_echo_reply_v4, our_id, 9), 7, 30), 9, 30 },
        { "IPv6 datagram socket reply", v6_dgram, icmp(icmp_echo_reply_v6, 1, 65535), 65535, control_ttl },
        { "IPv6 raw reply (no IP header)", v6_raw, icmp(icmp_echo_reply_v6, our_id, 2), 2, control_ttl },
        { "IPv4 raw: another process's reply", v4_raw, with_ip_header(icmp(icmp_echo_reply_v4, our_id + 1, 8)), {} },
        { "IPv6 raw: another process's reply", v6_raw, icmp(icmp_echo_reply_v6, our_id - 1, 2), {} },
        { "empty datagram", v4_dgram, {}, {} },
        { "ICMP header cut short", v4_dgram, bytes{ 0, 0, 0, 0, 0x12, 0x34, 0 }, {} },
        { "IP header cut short", v4_raw, bytes(19, 0x45), {} },
        { "IP header and part of an ICMP header", v4_raw, short_ip, {} },
        { "IP header length past the datagram", v4_raw, ihl_past_end, {} },
        { "IP header length under 20 bytes", v4_raw, ihl_too_small, {} },
        { "destination unreachable", v4_dgram, icmp(3, our_id, 7, 1), {} },
        { "destination unreachable, raw", v4_raw, with_ip_header(icmp(3, our_id, 7, 3)), {} },
        { "our own echo request seen on loopback", v4_raw, with_ip_header(icmp(icmp_echo_request_v4, our_id, 7)), {} },
        { "our own ICMPv6 echo request", v6_raw, icmp(icmp_echo_request_v6, our_id, 7), {} },
        { "IPv4 echo reply type on an IPv6 socket", v6_dgram, icmp(icmp_echo_reply_v4, our_id, 7), {} },
        { "ICMPv6 echo reply type on an IPv4 socket", v4_dgram, icmp(icmp_echo_reply_v6, our_id, 7), {} },
    };
    for (const reply_case& c : cases) {
        const std::optional<icmp_message> r =
          own_echo_reply(c.datagram.data(), c.datagram.size(), c.kind, our_id, control_ttl);
        // Must stop the test on a mismatch: the lines below read c.sequence whenever there is a
        // result.
        ASSERT_EQ(r.has_value(), c.sequence.has_value()) << c.name;
        if (r) {
            EXPECT_EQ(r->sequence, *c.sequence) << c.name;
            EXPECT_EQ(r->ttl, c.ttl) << c.name;
        }
    }
}

// The same kind of message that own_echo_reply turns away above still comes out of
// parse_icmp_message with all its fields.
TEST(icmp_packet, other_messages_keep_their_type_and_code)
{
    const bytes b = with_ip_header(icmp(3, our_id, 7, 1));
    const std::optional<icmp_message> m = parse_icmp_message(b.data(), b.size(), { false, true }, -1);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->type, 3);
    EXPECT_EQ(m->code, 1);
    EXPECT_EQ(m->identifier, our_id);
    EXPECT_EQ(m->sequence, 7);
}

TEST(icmp_packet, an_ipv4_echo_request_carries_a_checksum_that_verifies)
{
    for (int payload : { 0, 31, 32, 1472 }) {
        const QByteArray p = icmp_echo_request(false, 0xfffe, 0x0102, payload);
        ASSERT_EQ(p.size(), icmp_header_bytes + payload);
        const auto* d = reinterpret_cast<const unsigned char*>(p.constData());
        // Summing a message together with its stored checksum gives 0 when that checksum is right.
        // The payload of 31 makes the length odd, so the last byte has no partner in its 16-bit
        // word.
        EXPECT_EQ(icmp_checksum(d, size_t(p.size())), 0) << payload;
        EXPECT_EQ(d[0], icmp_echo_request_v4);
        EXPECT_EQ((d[4] << 8 | d[5]), 0xfffe);
        EXPECT_EQ((d[6] << 8 | d[7]), 0x0102);
    }
    // The type is 128, which is negative where char is signed, hence the cast before comparing.
    EXPECT_EQ(icmp_echo_request(true, 1, 1, 32).at(0), char(icmp_echo_request_v6));
    EXPECT_EQ(icmp_echo_request(true, 1, 1, 32).mid(8, 4), QByteArray("abcd"));
}

} // namespace
} // namespace zr
