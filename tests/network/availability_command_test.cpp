// `vorden availability` over a small history written by the test into the SQLite database init-db made: the
// figures as text, CSV and JSON, and each wrong command line or site refused with its own exit status.
#include "network/logic/d_help_mashwork.h"
#include "platform/core/transaction.h"
#include "tests/support/process_run.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

struct command_output
{
    // Stays at -1 unless a run fills it in, so an unset result is not taken for success.
    int exit_code = -1;
    QString out;
    QString err;
};

class availability_command : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(vorden({ u"init-db"_s }).exit_code, 0);
        transaction t;
        t.params.sql_dialect = dialect::sqlite;
        t.params.database = dir.filePath(u"vorden.db"_s);
        ASSERT_EQ(t.connect(), 0) << t.sqlerrtext.toStdString();
        for (const QStringList& s : { QStringList{ u"10.0.0.1"_s, u"总局"_s, u"\\root"_s },
                                      QStringList{ u"10.0.0.2"_s, u"城区"_s, u"总局"_s },
                                      QStringList{ u"10.0.0.3"_s, u"东城"_s, u"城区"_s } })
            ASSERT_TRUE(
              t.execute(u"INSERT INTO help_meshwork (meshwork_type, id, id_name, parent_name) VALUES (?, ?, ?, ?)"_s,
                        { organisation_network(), s[0], s[1], s[2] }));
        // 城区: up, down, up; 东城: behind 城区, then up.
        ASSERT_TRUE(t.execute(
          u"INSERT INTO help_meshwork_history (run_time, id, id_name, status, rtt1, rtt2, rtt3, rtt4, behind_parent, "
          u"probe) VALUES ('2026-01-01 01:00:00', '10.0.0.2', '城区', '通', 10, 10, 10, 10, 0, 'a'), "
          u"('2026-01-01 02:00:00', '10.0.0.2', '城区', '不通', NULL, NULL, NULL, NULL, 0, 'a'), "
          u"('2026-01-01 03:00:00', '10.0.0.2', '城区', '通', 20, 20, 20, 20, 0, 'b'), "
          u"('2026-01-01 02:00:00', '10.0.0.3', '东城', '不通', NULL, NULL, NULL, NULL, 1, 'a'), "
          u"('2026-01-01 03:00:00', '10.0.0.3', '东城', '通', 30, 30, 30, 30, 0, 'b')"_s));
        // Written past the store, as a version before the rollup kept them: init-db makes their rollup.
        ASSERT_TRUE(t.execute(u"DELETE FROM help_meshwork_rollup_state"_s));
        ASSERT_TRUE(t.commit());
        (void)t.disconnect();
        ASSERT_EQ(vorden({ u"init-db"_s }).exit_code, 0);
    }

    // Takes the arguments by value because the settings file is appended to them. That path keeps
    // each run on this test's own directory.
    command_output vorden(QStringList args)
    {
        args << u"--settings"_s << dir.filePath(u"vorden.ini"_s);
        const test::run_result r = test::run_program(QStringLiteral(ZR_VORDEN), args, { .working_dir = dir.path() });
        return { r.exit_code, QString::fromUtf8(r.out), QString::fromUtf8(r.err) };
    }

    // Asks about 城区 with its subtree for one full day; further options go at the end.
    command_output availability(const QStringList& more)
    {
        return vorden(
          QStringList{
            u"availability"_s, u"城区"_s, u"--subtree"_s, u"--from"_s, u"2026-01-01"_s, u"--to"_s, u"2026-01-02"_s } +
          more);
    }

    QTemporaryDir dir;
};

// Of 5 runs, the one behind a failed parent is not measured, which leaves 4 with 3 reachable: 75%.
// Those 4 runs sent 16 echoes and lost 4, so 25%. The twelve times are four each of 10, 20 and 30,
// with a median of 20. 城区 alone has four of 10 and four of 20, giving 15, and 4 of 12 echoes lost,
// 33.33%.
TEST_F(availability_command, tells_a_subtree_and_each_of_its_sites_in_words)
{
    const command_output r = availability({});
    ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out,
              u"城区（含下级站点），2026-01-01 00:00:00 至 2026-01-02 00:00:00\n"
              "  可用率 75.00%（通 3 / 测量 4 次）；共 5 次，上级不通 1 次，维护中 0 次，未测 0 次\n"
              "  往返时间 中位 20 ms，95%分位 30 ms；丢包率 25.00%\n"
              "  最长中断：城区 连续 1 次不通，2026-01-01 02:00:00 至 2026-01-01 02:00:00\n"
              "  东城 [10.0.0.3]：可用率 100.00%（通 1 / 测量 1 次）；共 2 次，上级不通 1 次，维护中 0 次，未测 0 次；"
              "往返时间 中位 30 ms，95%分位 30 ms；丢包率 0.00%\n"
              "  城区 [10.0.0.2]：可用率 66.67%（通 2 / 测量 3 次）；共 3 次，上级不通 0 次，维护中 0 次，未测 0 次；"
              "往返时间 中位 15 ms，95%分位 20 ms；丢包率 33.33%\n"_s);
}

