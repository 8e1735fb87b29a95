#include "tests/support/process_run.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

QString fixture(const char* name)
{
    return QStringLiteral(ZR_NETWORK_FIXTURES "/") + QString::fromLatin1(name);
}

struct run_output
{
    int exit_code = -1;
    QByteArray out;
};

// Runs vorden --script inside a fresh network namespace with loopback up; prepare is the shell text that sets the
// namespace up before the driver starts, as_user the command that drops to another user, if any.
run_output run_in_namespace(const QString& prepare, const QStringList& as_user, const QString& scenario)
{
    QStringList args = { u"-n"_s, u"sh"_s, u"-ec"_s, u"ip link set lo up\n"_s + prepare + u"\nexec \"$@\""_s, u"sh"_s };
    args << as_user << QStringLiteral(ZR_VORDEN_SCENARIO) << u"--script"_s << scenario;
    const test::run_result run = test::run_program(
      u"unshare"_s, args, { .set_env = { { u"QT_QPA_PLATFORM"_s, u"offscreen"_s } }, .timeout_ms = 180000 });
    run_output r;
    r.exit_code = run.exit_code;
    r.out = run.out + run.err;
    return r;
}

class network_namespace_test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root: the test makes its own network namespace (unshare -n) with nftables rules";
        for (const QString& tool : { u"unshare"_s, u"ip"_s, u"nft"_s, u"sysctl"_s, u"setpriv"_s }) {
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool.toStdString() << " is not installed";
        }
    }
};

TEST_F(network_namespace_test, a_site_whose_echoes_are_dropped_is_graded_not_reachable)
{
    // The widened range lets the prober use its unprivileged datagram socket inside the namespace.
    const QString prepare = u"sysctl -qw net.ipv4.ping_group_range='0 2147483647'\nnft -f '%1'"_s.arg(
      fixture("drop_echoes_to_127.0.0.2.nft"));
    const run_output r = run_in_namespace(prepare, {}, fixture("dropped_echoes.scenario"));
    EXPECT_EQ(r.exit_code, 0) << r.out.constData();
}

TEST_F(network_namespace_test, a_site_unreachable_with_its_parent_is_marked_behind_it)
{
    const QString prepare = u"sysctl -qw net.ipv4.ping_group_range='0 2147483647'\nnft -f '%1'"_s.arg(
      fixture("drop_echoes_to_127.0.0.1_and_127.0.0.2.nft"));
    const run_output r = run_in_namespace(prepare, {}, fixture("unreachable_behind_its_parent.scenario"));
    EXPECT_EQ(r.exit_code, 0) << r.out.constData();
}

TEST_F(network_namespace_test, without_an_icmp_socket_the_user_is_told_what_to_change)
{
    const QString prepare = u"sysctl -qw net.ipv4.ping_group_range='1 0'"_s;
    const QStringList nobody = { u"setpriv"_s, u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s };
    const run_output r = run_in_namespace(prepare, nobody, fixture("no_icmp_socket.scenario"));
    EXPECT_EQ(r.exit_code, 0) << r.out.constData();
    const QString out = QString::fromUtf8(r.out);
    EXPECT_TRUE(out.contains(u"本机不允许发送网络测试报文（ICMP），本次测试没有进行。"_s)) << r.out.constData();
    EXPECT_TRUE(out.contains(u"net.ipv4.ping_group_range (now \\\"1 0\\\")"_s)) << r.out.constData();
    EXPECT_TRUE(out.contains(u"setcap cap_net_raw+ep"_s)) << r.out.constData();
}

} // namespace
} // namespace zr
