/*
 * Pings the machine's own loopback addresses through real ICMP sockets and checks what comes back,
 * so no network is needed. A fixture first asks the prober whether this user may open such a
 * socket, and skips the test if not. One test goes through addresses and a name in turn; the other
 * shares one prober among many threads.
 */
#include "network/logic/icmp_prober.h"

#include <QThread>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

// Loopback echoes a few milliseconds apart: the replies matter here, not the pace.
ping_settings quick(int count)
{
    ping_settings s;
    s.count = count;
    s.interval_ms = 20;
    return s;
}

class icmp_prober_test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const status can = prober.available();
        if (!can)
            GTEST_SKIP() << "no ICMP socket for this user: " << can.error().toStdString();
    }
    socket_icmp_prober prober;
};

TEST_F(icmp_prober_test, loopback_addresses_and_names_answer)
{
    struct target_case
    {
        QString target;
        bool by_name;
        bool ipv6;
    };
    // Only localhost has to be looked up, so it alone is expected to be marked as by name.
    const target_case cases[] = {
        { u"127.0.0.1"_s, false, false },
        { u"127.0.0.2"_s, false, false },
        { u"::1"_s, false, true },
        { u"localhost"_s, true, false },
    };
    for (const target_case& c : cases) {
        const auto r = prober.ping(c.target, quick(3));
        ASSERT_TRUE(r.ok()) << r.error().toStdString();
        EXPECT_TRUE(r->resolved) << c.target.toStdString();
        EXPECT_EQ(r->by_name, c.by_name) << c.target.toStdString();
        EXPECT_EQ(r->ipv6, c.ipv6) << c.target.toStdString();
        ASSERT_EQ(r->echoes.size(), 3u) << c.target.toStdString();
        for (const echo_reply& e : r->echoes) {
            EXPECT_TRUE(e.received) << c.target.toStdString();
            // Zero is allowed, as a loopback reply may take less than a microsecond.
            EXPECT_GE(e.rtt_us, 0);
            if (!c.ipv6) {
                EXPECT_GT(e.ttl, 0) << c.target.toStdString();
            }
        }
    }
    // The name must lead to the IPv4 address even where it also stands for ::1.
    EXPECT_EQ(prober.ping(u"localhost"_s, quick(1))->address, u"127.0.0.1"_s);
}

TEST_F(icmp_prober_test, sessions_at_once_each_get_their_own_replies)
{
    // Raw sockets all see every reply; each session must count only its own.
    constexpr int sessions = 12;
    // Each thread writes only its own element, so no lock is needed. The -1 tells a session that
    // never finished from one that received nothing.
    std::vector<int> received(sessions, -1);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < sessions; ++i) {
        // The index is captured by value because the loop moves on while the thread runs.
        threads.emplace_back(QThread::create([&, i] {
            const auto r = prober.ping(u"127.0.0.1"_s, quick(4));
            int n = 0;
            for (const echo_reply& e : r->echoes)
                n += e.received ? 1 : 0;
            received[size_t(i)] = r->echoes.size() == 4 ? n : -1;
        }));
        threads.back()->start();
    }
    // All threads must end before the counts are read and before the QThread objects are
    // destroyed.
    for (auto& t : threads)
        t->wait();
    EXPECT_EQ(received, std::vector<int>(sessions, 4));
}

} // namespace
} // namespace zr
