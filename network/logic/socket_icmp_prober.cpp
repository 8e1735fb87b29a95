// The socket prober on Unix: datagram or raw ICMP sockets. Other systems build socket_icmp_prober_stub.cpp instead.
#include "network/logic/icmp_prober.h"

#include "network/logic/icmp_packet.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <queue>
#include <thread>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

using steady = std::chrono::steady_clock;

// Every raw socket sees every echo reply the host receives, so each session needs its own identifier.
std::atomic<unsigned> next_identifier{ 0 };

// A target as sendto needs it, with the numeric form for the report. by_name is true when the
// target was not an address literal, even if the resolver then fails.
struct resolved_target
{
    sockaddr_storage address{};
    socklen_t length = 0;
    QString text;
    bool by_name = false;
};

// Owns the descriptor. Copying is deleted because two owners would close the same number twice,
// the second time perhaps on a file opened since. An fd below 0 means there is nothing to close.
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

// NI_NUMERICHOST keeps getnameinfo from a reverse lookup, so this does not wait on a name server.
// Empty when the address cannot be written out.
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
    hints.ai_socktype = SOCK_DGRAM;
    // With this flag getaddrinfo fails at once for anything that is not a literal; that failure is
    // what sets by_name and leads to the real lookup below.
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo* found = nullptr;
    out.by_name = ::getaddrinfo(name.constData(), nullptr, &hints, &found) != 0;
    if (out.by_name) {
        // Replaces AI_NUMERICHOST, which would make the second lookup fail as well. AI_ADDRCONFIG
        // leaves out families for which this host has no address configured.
        hints.ai_flags = AI_ADDRCONFIG;
        if (::getaddrinfo(name.constData(), nullptr, &hints, &found) != 0)
            return false;
    }
    // The answer belongs to the resolver's list, so it has to be copied before freeaddrinfo.
    // sockaddr_storage has room for either family.
    std::memcpy(&out.address, found->ai_addr, found->ai_addrlen);
    out.length = socklen_t(found->ai_addrlen);
    ::freeaddrinfo(found);
    out.text = numeric_text(reinterpret_cast<const sockaddr*>(&out.address), out.length);
    return true;
}

// The kernel separates the two numbers with a tab and ends with a newline; simplified() makes
// "1\t0\n" into "1 0". Empty when the file cannot be read, and not_allowed_text then leaves the
// bracketed part out.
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

// Separates "this user or system may not open this kind of socket" from other errors. open_socket
// tries the raw kind after such an error, and assign_sockets ends the whole run on one.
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
    if (s.fd < 0 && refused(errno)) {
        s.fd = ::socket(family, SOCK_RAW | SOCK_CLOEXEC, protocol);
        // Set as soon as the raw kind is tried. It is handed on to own_echo_reply, because on
        // Linux a raw IPv4 socket delivers the IP header before the ICMP message and a datagram
        // one does not.
        s.raw = true;
    }
    if (s.fd < 0)
        return errno;
    // The options below are asked for without checking the result: without the stamp round_trip_us
    // falls back to the time of reading, and without the hop limit ttl_of returns -1.
    const int on = 1;
    // The kernel stamps each reply as it arrives, so a round trip does not include the time this process waited to
    // be scheduled (as ping does).
    ::setsockopt(s.fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    if (family == AF_INET)
        ::setsockopt(s.fd, IPPROTO_IP, IP_RECVTTL, &on, sizeof on);
    else
        ::setsockopt(s.fd, IPPROTO_IPV6, IPV6_RECVHOPLIMIT, &on, sizeof on);
    return 0;
}

// The TTL is not in the ICMP message; it comes as ancillary data, which open_socket asked for. -1
// when the datagram carried none.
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

// The wall-clock time in nanoseconds, the clock the kernel stamps arriving datagrams with.
qint64 wall_ns()
{
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    // The seconds are widened before the multiplication, which would overflow where time_t has 32
    // bits.
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The round trip of an echo sent at sent (sent_wall on the wall clock) whose reply this process read at read_at: the
// kernel's arrival stamp when the datagram carries one that fits between the two, else the time it was read.
qint64 round_trip_us(msghdr& message, steady::time_point sent, qint64 sent_wall, steady::time_point read_at)
{
    // Taken from the steady clock, which nobody can set, so it serves both as the upper bound for
    // the stamp and as the fallback.
    const qint64 read_us = std::chrono::duration_cast<std::chrono::microseconds>(read_at - sent).count();
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_TIMESTAMPNS)
            continue;
        timespec arrived{};
        std::memcpy(&arrived, CMSG_DATA(c), sizeof arrived);
        // Sent at 5 s on the wall clock and stamped at 5.012345678 s gives 12345 us, taken if the
        // read came no earlier than that. If the wall clock was set in between, the difference
        // turns negative or exceeds read_us and is dropped.
        const qint64 stamped_us = (qint64(arrived.tv_sec) * 1000000000 + arrived.tv_nsec - sent_wall) / 1000;
        if (stamped_us >= 0 && stamped_us <= read_us)
            return stamped_us;
    }
    return read_us;
}

