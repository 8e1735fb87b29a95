#include "network/logic/ping_preflight.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

// The settings come first: settings the grading cannot use refuse the run whatever the ICMP socket would say, and a
// ping program of its own needs no ICMP socket of ours.
TEST(ping_preflight, settings_the_grading_cannot_use_refuse_before_the_icmp_socket_is_asked)
{
    struct preflight_case
    {
        const char* ini;
        bool refused;
    };
    const preflight_case cases[] = {
        { "[Network]\nPingCount=2\n", true },
        { "[Network]\nPingCount=2\nPingProgram=/bin/ping\n", true },
        { "[Network]\nPingCount=4\nPingProgram=/bin/ping\n", false },
    };
    for (const preflight_case& c : cases) {
        const std::optional<ping_refusal> r =
          ping_preflight(network_settings_from(QString::fromLatin1(c.ini), u"/etc"_s));
        ASSERT_EQ(r.has_value(), c.refused) << c.ini;
        if (r) {
            EXPECT_EQ(r->why, ping_refusal::reason::settings_unusable) << c.ini;
            EXPECT_TRUE(r->detail.contains(u"PingCount"_s)) << r->detail.toStdString();
        }
    }
}

} // namespace
} // namespace zr
