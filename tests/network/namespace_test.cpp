/*
 * Runs the program as a child process inside network namespaces of its own, where nftables rules
 * or a sysctl decide which ICMP echoes can work, and checks how it reports the result. In the
 * scenario tests the scenario file holds the detailed checks, and the test judges mainly by the
 * exit code. The PostgreSQL test instead starts two monitors side by side against one schema and
 * reads back the rows they stored. Every test goes through in_namespace, which prepares the
 * namespace as root before the program starts, and through the fixture's SetUp, which skips where
 * that cannot work.
 */
#include "network/logic/meshwork_history.h"
#include "platform/core/transaction.h"
#include "tests/support/process_run.h"
#include "tests/support/test_databases.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

QString fixture(const char* name)
{
    // The macro must expand to a string literal, since it is joined to "/" at compile time.
    return QStringLiteral(ZR_NETWORK_FIXTURES "/") + QString::fromLatin1(name);
}

struct run_output
{
    // -1 keeps a result that was never filled in from passing as exit code 0.
    int exit_code = -1;
    QByteArray out;
};

// The arguments of unshare that run the command inside a fresh network namespace with loopback up; prepare is the
// shell text that sets the namespace up before the command starts.
QStringList in_namespace(const QString& prepare, const QStringList& command)
{
    // With -e a failing line of prepare ends the shell, so the command never runs in a
    // half-prepared namespace. The second sh is only $0; the command's words become $1 onwards,
    // and "$@" hands them over unsplit, so they need no shell quoting. exec replaces the shell,
    // which makes the command's exit code the one the test sees.
    return QStringList{ u"-n"_s, u"sh"_s, u"-ec"_s, u"ip link set lo up\n"_s + prepare + u"\nexec \"$@\""_s, u"sh"_s } +
           command;
}

// The offscreen platform lets the Qt program run without a display; the timeout is three minutes.
const test::run_options namespace_run = { .set_env = { { u"QT_QPA_PLATFORM"_s, u"offscreen"_s } },
                                          .timeout_ms = 180000 };

// Runs vorden --script inside a fresh network namespace; as_user is the command that drops to another user, if any.
run_output run_in_namespace(const QString& prepare, const QStringList& as_user, const QString& scenario)
{
    // as_user stands before the program and after prepare, so the sysctl and nft lines still run
    // as root and only the program itself loses its rights. An empty list leaves the program
    // running as root.
    const test::run_result run = test::run_program(
      u"unshare"_s,
      in_namespace(prepare, as_user + QStringList{ QStringLiteral(ZR_VORDEN_SCENARIO), u"--script"_s, scenario }),
      namespace_run);
    run_output r;
    r.exit_code = run.exit_code;
    // Standard error follows all of standard output, so the order in which the two were written is
    // lost; a text search finds a message from either.
    r.out = run.out + run.err;
    return r;
}

class network_namespace_test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, and googletest then leaves out the test body.
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root: the test makes its own network namespace (unshare -n) with nftables rules";
        // One missing tool skips every test of the class, even setpriv, which a single test uses.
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

