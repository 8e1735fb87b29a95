/*
 * Pins down how the text of a settings file becomes a network_settings value, and what stands in
 * for keys that are missing or unusable. Most tests hand text straight to network_settings_from,
 * whose second argument is the folder that a relative prober path starts from. The last one goes
 * through read_network_settings, which takes a path and can fail. Most bad values quietly give way
 * to a default, but an unusable history length is reported as a problem instead.
 */
#include "network/logic/meshwork_history.h"
#include "network/logic/network_settings.h"

#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

TEST(network_settings, defaults_without_a_section)
{
    // PingCount=9 stands under another section, so it must not count and the default 4 remains.
    const network_settings s = network_settings_from(u"[TThisdata]\nPingCount=9\n"_s, u"/etc"_s);
    EXPECT_EQ(s.ping.count, 4);
    EXPECT_EQ(s.ping.interval_ms, 1000);
    EXPECT_EQ(s.ping.timeout_ms, 1000);
    EXPECT_EQ(s.ping.payload_bytes, 32);
    EXPECT_EQ(s.concurrency, 64);
    EXPECT_TRUE(s.ping_program.isEmpty());
}

// Without a settings file (read_network_settings of an empty path) the values are the struct's own: they must be the
// settings table's defaults, or a run would differ by whether a file without [Network] was given.
TEST(network_settings, the_defaults_without_a_file_are_the_tables)
{
    const network_settings table = network_settings_from(u"[Network]\n"_s, u"/etc"_s);
    // Built with no text at all, so it shows the struct's own initial values. Only the fields
    // compared below are held equal to the table; a new setting needs a line of its own here.
    const network_settings none;
    EXPECT_EQ(none.ping.count, table.ping.count);
    EXPECT_EQ(none.ping.interval_ms, table.ping.interval_ms);
    EXPECT_EQ(none.ping.timeout_ms, table.ping.timeout_ms);
    EXPECT_EQ(none.ping.pace_us, table.ping.pace_us);
    EXPECT_EQ(none.concurrency, table.concurrency);
    EXPECT_EQ(none.history_kept.days, table.history_kept.days);
    EXPECT_EQ(none.history_runs, table.history_runs);
    EXPECT_EQ(none.limits, table.limits);
}

TEST(network_settings, names_match_whatever_their_case)
{
    // PingTimeout=7 belongs to [Other] and the # line is a comment, so neither counts. The second
    // [ NETWORK ] adds to the first: 300 and 8 come from it, while 2 and 50 stay. The lines end in
    // \r\n, which must not end up in the values.
    const network_settings s = network_settings_from(u"; comment\r\n[network]\r\npingcount = 2\r\n# PingCount=3\r\n"
                                                     u"PINGINTERVAL=50\r\n[Other]\r\nPingTimeout=7\r\n"
                                                     u"[ NETWORK ]\r\nPingTimeout=300\r\nPingConcurrency=8\r\n"_s,
                                                     u"/etc"_s);
    EXPECT_EQ(s.ping.count, 2);
    EXPECT_EQ(s.ping.interval_ms, 50);
    EXPECT_EQ(s.ping.timeout_ms, 300);
    EXPECT_EQ(s.concurrency, 8);
}

TEST(network_settings, values_out_of_range_keep_their_defaults)
{
    // A bad value is replaced by the default, not moved to the nearest allowed one: an interval of
    // 1 gives 1000, and a concurrency of 100000 gives 64.
    const network_settings s = network_settings_from(
      u"[Network]\nPingCount=0\nPingInterval=1\nPingTimeout=abc\nPingConcurrency=100000\n"_s, u"/etc"_s);
    EXPECT_EQ(s.ping.count, 4);
    EXPECT_EQ(s.ping.interval_ms, 1000);
    EXPECT_EQ(s.ping.timeout_ms, 1000);
    EXPECT_EQ(s.concurrency, 64);
}

