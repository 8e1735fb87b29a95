#pragma once

#include <QByteArray>
#include <QList>

#include <atomic>
#include <mutex>
#include <thread>

// Small peers on 127.0.0.1 for the tests of what the product sends: they take what a client sends and answer as the
// test tells them. Each listens on a port the system picks, serves on a thread of its own, and stops with the object.
namespace zr::test {

class loopback_peer
{
public:
    loopback_peer(const loopback_peer&) = delete;
    loopback_peer& operator=(const loopback_peer&) = delete;
    virtual ~loopback_peer();
    int port() const { return port_; }

protected:
    loopback_peer();
    void start();
    void stop();
    // One connection, served whole; false when the peer stops meanwhile.
    virtual void serve(int socket) = 0;
    // Reads what comes next, waiting for it: false on a stop or the connection's end.
    bool read_more(int socket, QByteArray& in);
    // Reads until `until` has come in (or the connection ends): what came, false on a stop or the end.
    bool read_until(int socket, QByteArray& in, const QByteArray& until);
    bool send_all(int socket, const QByteArray& data);
    std::atomic_bool stopping_{ false };
    std::mutex mutex_;

private:
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// An HTTP server: keeps each request's headers and body; answers with `status`, or never while `hang` is set (the
// client's time limit ends it).
class http_peer : public loopback_peer
{
public:
    struct request
    {
        QByteArray head; // the request line and the headers
        QByteArray body;
    };
    http_peer();
    ~http_peer() override;
    void set_status(int status);
    void set_hang(bool hang);
    QList<request> requests();

private:
    void serve(int socket) override;
    int status_ = 200;
    bool hang_ = false;
    QList<request> requests_;
};

// An SMTP server without TLS or sign-in: keeps each mail's envelope and its data.
class smtp_peer : public loopback_peer
{
public:
    struct mail
    {
        QByteArray from;
        QList<QByteArray> to;
        QByteArray data; // as it came, dot-stuffing undone
    };
    smtp_peer();
    ~smtp_peer() override;
    // With refuse set every mail is answered 554 after its data.
    void set_refuse(bool refuse);
    QList<mail> mails();

private:
    void serve(int socket) override;
    bool refuse_ = false;
    QList<mail> mails_;
};

// A port on 127.0.0.1 that nothing listens on (a connection there is refused).
int closed_loopback_port();

} // namespace zr::test