// ---- Many targets at once ----

constexpr int seqs_per_socket = 65535;
// How far next_send_ may lag behind the present. With a pace of 100 us, a pause of 50 ms lets
// about 20 sends go out back to back, not 500.
constexpr auto max_catch_up = std::chrono::milliseconds(2);

// Compares the addresses alone, not ports or IPv6 scopes. A family other than AF_INET is read as
// IPv6.
bool same_host(const sockaddr_storage& a, const sockaddr_storage& b)
{
    if (a.ss_family != b.ss_family)
        return false;
    if (a.ss_family == AF_INET) {
        return reinterpret_cast<const sockaddr_in&>(a).sin_addr.s_addr ==
               reinterpret_cast<const sockaddr_in&>(b).sin_addr.s_addr;
    }
    return std::memcmp(&reinterpret_cast<const sockaddr_in6&>(a).sin6_addr,
                       &reinterpret_cast<const sockaddr_in6&>(b).sin6_addr,
                       sizeof(in6_addr)) == 0;
}

// One socket of a run with the echoes it carries, by sequence number.
struct run_socket
{
    icmp_socket socket;
    quint16 id = 0;
    // Starts at 1 because receive_one drops replies with sequence 0.
    int next_seq = 1;
    // Holds the running number of the echo in waiting_ (its position plus waiting_base_), or -1
    // when no reply is awaited. With 65536 entries, a 16-bit sequence number from the network can
    // index it without a range check.
    std::vector<int> echo_of_seq = std::vector<int>(seqs_per_socket + 1, -1);
};

// A target's progress through its echoes. Echo k carries sequence number first_seq + k on
// sockets_[socket], so the block first_seq to first_seq + count - 1 belongs to this target alone.
struct run_target
{
    resolved_target where;
    bool pingable = false;
    int socket = -1;
    int first_seq = 0;
    int next_echo = 0;
    // The time of echo 0, from which the times of the later ones are reckoned.
    steady::time_point first_sent{};
};

// An echo sent and not yet removed by expire. An answered one stays in the queue until it reaches
// the front, so that the positions of the others hold.
struct waiting_echo
{
    size_t target;
    int echo;
    steady::time_point sent;
    steady::time_point deadline;
    qint64 sent_wall = 0;
};

struct due_send
{
    steady::time_point at;
    size_t target;
    int attempts = 0;
    // With std::greater this puts the earliest send on top of the queue. Ties go by target index,
    // so the first echoes, all due at the same start, leave in the order of the list.
    bool operator>(const due_send& o) const { return at > o.at || (at == o.at && target > o.target); }
};

// Pings many targets from one loop on the calling thread; further threads are used just for
// resolving names. A target has either one send queued or one echo unanswered, and echo_ended
// moves it from one to the next, so the loop ends when both queues are empty. The reports are
// moved out at the end, so an engine serves for one run.
class run_engine
{
public:
    run_engine(const std::vector<QString>& targets, const ping_settings& settings)
      : settings_(settings)
      , reports_(targets.size())
      , targets_(targets.size())
      , interval_(std::chrono::milliseconds(std::max(0, settings.interval_ms)))
      , timeout_(std::chrono::milliseconds(std::max(1, settings.timeout_ms)))
      , pace_(std::chrono::microseconds(std::max(0, settings.pace_us)))
    {
        for (size_t i = 0; i < targets.size(); ++i)
            reports_[i].target = targets[i];
    }