TEST(network_settings, the_monitors_limits_and_probe_name)
{
    const network_settings defaults = network_settings_from(u"[Network]\n"_s, u"/etc"_s);
    EXPECT_EQ(defaults.limits, monitor_thresholds{});
    // The numbers are spelled out as well, since the comparison above would still hold if the
    // struct and the table changed together. Each pair is round trip, then loss; the warning pair
    // comes first, then the critical one.
    EXPECT_EQ(defaults.limits, (monitor_thresholds{ { 100, 20 }, { 500, 60 } }));
    EXPECT_EQ(probe_name(defaults), QSysInfo::machineHostName());
    const network_settings s = network_settings_from(
      u"[Network]\nRtaWarning=2.5\nRtaCritical=abc\nLossWarning=101\nLossCritical=80\nProbe= 机房一 \n"_s, u"/etc"_s);
    // Each limit is judged by itself: 2.5 and 80 are taken, while abc and a loss of 101 fall back
    // to 500 and 20 without spoiling their neighbours.
    EXPECT_EQ(s.limits, (monitor_thresholds{ { 2.5, 20 }, { 500, 80 } }));
    EXPECT_EQ(probe_name(s), u"机房一"_s);
}

TEST(network_settings, history_days_run_from_1_to_36500_ninety_when_missing)
{
    EXPECT_EQ(network_settings_from(u"[Network]\n"_s, u"/etc"_s).history_kept.days, 90);
    EXPECT_EQ(network_settings_from(u"[Network]\nHistoryDays=1\n"_s, u"/etc"_s).history_kept.days, 1);
    // Unlike PingCount=0, a zero here does not fall back to the default 90: days is left without a
    // value and problem names the setting.
    const retention unusable = network_settings_from(u"[Network]\nHistoryDays=0\n"_s, u"/etc"_s).history_kept;
    EXPECT_FALSE(unusable.days);
    EXPECT_TRUE(unusable.problem.startsWith(u"[Network] HistoryDays=0 "_s)) << unusable.problem.toStdString();
    // A settings file that cannot be read cannot say how long: everything is kept.
    const retention unread = history_retention(read_network_settings(u"/nonexistent/vorden.ini"_s));
    EXPECT_FALSE(unread.days);
    EXPECT_TRUE(unread.problem.contains(u"/nonexistent/vorden.ini"_s)) << unread.problem.toStdString();
}

// An empty or blank name counts as none. The last case doubles long_name, and what is kept is 30
// 探, x and one more 探, which makes 60 + 1 + 2 = 63 GBK bytes. The next 探 would reach 65, so the
// single-byte x is what makes the cut fall inside a character.
TEST(network_settings, the_probe_is_the_host_name_unless_named)
{
    const QString host = QSysInfo::machineHostName();
    const QString long_name = QString(30, u'探') + u"x"_s; // 61 GBK bytes: the last 探 does not fit whole
    const struct
    {
        QString ini;
        QString probe;
    } cases[] = {
        { u"[Network]\n"_s, host },
        { u"[Network]\nProbe=\n"_s, host },
        { u"[Network]\nProbe=   \n"_s, host },
        { u"[Network]\nProbe= 北区机房 \n"_s, u"北区机房"_s },
        { u"[Network]\nProbe=%1%1\n"_s.arg(long_name), long_name + QString(1, u'探') },
    };
    for (const auto& c : cases)
        EXPECT_EQ(network_settings_from(c.ini, u"/etc"_s).probe, c.probe) << c.ini.toStdString();
}

// Only a relative path with a folder in it is joined to the settings folder; a bare name such as
// fping and an absolute path stay as written.
TEST(network_settings, a_relative_prober_path_is_taken_from_the_settings_folder)
{
    EXPECT_EQ(network_settings_from(u"[Network]\nPingProgram=tools/probe\n"_s, u"/etc/vorden"_s).ping_program,
              u"/etc/vorden/tools/probe"_s);
    EXPECT_EQ(network_settings_from(u"[Network]\nPingProgram=fping\n"_s, u"/etc/vorden"_s).ping_program, u"fping"_s);
    EXPECT_EQ(network_settings_from(u"[Network]\nPingProgram=/bin/p\n"_s, u"/etc/vorden"_s).ping_program, u"/bin/p"_s);
}

TEST(network_settings, reading_the_file)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"vorden.ini"_s);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Network]\nPingCount=3\n");
    // QFile buffers its writes, so without closing it the reader below could find an empty file.
    f.close();
    const auto s = read_network_settings(path);
    // Must stop the test on failure, as the next line reaches into the result.
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s->ping.count, 3);
    // A path that names no file is an error, while an empty path means that no settings file was
    // given and succeeds.
    EXPECT_FALSE(read_network_settings(dir.filePath(u"missing.ini"_s)).ok());
    EXPECT_TRUE(read_network_settings(QString()).ok());
}

} // namespace
} // namespace zr
