// Two monitors in two processes: on one data folder the run lock keeps their runs apart; with a folder each (two
// probes on one machine) they run at once.
#include "tests/support/process_run.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

const char* const sites_and_prober =
  R"(sql insert into help_meshwork (meshwork_type, id, id_name, parent_name, join_typ, no, sx) values ('临澜市地方税务局', '127.0.0.1', '临澜市地方税务局', '\root', '0', '全局', '0'), ('临澜市地方税务局', '127.0.0.2', '城区分局', '临澜市地方税务局', '1', '城区', '0\1'), ('临澜市地方税务局', '127.0.0.3', '郊县分局', '临澜市地方税务局', '1', '郊县', '0\2')
set dg_right2 %
ping-program network/hold_until_go.sh
)";

class two_monitors : public ::testing::Test
{
protected:
    QString shared() const { return dir.filePath(u"shared"_s); }
    void SetUp() override { ASSERT_TRUE(QDir(dir.path()).mkpath(u"shared"_s)); }

    // Starts vorden --script on the scenario text (after the sites, the prober and the data folder, the shared one
    // unless told).
    test::started_program start(const QString& name, const QString& body, const QString& folder = {})
    {
        const QString path = dir.filePath(name + u".scenario"_s);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(sites_and_prober) + "set dirname " +
                QFile::encodeName(folder.isEmpty() ? shared() : folder) + '\n' + body.toUtf8());
        f.close();
        test::run_options options;
        options.working_dir = QStringLiteral(ZR_NETWORK_FIXTURES "/../../scenarios");
        return test::start_program(QStringLiteral(ZR_VORDEN_SCENARIO), { u"--script"_s, path }, options);
    }

    // All a run wrote, for a failure's message.
    static QByteArray said(test::started_program& p) { return p.out() + p.err(); }

    QByteArray marker(const QString& folder = {}) const
    {
        QFile f(QDir(folder.isEmpty() ? shared() : folder).filePath(u"WAIT.TXT"_s));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Waits until the condition holds, letting the processes' output come in; false after 30 seconds.
    static bool wait_for(const std::function<bool()>& condition)
    {
        QElapsedTimer t;
        t.start();
        while (!condition()) {
            if (t.elapsed() > 30000)
                return false;
            QThread::msleep(20);
        }
        return true;
    }

    void let_the_runs_answer(const QString& folder = {}) const
    {
        QFile go(QDir(folder.isEmpty() ? shared() : folder).filePath(u"go"_s));
        ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    }

    QTemporaryDir dir;
};

QJsonObject last_with(const QByteArray& output, const QString& key)
{
    QJsonObject found;
    for (const QByteArray& line : output.split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (o.contains(key))
            found = o;
    }
    return found;
}

TEST_F(two_monitors, a_second_window_opened_during_a_run_leaves_the_marker_and_refuses_a_double_click)
{
    auto first = start(u"first"_s, uR"(open w_help_meshwork
dclick w_help_meshwork tv_1 临澜市地方税务局
wait w_help_meshwork idle 60
expect {"idle": true}
dump w_help_meshwork dw_tool
expect-part {"rows": [["城区分局", "1", "较好", "14", "通", "临澜市地方税务局", "127.0.0.2", "城区", "0\\1"], ["郊县分局", "1", "较好", "14", "通", "临澜市地方税务局", "127.0.0.3", "郊县", "0\\2"]]}
messages
expect {"messages": []}
)"_s);
    ASSERT_TRUE(wait_for([&] { return marker() == "99"; })) << said(first).constData();
    auto second = start(u"second"_s, uR"(open w_help_meshwork
cat-run WAIT.TXT
expect {"exists": true, "text": "99"}
waittexts
dclick w_help_meshwork tv_1 临澜市地方税务局
waittexts
expect {"wait": [], "opened": 0, "closed": 0}
dump w_help_meshwork dw_tool
expect-part {"rows": []}
messages
expect {"messages": []}
)"_s);
    ASSERT_TRUE(second.wait(60000));
    EXPECT_EQ(second.exit_code(), 0) << said(second).constData();
    EXPECT_EQ(marker(), "99");
    let_the_runs_answer();
    ASSERT_TRUE(first.wait(60000));
    EXPECT_EQ(first.exit_code(), 0) << said(first).constData();
    EXPECT_EQ(marker(), "0");
}

