/*
 * Sends ICMP echo requests one after another and reports for each whether a reply came, its
 * round-trip time and its TTL. ping resolves the target, opens a socket of the address's family
 * and lets send_echoes alternate between sending a packet and waiting for its reply. A datagram
 * ICMP socket is tried first and a raw one only if that is refused; the kind decides later how
 * replies are parsed and matched. Systems other than Unix get a prober that reports failure. The
 * application reaches its prober through a replaceable global pointer.
 */
#include "platform/icmp_prober.h"

#include <QFile>

#include <atomic>
#include <chrono>
#include <thread>

#ifdef Q_OS_UNIX
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
#endif

namespace zr {

#ifdef Q_OS_UNIX
namespace {

using steady = std::chrono::steady_clock;

constexpr unsigned char echo_request_v4 = 8;
constexpr unsigned char echo_reply_v4 = 0;
constexpr unsigned char echo_request_v6 = 128;
constexpr unsigned char echo_reply_v6 = 129;
// Type and code take one byte each; checksum, identifier and sequence number take two each.
constexpr int icmp_header_bytes = 8;

// Every raw socket sees every echo reply the host receives, so each session needs its own identifier.
std::atomic<unsigned> next_identifier{ 0 };

// The storage fits either address family; length is the part in use and has to be passed to the
// socket calls.
struct resolved_target
{
    sockaddr_storage address{};
    socklen_t length = 0;
    QString text;
    bool by_name = false;
};

// Owns the descriptor and closes it when destroyed; copying is disabled because two owners would
// close it twice. The raw flag tells match_reply whether to expect an IP header and to check the
// identifier.
struct icmp_socket
{
    int fd = -1;
    bool raw = false;
    int family = AF_INET;
    icmp_socket() = default;
    icmp_socket(const icmp_socket&) = delete;
    icmp_socket& operator=(const icmp_socket&) = delete;
    ~icmp_socket()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Asks for the numeric form, so no reverse name lookup is made. Empty on failure.
QString numeric_text(const sockaddr* sa, socklen_t length)
{
    char host[NI_MAXHOST] = {};
    if (::getnameinfo(sa, length, host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0)
        return {};
    return QString::fromLatin1(host);
}

// An address literal is taken as it is; anything else goes through the resolver, first answer first.
bool resolve(const QString& target, resolved_target& out)
{
    const QByteArray name = target.toUtf8();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type the resolver would list each address once per type; only the first
    // answer is used anyway.
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo* found = nullptr;
    // AI_NUMERICHOST accepts literals without any lookup, so a failure here means the target has
    // to be treated as a name.
    out.by_name = ::getaddrinfo(name.constData(), nullptr, &hints, &found) != 0;
    if (out.by_name) {
        // Leaves out address families for which this host has no address configured.
        hints.ai_flags = AI_ADDRCONFIG;
        if (::getaddrinfo(name.constData(), nullptr, &hints, &found) != 0)
            return false;
    }
    // Copied out before the list is freed, as ai_addr points into it.
    std::memcpy(&out.address, found->ai_addr, found->ai_addrlen);
    out.length = socklen_t(found->ai_addrlen);
    ::freeaddrinfo(found);
    out.text = numeric_text(reinterpret_cast<const sockaddr*>(&out.address), out.length);
    return true;
}

// The two numbers are separated by a tab and followed by a newline; simplified turns "1\t0\n" into
// "1 0". Empty when the file cannot be read, and the message then leaves the range out.
QString ping_group_range()
{
    QFile f(u"/proc/sys/net/ipv4/ping_group_range"_s);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).simplified();
}

QString not_allowed_text()
{
    QString range = ping_group_range();
    range = range.isEmpty() ? QString() : u" (now \"%1\")"_s.arg(range);
    return u"ICMP echo requests cannot be sent: this user's groups may not open datagram ICMP sockets "
           "and the process may not open raw sockets. Either widen net.ipv4.ping_group_range%1 "
           "to include the user's group, e.g. sysctl -w net.ipv4.ping_group_range=\"0 2147483647\", "
           "or give the programs that send the echoes the raw-socket capability CAP_NET_RAW."_s.arg(range);
}

// Errors that mean this kind of socket is not permitted or not offered. They decide both whether a
// raw socket is tried and whether the user is shown the advice on permissions; others, such as
// running out of descriptors, are reported as they are.
bool refused(int error)
{
    return error == EACCES || error == EPERM || error == EPROTONOSUPPORT || error == ESOCKTNOSUPPORT;
}

// 0 when a socket is open, else the errno that stopped both kinds.
int open_socket(int family, icmp_socket& s)
{
    const int protocol = family == AF_INET6 ? int(IPPROTO_ICMPV6) : int(IPPROTO_ICMP);
    s.family = family;
    s.fd = ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, protocol);
    // Datagram sockets come first because they need no privilege beyond the group range.
    if (s.fd < 0 && refused(errno)) {
        s.fd = ::socket(family, SOCK_RAW | SOCK_CLOEXEC, protocol);
        s.raw = true;
    }
    if (s.fd < 0)
        return errno;
    // Asks the kernel to deliver the TTL or hop limit as a control message, where ttl_of finds it.
    // If the option fails, the socket still works and the value stays unknown.
    const int on = 1;
    if (family == AF_INET)
        ::setsockopt(s.fd, IPPROTO_IP, IP_RECVTTL, &on, sizeof on);
    else
        ::setsockopt(s.fd, IPPROTO_IPV6, IPV6_RECVHOPLIMIT, &on, sizeof on);
    return 0;
}

// The Internet checksum: the complement of the one's complement sum of 16-bit big-endian words.
// The checksum field must be zero while it is computed. The bytes 08 00 00 00 00 01 00 01 add up
// to 0802 and give F7FD.
quint16 checksum(const unsigned char* data, size_t length)
{
    quint32 sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
        sum += quint32(data[i]) << 8 | data[i + 1];
    // An odd last byte counts as the high half of a word padded with zero.
    if (length % 2)
        sum += quint32(data[length - 1]) << 8;
    // Adding the carry back can carry again: 1FFFF becomes 10000 and then 1, hence a loop.
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return quint16(~sum);
}

// The data Windows sends, repeated to the requested size.
QByteArray echo_request(const icmp_socket& s, quint16 id, quint16 seq, int payload_bytes)
{
    // The zero fill already gives code 0 and the empty checksum field the computation below needs.
    QByteArray packet(icmp_header_bytes, '\0');
    static const QByteArray pattern("abcdefghijklmnopqrstuvwabcdefghi");
    // The pattern has 32 characters, so a payload of 40 is the whole pattern followed by
    // "abcdefgh".
    for (int i = 0; i < payload_bytes; ++i)
        packet.append(pattern.at(i % pattern.size()));
    auto* p = reinterpret_cast<unsigned char*>(packet.data());
    p[0] = s.family == AF_INET6 ? echo_request_v6 : echo_request_v4;
    // Identifier and sequence number go in network byte order: sequence 258 is sent as 01 02.
    p[4] = id >> 8;
    p[5] = id & 0xff;
    p[6] = seq >> 8;
    p[7] = seq & 0xff;
    // The kernel fills in the ICMPv6 checksum itself (it covers the pseudo header).
    if (s.family == AF_INET) {
        // Comes last, since the sum covers every other byte of the packet.
        const quint16 sum = checksum(p, size_t(packet.size()));
        p[2] = sum >> 8;
        p[3] = sum & 0xff;
    }
    return packet;
}

struct received
{
    bool matches = false;
    int ttl = -1;
};

// Whether the datagram is the reply to (id, seq). A datagram socket's identifier is the kernel's, which also
// delivers only this socket's replies; a raw socket's must be checked.
received match_reply(const icmp_socket& s,
                     const unsigned char* data,
                     ssize_t length,
                     quint16 id,
                     quint16 seq,
                     int cmsg_ttl)
{
    received r;
    r.ttl = cmsg_ttl;
    // A raw IPv4 socket delivers the IP header in front of the ICMP message; raw IPv6 and datagram
    // sockets do not.
    if (s.raw && s.family == AF_INET) {
        if (length < 20)
            return r;
        // The low four bits give the header length in 32-bit words: 0x45 means 5 words, 20 bytes.
        // With options it is longer, so 20 cannot be assumed.
        const int header = (data[0] & 0x0f) * 4;
        r.ttl = data[8];
        data += header;
        length -= header;
    }
    // Guards the reads up to data[7]. length is signed, so a header said to be longer than the
    // datagram leaves a negative value and is turned away here too.
    if (length < icmp_header_bytes)
        return r;
    const unsigned char want = s.family == AF_INET6 ? echo_reply_v6 : echo_reply_v4;
    const quint16 got_id = quint16(data[4] << 8 | data[5]);
    const quint16 got_seq = quint16(data[6] << 8 | data[7]);
    r.matches = data[0] == want && got_seq == seq && (!s.raw || got_id == id);
    return r;
}

// Gives -1 when the kernel attached neither value, which is then reported as an unknown TTL.
int ttl_of(msghdr& message)
{
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        const bool v4 = c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_TTL;
        const bool v6 = c->cmsg_level == IPPROTO_IPV6 && c->cmsg_type == IPV6_HOPLIMIT;
        if (v4 || v6) {
            int value = 0;
            std::memcpy(&value, CMSG_DATA(c), sizeof value);
            return value;
        }
    }
    return -1;
}

// Waits for the reply to (id, seq) until the deadline; other datagrams are read and dropped.
echo_reply await_reply(const icmp_socket& s,
                       quint16 id,
                       quint16 seq,
                       steady::time_point sent,
                       steady::time_point deadline)
{
    echo_reply reply;
    unsigned char buffer[2048];
    // Aligned because the control message macros read cmsghdr structures directly from this
    // buffer.
    alignas(cmsghdr) char control[256];
    for (;;) {
        // Worked out again on each pass, so interruptions and foreign datagrams do not prolong the
        // wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady::now()).count();
        if (left < 0)
            return reply;
        pollfd p{ s.fd, POLLIN, 0 };
        // The remaining time was rounded down, so with 0.4 ms left the plain value would be 0 and
        // poll would return at once; adding one waits the rest out, at the cost of running up to
        // about a millisecond over.
        const int ready = ::poll(&p, 1, int(left) + 1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return reply;
        iovec io{ buffer, sizeof buffer };
        msghdr message{};
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        // poll can report a datagram that is gone by the time it is read, so the read must not
        // block, or it could outlast the deadline.
        const ssize_t n = ::recvmsg(s.fd, &message, MSG_DONTWAIT);
        // Taken before the datagram is examined, so parsing does not count towards the round-trip
        // time.
        const auto at = steady::now();
        // A failed read does not end the wait; the deadline still does.
        if (n < 0)
            continue;
        const received r = match_reply(s, buffer, n, id, seq, ttl_of(message));
        if (r.matches) {
            reply.received = true;
            reply.ttl = r.ttl;
            reply.rtt_us = std::chrono::duration_cast<std::chrono::microseconds>(at - sent).count();
            return reply;
        }
    }
}

void send_echoes(const icmp_socket& s, const resolved_target& t, const ping_settings& settings, ping_report& report)
{
    const quint16 id = quint16((unsigned(::getpid()) * 2654435761u + next_identifier.fetch_add(1)) & 0xffff);
    const auto interval = std::chrono::milliseconds(std::max(0, settings.interval_ms));
    const auto timeout = std::chrono::milliseconds(std::max(1, settings.timeout_ms));
    const auto start = steady::now();
    auto previous_end = start;
    for (int i = 0; i < settings.count; ++i) {
        // Due times are counted from the start, so small delays do not add up, and an echo never
        // goes out before the previous one is settled. With an interval of 1000 ms and a timeout
        // of 4000 ms, a lost first echo moves the second from 1000 to 4000, and the third, due at
        // 2000, follows as soon as the second is done.
        std::this_thread::sleep_until(std::max(start + i * interval, previous_end));
        // Numbered from 1. A late reply to an earlier echo carries another number and is dropped
        // by the wait for this one.
        const quint16 seq = quint16(i + 1);
        const QByteArray packet = echo_request(s, id, seq, settings.payload_bytes);
        const auto sent = steady::now();
        const ssize_t n = ::sendto(
          s.fd, packet.constData(), size_t(packet.size()), 0, reinterpret_cast<const sockaddr*>(&t.address), t.length);
        echo_reply reply;
        // A send that failed or went out short is recorded at once, without waiting for a reply.
        if (n != packet.size())
            reply.send_failed = true;
        else
            reply = await_reply(s, id, seq, sent, sent + timeout);
        report.echoes.push_back(reply);
        previous_end = steady::now();
    }
}

} // namespace

// Opens an IPv4 socket and closes it again on return; no packet is sent, so success says nothing
// about the network.
status socket_icmp_prober::available()
{
    icmp_socket s;
    const int error = open_socket(AF_INET, s);
    if (error == 0)
        return ok_status();
    if (refused(error))
        return fail(not_allowed_text());
    return fail(u"ICMP socket: %1"_s.arg(QString::fromLocal8Bit(std::strerror(error))));
}

// Fails only when the sockets are not permitted. A target that cannot be resolved is a successful
// report with resolved left unset, so callers must look at the report as well as the result.
result<ping_report> socket_icmp_prober::ping(const QString& target, const ping_settings& settings)
{
    ping_report report;
    report.target = target;
    resolved_target t;
    if (!resolve(target, t))
        return success(report);
    report.resolved = true;
    report.by_name = t.by_name;
    report.address = t.text;
    report.ipv6 = t.address.ss_family == AF_INET6;
    icmp_socket s;
    const int error = open_socket(t.address.ss_family, s);
    if (error != 0 && refused(error))
        return result<ping_report>::failure(not_allowed_text());
    if (error != 0) {
        // No socket of this family (IPv6 switched off, say): every echo fails to go out, as a send would.
        report.echoes.assign(size_t(std::max(0, settings.count)), echo_reply{ false, 0, -1, true });
        return success(report);
    }
    ::connect(s.fd, reinterpret_cast<const sockaddr*>(&t.address), t.length);
    // A connected socket is handed only datagrams from its peer's address, which keeps replies
    // from other hosts out of the wait.
    send_echoes(s, t, settings, report);
    return success(report);
}

#else

// Always fails here, so a caller that asks first learns that ping cannot work.
status socket_icmp_prober::available()
{
    return fail(u"ICMP echo is not implemented on this system"_s);
}

result<ping_report> socket_icmp_prober::ping(const QString&, const ping_settings&)
{
    return result<ping_report>::failure(u"ICMP echo is not implemented on this system"_s);
}

#endif

namespace {
socket_icmp_prober the_default_prober;
// Null selects the default prober.
icmp_prober* installed_prober = nullptr;
} // namespace

icmp_prober& app_icmp_prober()
{
    return installed_prober ? *installed_prober : the_default_prober;
}

// The prober is not owned: it must stay alive while installed. Passing null brings the default
// back.
void set_app_icmp_prober(icmp_prober* prober)
{
    installed_prober = prober;
}

} // namespace zr