// Two probes, each in a namespace of its own, run the same site at the same time into one schema of the test server
// (through its unix socket, which a network namespace does not hide): 东城税务所 cannot be reached from the
// south probe only, and each probe's runs say so.
TEST_F(network_namespace_test, two_probes_store_their_own_view_of_the_same_sites_on_postgresql)
{
    const auto db = test_db::postgresql_database();
    ZR_NEED_DATABASE(db);
    QTemporaryDir dir;
    const connection_params& p = db->params;
    // Writes one settings file per probe name, so the two monitors running at once never share
    // one. The file is closed when f goes out of scope, before the returned path is given to a
    // program.
    auto settings = [&](const QString& host, const QString& probe) {
        const QString path = dir.filePath(probe + u".ini"_s);
        QFile f(path);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns a
        // path.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(u"[TThisdata]\nDialect=postgresql\nHost=%1\nPort=%2\nDatabase=%3\nUser=%4\nPasswordEnv=\n"
                "Options=options=-csearch_path=%5\n[Network]\nProbe=%6\nPingInterval=100\nPingTimeout=500\n"_s
                  .arg(host, QString::number(p.port), p.database, p.user, db->schema, probe)
                  .toUtf8());
        return path;
    };
    const test::run_result init =
      test::run_program(QStringLiteral(ZR_VORDEN), { u"init-db"_s, u"--settings"_s, settings(p.host, u"setup"_s) }, {});
    ASSERT_EQ(init.exit_code, 0) << init.err.constData();
    transaction t;
    t.params = p;
    ASSERT_EQ(t.connect(), 0) << t.sqlerrtext.toStdString();
    ASSERT_TRUE(t.execute(u"insert into help_meshwork (meshwork_type, id, id_name, parent_name, join_typ, no, sx) "
                          "values ('临澜市地方税务局', '127.0.0.9', '临澜市地方税务局', '\\root', '0', '全局', '0'), "
                          "('临澜市地方税务局', '127.0.0.1', '城区分局', '临澜市地方税务局', '1', '城区', '0\\1'), "
                          "('临澜市地方税务局', '127.0.0.2', '东城税务所', '城区分局', '2', '城区', '0\\1\\1')"_s));
    // The monitors use connections of their own and see these rows only once they are committed.
    ASSERT_TRUE(t.commit());

    const QString socket = test_db::pg_server().socket_dir;
    ASSERT_FALSE(socket.isEmpty()) << "the test server's socket folder (ZR_PG_SOCKET_DIR) is not set";
    const QString icmp = u"sysctl -qw net.ipv4.ping_group_range='0 2147483647'"_s;
    // Starts the monitor and returns without waiting, which is what lets two of them overlap; the
    // caller must wait before reading the exit code or output.
    auto monitor = [&](const QString& probe, const QString& prepare) {
        const QStringList command = { QStringLiteral(ZR_VORDEN), u"monitor"_s, u"城区分局"_s,
                                      u"--site-pattern"_s,       u"%"_s,       u"--settings"_s,
                                      settings(socket, probe) };
        return test::start_program(u"unshare"_s, in_namespace(prepare, command), namespace_run);
    };
    test::started_program north = monitor(u"北区机房"_s, icmp);
    test::started_program south =
      monitor(u"南区机房"_s, icmp + u"\nnft -f '%1'"_s.arg(fixture("drop_echoes_to_127.0.0.2.nft")));
    // Both are already running when the first wait begins; waiting for north before starting south
    // would run them one after the other.
    ASSERT_TRUE(north.wait()) << north.err().constData();
    ASSERT_TRUE(south.wait()) << south.err().constData();
    EXPECT_EQ(north.exit_code(), 0) << north.out().constData() << north.err().constData();
    // The lost site alone turns the south probe's exit code to 2, though its parent answers.
    EXPECT_EQ(south.exit_code(), 2) << south.out().constData() << south.err().constData();

    const auto rows =
      t.select(u"SELECT probe, id, status, behind_parent FROM help_meshwork_history ORDER BY probe, id"_s);
    ASSERT_TRUE(rows) << rows.error().toStdString();
    std::vector<QStringList> stored;
    for (const row_values& v : *rows)
        stored.push_back({ v.at(0).toString(), v.at(1).toString(), v.at(2).toString(), v.at(3).toString() });
    const std::vector<QStringList> expected = {
        { u"北区机房"_s, u"127.0.0.1"_s, u"通"_s, u"0"_s },
        { u"北区机房"_s, u"127.0.0.2"_s, u"通"_s, u"0"_s },
        { u"南区机房"_s, u"127.0.0.1"_s, u"通"_s, u"0"_s },
        { u"南区机房"_s, u"127.0.0.2"_s, u"不通"_s, u"0"_s },
    };
    // The server's collation may order the probes either way; each probe's rows in address order.
    std::vector<QStringList> sorted = stored;
    std::sort(sorted.begin(), sorted.end(), [](const QStringList& a, const QStringList& b) {
        return std::make_pair(a.at(0) != u"北区机房", a.at(1)) < std::make_pair(b.at(0) != u"北区机房", b.at(1));
    });
    EXPECT_EQ(sorted, expected);

    // What the history window reads for each probe and for all.
    for (const auto& [probe, runs] :
         { std::pair<std::optional<QString>, size_t>{ u"南区机房"_s, 1 }, { u"北区机房"_s, 1 }, { std::nullopt, 2 } }) {
        const auto read = read_history(t, u"127.0.0.2"_s, u"东城税务所"_s, 50, probe);
        ASSERT_TRUE(read) << read.error().toStdString();
        // Each probe stored one run of this site, so a named probe reads 1 and no probe reads 2.
        // It must stop the test on a mismatch, because front() below needs an entry.
        ASSERT_EQ(read->size(), runs) << probe.value_or(u"all"_s).toStdString();
        // Without a probe the two runs may come in either order, so only a named probe has a known
        // first status.
        if (probe) {
            EXPECT_EQ(read->front().grade.status, *probe == u"南区机房" ? u"不通"_s : u"通"_s);
        }
    }
    (void)t.disconnect();
}

TEST_F(network_namespace_test, without_an_icmp_socket_the_user_is_told_what_to_change)
{
    // A range whose lower end is above its upper end holds no group, so nobody may open the
    // unprivileged ICMP socket.
    const QString prepare = u"sysctl -qw net.ipv4.ping_group_range='1 0'"_s;
    // Root could still open a raw socket; changing to a non-zero user id drops that capability.
    // setpriv wants to be told what becomes of the supplementary groups when the group id changes.
    const QStringList nobody = { u"setpriv"_s, u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s };
    const run_output r = run_in_namespace(prepare, nobody, fixture("no_icmp_socket.scenario"));
    EXPECT_EQ(r.exit_code, 0) << r.out.constData();
    const QString out = QString::fromUtf8(r.out);
    EXPECT_TRUE(out.contains(u"本机不允许发送网络测试报文（ICMP），本次测试没有进行。"_s)) << r.out.constData();
    // The escapes stand for a backslash before each quote, so the text is matched as it appears
    // inside a quoted string of the output.
    EXPECT_TRUE(out.contains(u"net.ipv4.ping_group_range (now \\\"1 0\\\")"_s)) << r.out.constData();
    EXPECT_TRUE(out.contains(u"setcap cap_net_raw+ep"_s)) << r.out.constData();
}

} // namespace
} // namespace zr
