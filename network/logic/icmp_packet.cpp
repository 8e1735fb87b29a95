/*
 * Turns ICMP echo messages into bytes and back, keeping no state between calls. A received
 * datagram goes through parse_icmp_message, which steps over the IP header a raw IPv4 socket
 * leaves in front, and own_echo_reply then lets through only what answers this sender. In the
 * other direction icmp_echo_request lays out header and payload and, for IPv4, has icmp_checksum
 * sum the finished packet.
 */
#include "network/logic/icmp_packet.h"

namespace zr {

namespace {

constexpr std::size_t ipv4_least_header_bytes = 20;

} // namespace

std::optional<icmp_message> parse_icmp_message(const unsigned char* data,
                                               std::size_t length,
                                               icmp_socket_kind kind,
                                               int control_ttl)
{
    icmp_message m;
    m.ttl = control_ttl;
    if (kind.raw && !kind.ipv6) {
        if (length < ipv4_least_header_bytes)
            return std::nullopt;
        // The low four bits count words of four bytes: 0x45 gives 5 * 4 = 20. The test against
        // length keeps the subtraction below from wrapping round.
        const std::size_t header = std::size_t(data[0] & 0x0f) * 4;
        if (header < ipv4_least_header_bytes || header > length)
            return std::nullopt;
        m.ttl = data[8];
        data += header;
        length -= header;
    }
    if (length < std::size_t(icmp_header_bytes))
        return std::nullopt;
    m.type = data[0];
    m.code = data[1];
    m.identifier = quint16(data[4] << 8 | data[5]);
    m.sequence = quint16(data[6] << 8 | data[7]);
    return m;
}

std::optional<icmp_message> own_echo_reply(const unsigned char* data,
                                           std::size_t length,
                                           icmp_socket_kind kind,
                                           quint16 identifier,
                                           int control_ttl)
{
    const std::optional<icmp_message> m = parse_icmp_message(data, length, kind, control_ttl);
    if (!m || m->type != (kind.ipv6 ? icmp_echo_reply_v6 : icmp_echo_reply_v4))
        return std::nullopt;
    if (kind.raw && m->identifier != identifier)
        return std::nullopt;
    return m;
}

quint16 icmp_checksum(const unsigned char* data, std::size_t length)
{
    quint32 sum = 0;
    for (std::size_t i = 0; i + 1 < length; i += 2)
        sum += quint32(data[i]) << 8 | data[i + 1];
    if (length % 2)
        sum += quint32(data[length - 1]) << 8;
    // Carries go back into the low 16 bits until none is left: 0x1fffe becomes 0xffff, whose
    // complement is 0.
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return quint16(~sum);
}

QByteArray icmp_echo_request(bool ipv6, quint16 identifier, quint16 sequence, int payload_bytes)
{
    QByteArray packet(icmp_header_bytes, '\0');
    static const QByteArray pattern("abcdefghijklmnopqrstuvwabcdefghi");
    for (int i = 0; i < payload_bytes; ++i)
        packet.append(pattern.at(i % pattern.size()));
    auto* p = reinterpret_cast<unsigned char*>(packet.data());
    p[0] = ipv6 ? icmp_echo_request_v6 : icmp_echo_request_v4;
    p[4] = identifier >> 8;
    p[5] = identifier & 0xff;
    p[6] = sequence >> 8;
    p[7] = sequence & 0xff;
    if (!ipv6) {
        // Summed last, while bytes 2 and 3 are still zero; a change to the packet after this would
        // make the checksum wrong.
        const quint16 sum = icmp_checksum(p, std::size_t(packet.size()));
        p[2] = sum >> 8;
        p[3] = sum & 0xff;
    }
    return packet;
}

} // namespace zr