TEST_F(availability_command, writes_csv_and_json_for_one_probe)
{
    // Probe b made only the 03:00 runs, one for each site. The subtree therefore has four times of
    // 20 and four of 30, with a median of 25. Nothing was down, so the four outage columns stay
    // empty, and availability is written as a ratio, 1, not as a percentage.
    const command_output csv = availability({ u"--probe"_s, u"b"_s, u"--csv"_s });
    ASSERT_EQ(csv.exit_code, 0) << csv.err.toStdString();
    EXPECT_EQ(csv.out,
              u"scope,site,id,runs,measured,reachable,behind_parent,in_maintenance,untested,availability,echoes_lost,"
              "loss,median_rtt_ms,p95_rtt_ms,outage_site,outage_runs,outage_start,outage_end\r\n"
              "subtree,城区,,2,2,2,0,0,0,1,0,0,25,30,,,,\r\n"
              "site,东城,10.0.0.3,1,1,1,0,0,0,1,0,0,30,30,,,,\r\n"
              "site,城区,10.0.0.2,1,1,1,0,0,0,1,0,0,20,20,,,,\r\n"_s);

    // Also tries other ways of writing the options: a value joined with "=", a time without
    // seconds, and a "T" between date and time.
    const command_output json = vorden(
      { u"availability"_s, u"城区"_s, u"--from=2026-01-01 00:00"_s, u"--json"_s, u"--to"_s, u"2026-01-01T02:30:00"_s });
    ASSERT_EQ(json.exit_code, 0) << json.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(o[u"site"_s].toString(), u"城区"_s);
    EXPECT_FALSE(o[u"subtree"_s].toBool());
    // The time comes back in one fixed form, whichever way it was typed.
    EXPECT_EQ(o[u"to"_s].toString(), u"2026-01-01 02:30:00"_s);
    EXPECT_TRUE(o[u"probe"_s].isNull());
    const QJsonObject total = o[u"total"_s].toObject();
    // The end at 02:30 leaves out the 03:00 run. Of the two that remain one was reachable, so
    // availability is 0.5; 4 of 8 echoes were lost, and the times left are all 10.
    EXPECT_EQ(total[u"runs"_s].toInt(), 2);
    EXPECT_DOUBLE_EQ(total[u"availability"_s].toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(total[u"loss"_s].toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(total[u"median_rtt_ms"_s].toDouble(), 10);
    EXPECT_EQ(total[u"longest_outage"_s].toObject()[u"start"_s].toString(), u"2026-01-01 02:00:00"_s);
    // Without --subtree there is no breakdown by site.
    EXPECT_TRUE(o[u"sites"_s].toArray().isEmpty());
}

TEST_F(availability_command, refuses_what_it_cannot_answer_with_its_own_exit_status)
{
    struct refusal
    {
        const char* what;
        QStringList args;
        // 3 stands for a site that does not exist, 2 for a command line that is wrong in itself,
        // so a script can tell them apart.
        int exit_code;
        const char* says;
    };
    const refusal cases[] = {
        { "unknown site",
          { u"西城"_s, u"--from"_s, u"2026-01-01"_s, u"--to"_s, u"2026-01-02"_s },
          3,
          "没有名为“西城”的站点" },
        { "bad date", { u"城区"_s, u"--from"_s, u"2026-13-01"_s, u"--to"_s, u"2026-01-02"_s }, 2, "日期无法识别" },
        { "from after to", { u"城区"_s, u"--from"_s, u"2026-01-02"_s, u"--to"_s, u"2026-01-01"_s }, 2, "须早于" },
        { "no end", { u"城区"_s, u"--from"_s, u"2026-01-01"_s }, 2, "须给出 --from 和 --to" },
        { "two forms",
          { u"城区"_s, u"--from"_s, u"2026-01-01"_s, u"--to"_s, u"2026-01-02"_s, u"--csv"_s, u"--json"_s },
          2,
          "只能选一个" },
    };
    for (const refusal& c : cases) {
        const command_output r = vorden(QStringList{ u"availability"_s } + c.args);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.what;
        // The message goes to the error stream behind the program's name.
        EXPECT_TRUE(r.err.startsWith(u"vorden: "_s)) << c.what << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << c.what << ": " << r.err.toStdString();
        // Standard output stays empty on a refusal, so a redirected CSV or JSON file does not end
        // up holding an error text.
        EXPECT_TRUE(r.out.isEmpty()) << c.what;
    }
}

} // namespace
} // namespace zr