    result<std::vector<ping_report>> run()
    {
        resolve_all();
        if (const status opened = assign_sockets(); !opened)
            return result<std::vector<ping_report>>::failure(opened.error());
        const auto start = steady::now();
        // Targets that did not resolve or got no socket are not queued; their reports are already
        // complete.
        for (size_t t = 0; t < targets_.size(); ++t) {
            if (targets_[t].pingable && settings_.count > 0)
                sends_.push({ start, t });
        }
        while (!sends_.empty() || !waiting_.empty()) {
            send_due();
            // Reading comes before expire(), so a reply that already lies in the socket buffer
            // when the loop wakes after its deadline still counts.
            receive_all();
            expire();
            sleep_until_next();
        }
        return success(std::move(reports_));
    }

private:
    void resolve_all()
    {
        // Hands each index to exactly one worker, so the writes to reports_[i] and targets_[i]
        // need no lock.
        std::atomic<size_t> next{ 0 };
        auto work = [&] {
            for (size_t i = next++; i < targets_.size(); i = next++) {
                ping_report& r = reports_[i];
                resolved_target& t = targets_[i].where;
                r.resolved = resolve(r.target, t);
                if (!r.resolved)
                    continue;
                r.by_name = t.by_name;
                r.address = t.text;
                r.ipv6 = t.address.ss_family == AF_INET6;
            }
        };
        // Names may wait on the resolver; numeric addresses resolve at once.
        const size_t workers = std::min<size_t>(16, std::max<size_t>(1, targets_.size() / 64));
        // 1000 targets make 15 workers, 14 threads and the caller; fewer than 128 are resolved by
        // the caller alone.
        std::vector<std::thread> threads;
        for (size_t i = 1; i < workers; ++i)
            threads.emplace_back(work);
        work();
        for (std::thread& t : threads)
            t.join();
    }

    // Gives every resolved target its socket and sequence numbers; a family without sockets fails its sends.
    status assign_sockets()
    {
        std::map<int, int> current; // family -> socket index
        std::map<int, bool> unavailable;
        for (size_t t = 0; t < targets_.size(); ++t) {
            if (!reports_[t].resolved)
                continue;
            const int family = targets_[t].where.address.ss_family;
            if (unavailable[family]) {
                fail_all_echoes(t);
                continue;
            }
            auto at = current.find(family);
            // With 4 echoes per target, a socket whose next_seq is 65532 still takes a target (its
            // last number is 65535); at 65533 the last would be 65536, so a new socket is opened.
            if (at == current.end() || sockets_[size_t(at->second)]->next_seq + settings_.count - 1 > seqs_per_socket) {
                const int error = open_run_socket(family);
                if (error != 0 && refused(error))
                    return fail(not_allowed_text());
                // Another error, such as a host without IPv6, costs just the targets of that
                // family; the rest of the run goes on.
                if (error != 0) {
                    unavailable[family] = true;
                    fail_all_echoes(t);
                    continue;
                }
                current[family] = int(sockets_.size() - 1);
                at = current.find(family);
            }
            run_socket& s = *sockets_[size_t(at->second)];
            targets_[t].socket = at->second;
            targets_[t].first_seq = s.next_seq;
            targets_[t].pingable = true;
            s.next_seq += settings_.count;
            // Sized here so that send_echo, receive_one and expire can index echoes by echo number
            // directly.
            reports_[t].echoes.resize(size_t(std::max(0, settings_.count)));
        }
        return ok_status();
    }