TEST_F(two_monitors, of_two_double_clicks_at_once_one_runs_and_the_other_is_refused)
{
    const QString body = uR"(open w_help_meshwork
dclick w_help_meshwork tv_1 临澜市地方税务局
waittexts
wait w_help_meshwork idle 60
dump w_help_meshwork dw_tool
messages
)"_s;
    auto one = start(u"one"_s, body);
    auto other = start(u"other"_s, body);
    // The driver's output comes when it ends; the marker says when a run has started. Both double-clicks come at
    // once, so a moment later the other one has been handled too.
    ASSERT_TRUE(wait_for([&] { return marker() == "99"; }));
    QThread::msleep(1000);
    let_the_runs_answer();
    ASSERT_TRUE(one.wait(60000));
    ASSERT_TRUE(other.wait(60000));
    const QByteArray out_one = one.out();
    const QByteArray out_other = other.out();
    const QJsonArray graded = QJsonDocument::fromJson(R"([["城区分局", "1", "较好", "14", "通", "临澜市地方税务局",
        "127.0.0.2", "城区", "0\\1"], ["郊县分局", "1", "较好", "14", "通", "临澜市地方税务局", "127.0.0.3", "郊县",
        "0\\2"]])")
                                .array();
    int runs = 0;
    for (const QByteArray* out : { &out_one, &out_other }) {
        // The run's wait window shows its progress; opening the window shows none.
        const bool ran = last_with(*out, u"wait"_s).value(u"wait"_s).toArray() == QJsonArray{ u"4:1"_s };
        runs += ran ? 1 : 0;
        EXPECT_EQ(last_with(*out, u"rows"_s).value(u"rows"_s).toArray(), ran ? graded : QJsonArray())
          << out->constData();
        EXPECT_EQ(last_with(*out, u"messages"_s).value(u"messages"_s).toArray(), QJsonArray()) << out->constData();
    }
    EXPECT_EQ(runs, 1) << out_one.constData() << out_other.constData();
    EXPECT_EQ(marker(), "0");
}

// Two probes on one machine, each window with a data folder of its own: both runs hold their folder's lock at the
// same time, and each stores its runs under its own probe.
TEST_F(two_monitors, two_probes_with_folders_of_their_own_run_at_the_same_time)
{
    std::vector<test::started_program> runs;
    const QStringList probes = { u"北区机房"_s, u"南区机房"_s };
    for (const QString& probe : probes) {
        ASSERT_TRUE(QDir(dir.path()).mkpath(probe));
        runs.push_back(start(probe,
                             uR"(setting Network Probe %1
open w_help_meshwork
dclick w_help_meshwork tv_1 临澜市地方税务局
wait w_help_meshwork idle 60
expect {"idle": true}
sql select distinct probe from help_meshwork_history
expect {"rows": [["%1"]]}
messages
expect {"messages": []}
)"_s.arg(probe),
                             dir.filePath(probe)));
    }
    for (size_t i = 0; i < runs.size(); ++i)
        ASSERT_TRUE(wait_for([&] { return marker(dir.filePath(probes.at(qsizetype(i)))) == "99"; }))
          << said(runs[i]).constData();
    for (size_t i = 0; i < runs.size(); ++i) {
        let_the_runs_answer(dir.filePath(probes.at(qsizetype(i))));
        ASSERT_TRUE(runs[i].wait(60000));
        EXPECT_EQ(runs[i].exit_code(), 0) << said(runs[i]).constData();
    }
}

} // namespace
} // namespace zr
