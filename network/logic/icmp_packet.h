#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <optional>

// The bytes of ICMP echo requests and replies, IPv4 and IPv6, without any socket: the prober's only reader of
// what a socket gives it.
namespace zr {

// What a socket hands over. A raw socket sees the replies of every process on the host, so the identifier tells
// them apart; an IPv4 raw socket also gives each datagram with its IP header in front. A datagram socket gets only
// its own replies, with the identifier the kernel chose, and no IP header.
struct icmp_socket_kind
{
    bool ipv6 = false;
    bool raw = false;
};

// An ICMP message's header fields, and the TTL it came with (from its IP header, else the one passed in).
struct icmp_message
{
    unsigned char type = 0;
    unsigned char code = 0;
    quint16 identifier = 0;
    quint16 sequence = 0;
    int ttl = -1;
};

inline constexpr unsigned char icmp_echo_request_v4 = 8;
inline constexpr unsigned char icmp_echo_reply_v4 = 0;
inline constexpr unsigned char icmp_echo_request_v6 = 128;
inline constexpr unsigned char icmp_echo_reply_v6 = 129;
inline constexpr int icmp_header_bytes = 8;

// The message in a datagram as the socket gave it; nothing when it is too short or its IP header is not one.
// control_ttl is the TTL the socket reported beside the datagram (-1 when none).
std::optional<icmp_message> parse_icmp_message(const unsigned char* data,
                                               std::size_t length,
                                               icmp_socket_kind kind,
                                               int control_ttl);

// The datagram when it is an echo reply to this socket's echoes: identifier is the one the socket sends with (only
// a raw socket's is checked, see icmp_socket_kind).
std::optional<icmp_message> own_echo_reply(const unsigned char* data,
                                           std::size_t length,
                                           icmp_socket_kind kind,
                                           quint16 identifier,
                                           int control_ttl);

// The Internet checksum (RFC 1071) of the bytes.
quint16 icmp_checksum(const unsigned char* data, std::size_t length);

// An echo request of (identifier, sequence) carrying payload_bytes of the data Windows sends. IPv4's carries its
// checksum; the kernel fills in ICMPv6's (it covers the pseudo header).
QByteArray icmp_echo_request(bool ipv6, quint16 identifier, quint16 sequence, int payload_bytes);

} // namespace zr