    int open_run_socket(int family)
    {
        auto s = std::make_unique<run_socket>();
        if (const int error = open_socket(family, s->socket); error != 0)
            return error;
        ::fcntl(s->socket.fd, F_SETFL, ::fcntl(s->socket.fd, F_GETFL) | O_NONBLOCK);
        // A whole round of replies may arrive before the next read.
        const int bytes = 8 << 20;
        // SO_RCVBUFFORCE may go beyond the system's limit but needs a privilege; without it
        // SO_RCVBUF gets as much as that limit allows.
        if (::setsockopt(s->socket.fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0)
            ::setsockopt(s->socket.fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
        // Mixes the process id with the counter and keeps 16 bits, so sockets opened one after
        // another in a process get neighbouring, different identifiers.
        s->id = quint16((unsigned(::getpid()) * 2654435761u + next_identifier.fetch_add(1)) & 0xffff);
        sockets_.push_back(std::move(s));
        // Borrows the descriptor for ppoll; the run_socket keeps ownership.
        pollfds_.push_back(pollfd{ sockets_.back()->socket.fd, POLLIN, 0 });
        return 0;
    }

    // Fills the report as if each echo had failed to go out. The target stays not pingable, so
    // run() queues nothing for it.
    void fail_all_echoes(size_t t)
    {
        reports_[t].echoes.assign(size_t(std::max(0, settings_.count)), echo_reply{ false, 0, -1, true });
    }

    void send_due()
    {
        auto now = steady::now();
        while (!sends_.empty() && sends_.top().at <= now && now >= next_send_) {
            // Copied before pop(), which destroys the element top() refers to.
            const due_send due = sends_.top();
            sends_.pop();
            send_echo(due, now);
            now = steady::now();
            // The pace is kept on average: a wake-up that came late sends what fell due meanwhile, but a quiet spell
            // never builds up more than a few milliseconds of sends to burst.
            next_send_ = std::max(next_send_ + pace_, now - max_catch_up);
            // Replies are read between sends, so that a large round never overflows the receive buffer.
            if (++sent_since_read_ >= 64) {
                receive_all();
                now = steady::now();
            }
        }
    }

    void send_echo(const due_send& due, steady::time_point now)
    {
        run_target& t = targets_[due.target];
        run_socket& s = *sockets_[size_t(t.socket)];
        const int echo = t.next_echo;
        // A retry after a full send queue uses the same number, since next_echo moves on in
        // echo_ended alone.
        const quint16 seq = quint16(t.first_seq + echo);
        const QByteArray packet = icmp_echo_request(s.socket.family == AF_INET6, s.id, seq, settings_.payload_bytes);
        // Both clocks are read after the packet is built, so that building it is not part of the
        // round trip.
        const qint64 sent_wall = wall_ns();
        const auto sent = steady::now();
        const ssize_t n = ::sendto(s.socket.fd,
                                   packet.constData(),
                                   size_t(packet.size()),
                                   0,
                                   reinterpret_cast<const sockaddr*>(&t.where.address),
                                   t.where.length);
        // The kernel had no room for the packet: try again in 1 ms, up to 100 times, before the
        // echo counts as not sent. Nothing has been recorded yet, so the retry starts afresh.
        if (n < 0 && (errno == EAGAIN || errno == ENOBUFS) && due.attempts < 100) {
            sends_.push({ now + std::chrono::milliseconds(1), due.target, due.attempts + 1 });
            return;
        }
        // Set even when the send failed, because echo_ended reckons the next echo from it.
        if (echo == 0)
            t.first_sent = sent;
        if (n != packet.size()) {
            reports_[due.target].echoes[size_t(echo)].send_failed = true;
            echo_ended(due.target, steady::now());
            return;
        }
        // The running number the push_back below will give this echo, so it must be taken first.
        // With base 40 and 3 waiting it is 43; after two are popped the base is 42 and the echo is
        // found at position 1.
        s.echo_of_seq[seq] = int(waiting_.size() + waiting_base_);
        waiting_.push_back({ due.target, echo, sent, sent + timeout_, sent_wall });
    }

    // The echo ended (its reply came, it timed out, or it could not go out): the target's next one is due.
    void echo_ended(size_t target, steady::time_point at)
    {
        run_target& t = targets_[target];
        if (++t.next_echo >= settings_.count)
            return;
        // Due at its place in the schedule or when the previous echo ended, whichever is later.
        // With an interval of 1000 ms, a reply after 20 ms leaves the second echo at 1000 ms,
        // while a timeout at 4000 ms sends it then.
        sends_.push({ std::max(t.first_sent + t.next_echo * interval_, at), target });
    }

    void receive_all()
    {
        sent_since_read_ = 0;
        for (const std::unique_ptr<run_socket>& s : sockets_) {
            while (receive_one(*s)) {
            }
        }
    }

    // True means "call again", also for a datagram that was passed over; false means the socket
    // has nothing more to read.
    bool receive_one(run_socket& s)
    {
        unsigned char buffer[2048];
        alignas(cmsghdr) char control[256];
        sockaddr_storage from{};
        iovec io{ buffer, sizeof buffer };
        msghdr message{};
        message.msg_name = &from;
        message.msg_namelen = sizeof from;
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t n = ::recvmsg(s.socket.fd, &message, MSG_DONTWAIT);
        // An interrupted call is repeated; any other error, the usual EAGAIN of an empty socket
        // among them, ends the reading for this round.
        if (n < 0)
            return errno == EINTR;
        const auto at = steady::now();
        const std::optional<icmp_message> r =
          own_echo_reply(buffer, size_t(n), { s.socket.family == AF_INET6, s.socket.raw }, s.id, ttl_of(message));
        if (!r || r->sequence == 0)
            return true;
        const int slot = s.echo_of_seq[r->sequence];
        if (slot < 0 || size_t(slot) < waiting_base_)
            return true; // not ours, or too late: its echo has timed out
        waiting_echo& w = waiting_[size_t(slot) - waiting_base_];
        echo_reply& reply = reports_[w.target].echoes[size_t(w.echo)];
        // A reply from another host leaves the entry in place, so the right host's reply can still
        // be matched.
        if (reply.received || !same_host(from, targets_[w.target].where.address))
            return true;
        // From here on a duplicate of this reply finds -1 and is dropped, so the target does not
        // move on twice.
        s.echo_of_seq[r->sequence] = -1;
        reply.received = true;
        reply.ttl = r->ttl;
        reply.rtt_us = round_trip_us(message, w.sent, w.sent_wall, at);
        echo_ended(w.target, at);
        return true;
    }

    // Echoes are sent with one timeout, so they time out in the order they were sent.
    void expire()
    {
        const auto now = steady::now();
        while (!waiting_.empty()) {
            const waiting_echo& w = waiting_.front();
            const echo_reply& reply = reports_[w.target].echoes[size_t(w.echo)];
            // Those behind have later deadlines, so the search can stop. Answered echoes at the
            // front are removed without waiting for theirs.
            if (!reply.received && w.deadline > now)
                break;
            if (!reply.received) {
                run_target& t = targets_[w.target];
                sockets_[size_t(t.socket)]->echo_of_seq[size_t(t.first_seq + w.echo)] = -1;
                // Counts from the deadline, not from now, so a late wake-up does not push back the
                // schedule. This adds to sends_ alone, so the reference w stays valid.
                echo_ended(w.target, w.deadline);
            }
            // The pop and the step of waiting_base_ belong together: the numbers in echo_of_seq
            // would otherwise point at the wrong echo.
            waiting_.pop_front();
            ++waiting_base_;
        }
    }

    void sleep_until_next()
    {
        if (sends_.empty() && waiting_.empty())
            return;
        auto wake = steady::time_point::max();
        if (!sends_.empty())
            wake = std::max(sends_.top().at, next_send_);
        // The first unanswered echo has the earliest deadline, so the later ones need no look.
        for (const waiting_echo& w : waiting_) {
            if (!reports_[w.target].echoes[size_t(w.echo)].received) {
                wake = std::min(wake, w.deadline);
                break;
            }
        }
        const auto left = wake - steady::now();
        if (left <= steady::duration::zero())
            return;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        // ppoll takes nanoseconds, where poll would round a pace of microseconds to whole
        // milliseconds. It also returns early when a reply arrives.
        const timespec wait{ time_t(ns / 1000000000), long(ns % 1000000000) };
        for (pollfd& p : pollfds_)
            p.revents = 0;
        ::ppoll(pollfds_.data(), nfds_t(pollfds_.size()), &wait, nullptr);
    }

    ping_settings settings_;
    // Runs parallel to targets_, in the order of the caller's list.
    std::vector<ping_report> reports_;
    std::vector<run_target> targets_;
    // Held by pointer because icmp_socket can be neither copied nor moved when the vector grows.
    std::vector<std::unique_ptr<run_socket>> sockets_;
    std::vector<pollfd> pollfds_;
    std::priority_queue<due_send, std::vector<due_send>, std::greater<>> sends_;
    std::deque<waiting_echo> waiting_; // in the order sent; waiting_base_ is the index of the first
    size_t waiting_base_ = 0;
    steady::duration interval_;
    steady::duration timeout_;
    steady::duration pace_;
    // The earliest time the pace allows another send, shared by all targets and sockets. It starts
    // at the clock's epoch, so the first send does not wait.
    steady::time_point next_send_{};
    int sent_since_read_ = 0;
};

} // namespace

// Opens an IPv4 socket and closes it again on return, without sending anything; IPv6 is not tried.
status socket_icmp_prober::available()
{
    icmp_socket s;
    const int error = open_socket(AF_INET, s);
    if (error == 0)
        return ok_status();
    if (refused(error))
        return fail(not_allowed_text());
    return fail(u"ICMP 套接字：%1"_s.arg(QString::fromLocal8Bit(std::strerror(error))));
}

// One target is a run of one, so that a single ping and a run of many read replies and keep time alike.
result<ping_report> socket_icmp_prober::ping(const QString& target, const ping_settings& settings)
{
    result<std::vector<ping_report>> reports = run_engine({ target }, settings).run();
    if (!reports)
        return result<ping_report>::failure(reports.error());
    // The engine makes one report per target, also for a name that did not resolve, so front()
    // exists.
    return success(std::move(reports.value().front()));
}

result<std::vector<ping_report>> socket_icmp_prober::ping_all(const std::vector<QString>& targets,
                                                              const ping_settings& settings)
{
    return run_engine(targets, settings).run();
}

} // namespace zr
