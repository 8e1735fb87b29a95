/*
 * Runs small HTTP and SMTP servers inside a test process. The base class owns the listening socket
 * and one thread, which accepts a connection, hands it to the derived serve and closes it before
 * taking the next. The test and that thread share the settings and the recorded traffic under
 * mutex_, while stopping_ ends the waits. A derived class calls start() in its constructor and
 * must call stop() in its own destructor.
 */
#include "tests/support/loopback_peers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zr::test {

namespace {

// Returns -1 on failure and leaves port untouched; on success the caller owns the socket.
int loopback_listener(int& port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return -1;
    const int yes = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t n = sizeof a;
    // Port 0 lets the system choose at bind; getsockname then overwrites the address with the port
    // it chose.
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, 8) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
        ::close(s);
        return -1;
    }
    port = ntohs(a.sin_port);
    return s;
}

// Whether the socket has something to read within 50 ms.
bool readable(int socket)
{
    // The short limit brings callers back to look at stopping_. An end or error of the connection
    // also counts as readable, and the recv that follows reports it.
    pollfd p{ socket, POLLIN, 0 };
    return ::poll(&p, 1, 50) > 0;
}

} // namespace

loopback_peer::loopback_peer()
{
    listener_ = loopback_listener(port_);
}

loopback_peer::~loopback_peer()
{
    // A second call after the derived destructor's own; the thread is no longer joinable then, so
    // it does nothing more.
    stop();
    if (listener_ >= 0)
        ::close(listener_);
}

void loopback_peer::start()
{
    thread_ = std::thread([this] {
        while (!stopping_) {
            if (listener_ < 0 || !readable(listener_))
                continue;
            const int c = ::accept(listener_, nullptr, nullptr);
            if (c < 0)
                continue;
            serve(c);
            ::close(c);
        }
    });
}

void loopback_peer::stop()
{
    // Never set back to false: a peer that was stopped cannot be started again.
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
}

bool loopback_peer::read_more(int socket, QByteArray& in)
{
    while (!stopping_) {
        if (!readable(socket))
            continue;
        char buffer[4096];
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        // 0 is the client's orderly close, a negative count an error; both end the reading.
        if (n <= 0)
            return false;
        in.append(buffer, qsizetype(n));
        return true;
    }
    return false;
}

bool loopback_peer::read_until(int socket, QByteArray& in, const QByteArray& until)
{
    // The buffer is searched before reading, since an earlier read may have brought the text
    // already. Bytes after it stay in the buffer for the caller.
    while (!in.contains(until))
        if (!read_more(socket, in))
            return false;
    return true;
}

bool loopback_peer::send_all(int socket, const QByteArray& data)
{
    qsizetype sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return, where SIGPIPE
        // would end the test process. A partial send goes on from the first unsent byte.
        const ssize_t n = ::send(socket, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += qsizetype(n);
    }
    return true;
}

http_peer::http_peer()
{
    start();
}

http_peer::~http_peer()
{
    // The thread must end while this class still exists, since it calls serve and uses members
    // that are gone by the time the base destructor runs.
    stop();
}

void http_peer::set_status(int status)
{
    std::lock_guard lock(mutex_);
    status_ = status;
}

void http_peer::set_hang(bool hang)
{
    std::lock_guard lock(mutex_);
    hang_ = hang;
}

QList<http_peer::request> http_peer::requests()
{
    std::lock_guard lock(mutex_);
    return requests_;
}

void http_peer::serve(int socket)
{
    QByteArray in;
    if (!read_until(socket, in, "\r\n\r\n"))
        return;
    const qsizetype end = in.indexOf("\r\n\r\n") + 4;
    request r{ in.left(end), {} };
    qsizetype length = 0;
    for (const QByteArray& line : r.head.split('\n'))
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    // Part of the body may have come in with the headers; only the remainder is read. If the
    // connection ends early, the shorter body is still recorded.
    QByteArray body = in.mid(end);
    while (body.size() < length && read_more(socket, body)) {
    }
    r.body = body.left(length);
    int status = 0;
    bool hang = false;
    {
        std::lock_guard lock(mutex_);
        // Stored before the answer goes out, so a client that has its answer finds the request in
        // requests().
        requests_ << r;
        status = status_;
        hang = hang_;
    }
    if (hang) { // until the client gives up
        QByteArray rest;
        while (read_more(socket, rest)) {
        }
        return;
    }
    (void)send_all(socket,
                   "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
}

smtp_peer::smtp_peer()
{
    start();
}

smtp_peer::~smtp_peer()
{
    stop();
}

void smtp_peer::set_refuse(bool refuse)
{
    std::lock_guard lock(mutex_);
    refuse_ = refuse;
}

QList<smtp_peer::mail> smtp_peer::mails()
{
    std::lock_guard lock(mutex_);
    return mails_;
}

void smtp_peer::serve(int socket)
{
    if (!send_all(socket, "220 test ESMTP\r\n"))
        return;
    QByteArray in;
    mail m;
    for (;;) {
        if (!read_until(socket, in, "\r\n"))
            return;
        const qsizetype eol = in.indexOf("\r\n");
        const QByteArray line = in.left(eol);
        // Whatever follows the line stays in the buffer, so commands sent together are taken one
        // by one.
        in.remove(0, eol + 2);
        const QByteArray verb = line.left(4).toUpper();
        QByteArray answer = "250 ok\r\n";
        if (verb == "EHLO" || verb == "HELO") {
            answer = "250 test\r\n";
        } else if (verb == "MAIL") {
            // A new MAIL starts an empty envelope, so one connection can carry several mails.
            m = {};
            // "MAIL FROM:" is 10 characters and "RCPT TO:" 8; the angle brackets stay in the
            // stored text.
            m.from = line.mid(10).trimmed();
        } else if (verb == "RCPT") {
            m.to << line.mid(8).trimmed();
        } else if (verb == "DATA") {
            if (!send_all(socket, "354 go on\r\n") || !read_until(socket, in, "\r\n.\r\n"))
                return;
            const qsizetype end = in.indexOf("\r\n.\r\n");
            // The mark is 5 bytes: its first line end belongs to the last data line and is kept,
            // hence end + 2 here and end + 5 below.
            m.data = in.left(end + 2).replace("\r\n..", "\r\n.");
            in.remove(0, end + 5);
            bool refuse = false;
            {
                std::lock_guard lock(mutex_);
                refuse = refuse_;
                if (!refuse)
                    mails_ << m;
            }
            answer = refuse ? "554 refused\r\n" : "250 queued\r\n";
        } else if (verb == "QUIT") {
            (void)send_all(socket, "221 bye\r\n");
            return;
        }
        if (!send_all(socket, answer))
            return;
    }
}

int closed_loopback_port()
{
    // Stays 0 when no listener could be made.
    int port = 0;
    const int s = loopback_listener(port);
    if (s >= 0)
        ::close(s);
    return port;
}

} // namespace zr::test
