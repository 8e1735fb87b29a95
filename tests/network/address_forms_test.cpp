// Every form of address a site may carry is pinged and graded: the ping output names the target as the batch line
// gave it, the tree label of a long address still yields its site's name, and what cannot be pinged says why.
#include "network/logic/icmp_prober.h"
#include "network/logic/ping_batch.h"
#include "network/logic/ping_files.h"
#include "network/logic/ping_grading.h"
#include "network/logic/site_tree.h"
#include "tests/support/process_run.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

// Goes through the whole chain: settings and batch file are written to a temporary directory, the
// batch program runs there, and its result lines are read back and graded. Grades are matched to
// addresses by position, so the list must keep the order of the forms.
TEST(address_forms, every_accepted_form_is_graded_reachable)
{
    // Whether ICMP can be used depends on the machine, so a refusal skips the test instead of
    // failing it.
    if (const status can = socket_icmp_prober().available(); !can)
        GTEST_SKIP() << can.error().toStdString();
    struct form
    {
        QString address;
        const char* pinged; // the address the output names in brackets, or "" when the form is that address
    };
    const form forms[] = {
        { u"127.0.0.1"_s, "" },
        { u"127.1"_s, "127.0.0.1" },
        { u"0x7f000001"_s, "127.0.0.1" },
        { u"127.000.000.001"_s, "127.0.0.1" },
        { u"::1"_s, "" },
        { u"0:0:0:0:0:0:0:1"_s, "::1" },
        { u"0000:0000:0000:0000:0000:0000:0000:0001"_s, "::1" },
        { u"localhost"_s, "127.0.0.1" },
    };
    QTemporaryDir dir;
    std::vector<QString> addresses;
    for (const form& f : forms)
        addresses.push_back(f.address);
    QFile ini(dir.filePath(u"vorden.ini"_s));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Network]\nPingInterval=20\n");
    // Closing writes out the buffered text before another process reads the file.
    ini.close();
    ASSERT_TRUE(mark_run_started(dir.path()));
    const result<QString> batch = write_ping_batch(dir.path(), addresses);
    ASSERT_TRUE(batch.ok());
    // The working directory is the one the result lines are read from afterwards.
    const test::run_result run =
      test::run_program(QStringLiteral(ZR_BIN_DIR "/vorden-batch"),
                        { u"--settings"_s, ini.fileName(), *batch },
                        { .working_dir = dir.path(), .timeout_ms = 60000, .forward_output = true });
    // Checked before the exit code, which tells nothing useful about a run that was cut off.
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0);
    const std::vector<QString> lines = read_result_lines(dir.path());
    const std::vector<ping_grade> grades = grade_ping_lines(lines, addresses);
    ASSERT_EQ(grades.size(), addresses.size());
    for (size_t i = 0; i < addresses.size(); ++i) {
        EXPECT_EQ(grades[i].status, u"通"_s) << addresses[i].toStdString();
        QString pinging = u"Pinging "_s + addresses[i];
        if (*forms[i].pinged)
            pinging += u" ["_s + QString::fromLatin1(forms[i].pinged) + u']';
        pinging += u" with 32 bytes of data:"_s;
        // Looks for the line anywhere in the output, so its position is not checked.
        EXPECT_NE(std::find(lines.begin(), lines.end(), pinging), lines.end()) << pinging.toStdString();
    }
}

TEST(address_forms, a_full_ipv6_address_in_a_label_still_gives_the_site_name)
{
    // All eight groups written out, 39 characters in total, well past the 28 of the last case
    // below.
    const QString full = u"2001:0db8:0000:0000:0000:ff00:0042:8329"_s;
    struct label_case
    {
        QString name;
        QString address;
    };
    const label_case cases[] = {
        { u"城区分局"_s, u"127.0.0.1"_s },
        { u"城区分局"_s, full },
        { u"[旧]城区分局"_s, full },
        { u"城区分局"_s, u"0000:0000:0000:0000:0000:0000:0000:0001"_s },
        { u"城区分局"_s, u"1234567890123456789012345678"_s }, // 28 bytes: no space left, still 30 after the name
    };
    // A round trip: the label built from name and address must give back the same name. The name
    // "[旧]城区分局" has brackets of its own, so cutting at the first bracket would lose it.
    for (const label_case& c : cases) {
        const QString label = site_label(c.name, c.address, false);
        EXPECT_EQ(site_name_from_label(label, false), c.name) << label.toStdString();
    }
}

TEST(address_forms, what_cannot_be_pinged_says_why)
{
    struct refusal_case
    {
        QString address;
        QString says;
    };
    // A zone after an IPv6 address is named in the message, whereas the same "%eth0" after an IPv4
    // address falls under the general rule on characters.
    const refusal_case cases[] = {
        { u"fe80::1%lo"_s, u"区域标识“%lo”"_s },
        { u"fe80::1%eth0"_s, u"区域标识“%eth0”"_s },
        { u"10.0.0.1%eth0"_s, u"地址只能由字母、数字"_s },
        { u""_s, u"地址为空"_s },
        { u"-n"_s, u"“-”开头"_s },
        { u"a b"_s, u"地址只能由字母、数字"_s },
    };
    for (const refusal_case& c : cases) {
        EXPECT_FALSE(is_plain_address(c.address)) << c.address.toStdString();
        EXPECT_TRUE(address_refusal(c.address).contains(c.says)) << address_refusal(c.address).toStdString();
    }
    // Empty text means that there is no objection to the address.
    EXPECT_TRUE(address_refusal(u"2001:db8::1"_s).isEmpty());
}

TEST(address_forms, one_prober_for_many_sites_answers_each_in_order)
{
    socket_icmp_prober prober;
    if (const status can = prober.available(); !can)
        GTEST_SKIP() << can.error().toStdString();
    std::vector<QString> targets;
    for (int i = 1; i <= 600; ++i)
        targets.push_back(u"127.0.%1.%2"_s.arg(i / 250).arg(i % 250 + 1));
    targets.push_back(u"::1"_s);
    // The .invalid domain is reserved and does not resolve. It goes last so that the loop below
    // can leave it out.
    targets.push_back(u"no-such-host.invalid"_s);
    ping_settings s;
    s.interval_ms = 20;
    s.pace_us = 0;
    const result<std::vector<ping_report>> reports = prober.ping_all(targets, s);
    // One name that cannot be resolved must not fail the whole call; it only marks its own report.
    ASSERT_TRUE(reports.ok()) << reports.error().toStdString();
    ASSERT_EQ(reports->size(), targets.size());
    for (size_t i = 0; i + 1 < targets.size(); ++i) {
        const ping_report& r = (*reports)[i];
        EXPECT_EQ(r.target, targets[i]);
        // Counted first, because a loop over an empty list of echoes would pass without checking
        // anything.
        ASSERT_EQ(r.echoes.size(), 4u) << targets[i].toStdString();
        for (const echo_reply& e : r.echoes)
            EXPECT_TRUE(e.received) << targets[i].toStdString();
    }
    EXPECT_FALSE(reports->back().resolved);
}

} // namespace
} // namespace zr
