// `vorden monitor`: the ping run as a monitoring job, over a stand-in ping program that answers each address with
// fixed replies, so that every state of the plugin convention can be made on purpose; the history it keeps on a
// SQLite file and on the PostgreSQL test server.
#include "platform/core/transaction.h"
#include "tests/network/rollup_check.h"
#include "tests/support/process_run.h"
#include "tests/support/seeds.h"
#include "tests/support/test_databases.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>
#include <QTemporaryDir>

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

using namespace Qt::StringLiterals;

namespace zr {
namespace {

struct command_output
{
    int exit_code = -1;
    QString out;
    QString err;
};

// Answers its address with the round trips that the file "echoes" in the test's folder gives that address
// ("ADDRESS t1 t2 t3 t4", "x" for a lost echo); an address it does not list answers four 1 ms replies.
constexpr const char* stand_in = R"(#!/bin/sh
set -- "$1" $(awk -v a="$1" '$1 == a { print $2, $3, $4, $5 }' ECHOES 2>/dev/null)
[ $# -eq 5 ] || set -- "$1" 1 1 1 1
a=$1; shift
printf '\r\nPinging %s with 32 bytes of data:\r\n\r\n' "$a"
for t in "$@"; do
    if [ "$t" = x ]; then printf 'Request timed out.\r\n'; else printf 'Reply from %s: bytes=32 time=%sms TTL=64\r\n' "$a" "$t"; fi
done
printf '\r\nPing statistics for %s:\r\n' "$a"
)";

// Each test has its own folder and so its own database. The server pointer tells the two kinds
// apart: while it is null, the helpers work on the SQLite file.
class monitor_command : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings = dir.filePath(u"vorden.ini"_s);
        QFile script(dir.filePath(u"stand-in.sh"_s));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The path of the echoes file is put into the script's text, so a test can change the
        // answers between runs without touching the script.
        script.write(QByteArray(stand_in).replace("ECHOES", QFile::encodeName(dir.filePath(u"echoes"_s))));
        script.close();
        // The settings name the script itself as the ping program, so its owner needs the right to
        // execute it.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The database: a SQLite file beside the settings, or a fresh schema on the test server.
    bool make_database(bool on_server)
    {
        if (on_server) {
            server = test_db::postgresql_database();
            // Gives false without recording a failure, so that the caller can decide between
            // skipping and failing.
            if (!server)
                return false;
            const connection_params& p = server->params;
            // %5 is used twice: the schema is the search path, and with _report added it names the
            // report schema that TearDown drops. Passing all values in one arg call keeps a
            // percent sign inside a value from being taken for a place marker.
            write(u"[TThisdata]\nDialect=postgresql\nHost=%1\nPort=%2\nDatabase=%3\nUser=%4\nReport=%5_report\n"
                  "PasswordEnv=\nOptions=options=-csearch_path=%5\n"_s
                    .arg(p.host, QString::number(p.port), p.database, p.user, server->schema)
                    .toUtf8());
        }
        // The demo data brings the sites that the tests name, 城区分局 and its two children among
        // them.
        const command_output init = vorden({ u"init-db"_s, u"--demo"_s });
        EXPECT_EQ(init.exit_code, 0) << init.err.toStdString();
        // [Network] is left as the last section of the file, so a test may append a bare key such
        // as Probe= and have it read there.
        write("\n[Network]\nPingProgram=./stand-in.sh\n");
        return init.exit_code == 0;
    }

    void TearDown() override
    {
        // The schema itself goes with the test database.
        if (!server)
            return;
        transaction t;
        t.params = server->params;
        // The options carry the search path of the test's schema; the drop names its schema in
        // full and does without them.
        t.params.options.clear();
        if (t.connect() == 0) {
            (void)t.execute(u"DROP SCHEMA IF EXISTS %1_report CASCADE"_s.arg(server->schema));
            (void)t.disconnect();
        }
    }

    // The SQLite name must match the file that init-db makes beside the settings, as tests read
    // and write through both.
    connection_params params() const
    {
        if (server)
            return server->params;
        connection_params p;
        p.sql_dialect = dialect::sqlite;
        p.database = dir.filePath(u"vorden.db"_s);
        return p;
    }

    void write(const QByteArray& text, const QString& name = u"vorden.ini"_s)
    {
        QFile f(dir.filePath(name));
        // The settings grow by appending, while other files are replaced. So write("", "echoes")
        // empties the echoes, and every address answers with four 1 ms replies again.
        ASSERT_TRUE(f.open(name == u"vorden.ini" ? QIODevice::Append : QIODevice::WriteOnly));
        f.write(text);
    }

    // Runs the program to its end in the test's folder. Arguments must not be empty, as the first
    // one is the command and decides which options are added.
    command_output vorden(QStringList args, const QString& zone = {})
    {
        // init-db is called without the site pattern; the other commands get one that matches any
        // name.
        if (args.at(0) != u"init-db")
            args << u"--site-pattern"_s << u"%"_s;
        args << u"--settings"_s << settings;
        test::run_options o{ .working_dir = dir.path() };
        // Without a zone the child keeps the zone of the test's own environment.
        if (!zone.isEmpty())
            o.set_env = { { u"TZ"_s, zone } };
        const test::run_result r = test::run_program(QStringLiteral(ZR_VORDEN), args, o);
        return { r.exit_code, QString::fromUtf8(r.out), QString::fromUtf8(r.err) };
    }

    // The history's rows, oldest first; null shows as "null" (the empty quality and score are stored as null).
    std::vector<QStringList> history()
    {
        transaction t;
        t.params = params();
        std::vector<QStringList> out;
        if (t.connect() != 0)
            return out;
        const auto rows = t.select(u"SELECT id, rtt1, rtt2, rtt3, rtt4, status, quality, score, behind_parent FROM "
                                   "help_meshwork_history ORDER BY run_time, id"_s);
        if (rows)
            for (const row_values& v : *rows) {
                QStringList cells;
                for (const QVariant& c : v)
                    cells << (c.isNull() ? u"null"_s : c.toString());
                out.push_back(cells);
            }
        (void)t.disconnect();
        return out;
    }

    // The jitter of each history row, in the order history() gives them.
    QStringList jitters()
    {
        transaction t;
        t.params = params();
        QStringList out;
        if (t.connect() != 0)
            return out;
        // The same ORDER BY as in history(), so that equal positions in the two lists mean the
        // same row.
        const auto rows = t.select(u"SELECT jitter FROM help_meshwork_history ORDER BY run_time, id"_s);
        if (rows)
            for (const row_values& v : *rows)
                out << (v.at(0).isNull() ? u"null"_s : QString::number(v.at(0).toDouble()));
        (void)t.disconnect();
        return out;
    }

    // A database as a version before the rollup left it: three days of runs of the three sites, and neither the
    // rollup nor its record (on SQLite not even their tables, on the server their tables empty).
    void keep_history_without_rollup(bool on_server)
    {
        transaction t;
        t.params = params();
        ASSERT_EQ(t.connect(), 0) << t.sqlerrtext.toStdString();
        const QDateTime start = QDateTime::currentDateTime().addDays(-3);
        // A run each half hour for three days: 3 * 48 = 144 runs of three sites, 432 rows. The
        // first site's round trip goes from 1 to 9 ms and starts again, and the second is 不通 in
        // two runs of seven and 未测 in the rest, so the hours of the rollup differ from one
        // another.
        for (int i = 0; i < 3 * 48; ++i)
            ASSERT_TRUE(t.execute(u"INSERT INTO help_meshwork_history (run_time, id_name, id, rtt1, rtt2, rtt3, rtt4, "
                                  u"status) VALUES (?, '城区分局', '127.0.0.2', ?, 2, 3, 4, '通'), (?, '东城税务所', "
                                  u"'127.0.0.3', NULL, NULL, NULL, NULL, ?), (?, '西城税务所', '127.0.0.4', 5, 5, 5, "
                                  u"5, '通')"_s,
                                  { zone_free_time_text(start.addSecs(i * 1800)),
                                    1 + i % 9,
                                    zone_free_time_text(start.addSecs(i * 1800)),
                                    i % 7 < 2 ? u"不通"_s : u"未测"_s,
                                    zone_free_time_text(start.addSecs(i * 1800)) }));
        // The record table is dropped on both databases. The other three are emptied on the server
        // and dropped on SQLite.
        for (const char* table :
             { "help_meshwork_hour", "help_meshwork_day", "help_meshwork_day_rtt", "help_meshwork_rollup_state" })
            ASSERT_TRUE(
              t.execute((on_server && std::string_view(table) != "help_meshwork_rollup_state" ? u"DELETE FROM %1"_s
                                                                                              : u"DROP TABLE %1"_s)
                          .arg(QString::fromLatin1(table))));
        // Checked like the statements before it, because the commands started next must find these
        // changes over their own connections.
        ASSERT_TRUE(t.disconnect());
    }

    // The rows of the rollup's tables, and the runs its hours count.
    std::pair<long long, long long> rollup_rows()
    {
        transaction t;
        t.params = params();
        // Impossible counts, so that a failed connection is not mistaken for an empty rollup.
        if (t.connect() != 0)
            return { -1, -1 };
        long long n = 0;
        for (const char* table : { "help_meshwork_hour", "help_meshwork_day", "help_meshwork_day_rtt" }) {
            // On PostgreSQL a query on a missing table leaves the transaction refusing further
            // statements, hence the rollback after every count.
            const auto row = t.select_row(u"SELECT COUNT(*) FROM "_s + QString::fromLatin1(table));
            n += row && *row ? (*row)->at(0).toLongLong() : 0; // a table that is not there holds none
            (void)t.rollback();
        }
        // The rows for every probe together are enough: their runs add up to the rows of the
        // history.
        const auto runs = t.select_row(u"SELECT SUM(runs) FROM help_meshwork_hour WHERE every_probe = 1"_s);
        (void)t.disconnect();
        return { n, runs && *runs ? (*runs)->at(0).toLongLong() : 0 };
    }

    ::testing::AssertionResult rollup_agrees_with_history()
    {
        transaction t;
        t.params = params();
        if (t.connect() != 0)
            return ::testing::AssertionFailure() << t.sqlerrtext.toStdString();
        // The answer is kept in a variable so that the connection can be closed before it is
        // returned.
        auto agrees = test::rollup_agrees_with_history(t);
        (void)t.disconnect();
        return agrees;
    }

    // After an upgrade a store keeps its run without the rollup and says once that init-db is to be run; init-db
    // makes the rollup from the whole history, saying how far it is; a second init-db has nothing to do; the next
    // store goes into the rollup.
    void the_upgrade_is_init_dbs_job(bool on_server)
    {
        keep_history_without_rollup(on_server);
        // Counts how often a text occurs, so a check for 1 also fails when the message is repeated
        // for each site.
        const auto said = [](const QString& err, const QString& what) { return err.count(what); };
        const command_output before = vorden({ u"monitor"_s, u"城区分局"_s });
        EXPECT_EQ(before.exit_code, 0) << before.err.toStdString();
        EXPECT_EQ(said(before.err, u"vorden init-db"_s), 1) << before.err.toStdString();
        // 432 old rows and the 3 of this run: the store must not lose its run because the rollup
        // is missing.
        EXPECT_EQ(history().size(), 3u * 3 * 48 + 3);
        EXPECT_EQ(rollup_rows().first, 0) << "the store made the rollup";

        const command_output made = vorden({ u"init-db"_s });
        EXPECT_EQ(made.exit_code, 0) << made.err.toStdString();
        EXPECT_EQ(said(made.err, u"正在从历史记录建立可用率汇总"_s), 1) << made.err.toStdString();
        EXPECT_TRUE(made.err.contains(u"vorden: 可用率汇总：已处理历史记录的 100%\n"_s)) << made.err.toStdString();
        // The rollup counts the same 435 runs, including the three that were stored while it was
        // missing.
        EXPECT_EQ(rollup_rows().second, 3 * 3 * 48 + 3);
        EXPECT_TRUE(rollup_agrees_with_history());

        // Taken before the second init-db, to show that it neither adds rows nor counts runs
        // twice.
        const std::pair<long long, long long> rows = rollup_rows();
        const command_output again = vorden({ u"init-db"_s });
        EXPECT_EQ(again.exit_code, 0) << again.err.toStdString();
        EXPECT_EQ(said(again.err, u"可用率汇总"_s), 0) << again.err.toStdString();
        EXPECT_EQ(rollup_rows(), rows);

        const command_output after = vorden({ u"monitor"_s, u"城区分局"_s });
        EXPECT_EQ(after.exit_code, 0) << after.err.toStdString();
        EXPECT_EQ(said(after.err, u"init-db"_s), 0) << after.err.toStdString();
        // One more run over three sites brings the count from 435 to 438, this time added by the
        // store itself.
        EXPECT_EQ(rollup_rows().second, rows.second + 3);
        EXPECT_TRUE(rollup_agrees_with_history());
    }

    QTemporaryDir dir;
    QString settings;
    std::unique_ptr<test_db::test_database> server;
};

// 城区分局 (127.0.0.2) is not the top of the network, so its run holds it and its two children, 东城税务所
// (127.0.0.3) and 西城税务所 (127.0.0.4).
TEST_F(monitor_command, the_exit_status_and_line_follow_the_worst_site)
{
    ASSERT_TRUE(make_database(false));
    struct exit_case
    {
        QByteArray echoes;
        int exit_code;
        QString line;
    };
    // rta, pl and rtmax show the worst site, rtmin the best. A 10 ms site warns although the limit
    // is 100 ms, so that state comes from its grade. One lost echo of four is 25%. A dead site has
    // no round trip to give, so rta stays at the 1 ms of the others while pl is 100%. When parent
    // and child are both down, the line names the parent and counts the child as behind it.
    const exit_case cases[] = {
        { "",
          0,
          u"PING OK - 3 of 3 通 | rta=1.000ms;100.000;500.000;0 pl=0%;20;60;0;100 rtmax=1.000ms rtmin=1.000ms jitter=0.000ms"_s },
        { "127.0.0.3 5 5 5 5\n",
          0,
          u"PING OK - 3 of 3 通 | rta=5.000ms;100.000;500.000;0 pl=0%;20;60;0;100 rtmax=5.000ms rtmin=1.000ms jitter=0.000ms"_s },
        { "127.0.0.4 10 10 10 10\n",
          1,
          u"PING WARNING - 1 of 3 [通] or 差/极差 | rta=10.000ms;100.000;500.000;0 pl=0%;20;60;0;100 rtmax=10.000ms rtmin=1.000ms jitter=0.000ms"_s },
        { "127.0.0.4 1 x 1 1\n",
          1,
          u"PING WARNING - 1 of 3 [通] or 差/极差 | rta=1.000ms;100.000;500.000;0 pl=25%;20;60;0;100 rtmax=1.000ms rtmin=1.000ms jitter=0.000ms"_s },
        { "127.0.0.3 x x x x\n",
          2,
          u"PING CRITICAL - 东城税务所 不通 | rta=1.000ms;100.000;500.000;0 pl=100%;20;60;0;100 rtmax=1.000ms rtmin=1.000ms jitter=0.000ms"_s },
        { "127.0.0.2 x x x x\n127.0.0.3 x x x x\n",
          2,
          u"PING CRITICAL - 城区分局 不通, 1 site behind it | rta=1.000ms;100.000;500.000;0 pl=100%;20;60;0;100 rtmax=1.000ms rtmin=1.000ms jitter=0.000ms"_s },
    };
    for (const exit_case& c : cases) {
        // Replaces the echoes of the case before, so the cases do not add up.
        write(c.echoes, u"echoes"_s);
        const command_output r = vorden({ u"monitor"_s, u"城区分局"_s });
        EXPECT_EQ(r.exit_code, c.exit_code) << c.echoes.constData() << r.err.toStdString();
        EXPECT_EQ(r.out.toStdString(), (c.line + u'\n').toStdString()) << c.echoes.constData();
    }
    // Good, warning and critical runs are stored alike: 6 cases with 3 rows each.
    EXPECT_EQ(history().size(), 3 * std::size(cases));
}

TEST_F(monitor_command, a_run_that_cannot_be_made_is_unknown)
{
    ASSERT_TRUE(make_database(false));
    // The reason has to be on both streams: monitoring systems show the status line, while a
    // person at a terminal or a log reads standard error.
    const command_output nosite = vorden({ u"monitor"_s, u"没有的站点"_s });
    EXPECT_EQ(nosite.exit_code, 3);
    EXPECT_TRUE(nosite.out.startsWith(u"PING UNKNOWN - 没有网点 没有的站点"_s)) << nosite.out.toStdString();
    EXPECT_TRUE(nosite.err.contains(u"没有网点 没有的站点"_s)) << nosite.err.toStdString();
    // A setting with which no run can be made is refused by name instead of being replaced with a
    // default.
    write("\n[Network]\nPingCount=2\n");
    const command_output refused = vorden({ u"monitor"_s, u"城区分局"_s });
    EXPECT_EQ(refused.exit_code, 3);
    EXPECT_TRUE(refused.out.startsWith(u"PING UNKNOWN"_s)) << refused.out.toStdString();
    EXPECT_TRUE(refused.err.contains(u"PingCount=2"_s)) << refused.err.toStdString();
    // Neither refusal may leave rows, or the history would hold runs that did not take place.
    EXPECT_TRUE(history().empty());
    // The refused PingCount is still in the settings, yet the message is about the option.
    const command_output bad = vorden({ u"monitor"_s, u"城区分局"_s, u"--count"_s, u"zero"_s });
    EXPECT_EQ(bad.exit_code, 3);
    EXPECT_TRUE(bad.err.contains(u"--count"_s)) << bad.err.toStdString();
}

TEST_F(monitor_command, every_and_count_repeat_the_run_and_json_gives_each_echo)
{
    ASSERT_TRUE(make_database(false));
    // One site of each kind: a dead parent, a dead child behind it, and a child that lost its
    // third echo.
    write("127.0.0.2 x x x x\n127.0.0.3 x x x x\n127.0.0.4 1 2 x 4\n", u"echoes"_s);
    // Falls under the [Network] section that make_database left open.
    write("Probe=北区机房\n");
    const command_output r =
      vorden({ u"monitor"_s, u"城区分局"_s, u"--every"_s, u"1"_s, u"--count"_s, u"2"_s, u"--json"_s });
    EXPECT_EQ(r.exit_code, 2) << r.err.toStdString();
    // With --json each run prints one object on a line of its own; the second line is the second
    // run.
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(lines.at(1).toUtf8()).object();
    EXPECT_EQ(o.value(u"state"_s).toInt(), 2);
    EXPECT_EQ(o.value(u"probe"_s).toString(), u"北区机房"_s);
    const QJsonArray rows = o.value(u"rows"_s).toArray();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(1).toObject().value(u"behind_parent"_s).toBool(), true);
    EXPECT_EQ(rows.at(0).toObject().value(u"behind_parent"_s).toBool(), false);
    // A lost echo is a null in its own place, so the position of a reply still tells which echo it
    // was.
    EXPECT_EQ(rows.at(2).toObject().value(u"round_trips"_s).toArray(), (QJsonArray{ 1, 2, QJsonValue(), 4 }));
    EXPECT_EQ(rows.at(2).toObject().value(u"status"_s).toString(), u"[通]"_s);
    const std::vector<QStringList> h = history();
    // Two runs of three sites; positions 0 to 2 are the first run, in address order.
    ASSERT_EQ(h.size(), 6u);
    EXPECT_EQ(
      h[2],
      (QStringList{ u"127.0.0.4"_s, u"1"_s, u"2"_s, u"null"_s, u"4"_s, u"[通]"_s, u"极差"_s, u"null"_s, u"0"_s }));
    EXPECT_EQ(h[1],
              (QStringList{
                u"127.0.0.3"_s, u"null"_s, u"null"_s, u"null"_s, u"null"_s, u"不通"_s, u"null"_s, u"null"_s, u"1"_s }));
    EXPECT_EQ(jitters(), (QStringList{ u"null"_s, u"null"_s, u"1.5"_s, u"null"_s, u"null"_s, u"1.5"_s }));
}

// The limits come from [Network] and, over them, from --warning and --critical in check_ping's form.
TEST_F(monitor_command, the_limits_raise_the_state_and_bad_ones_are_refused)
{
    ASSERT_TRUE(make_database(false));
    // Three milliseconds is slow enough for the limits below and fast enough that the grade alone
    // raises no warning, as the third case shows.
    write("127.0.0.3 3 3 3 3\n", u"echoes"_s);
    write("\n[Network]\nRtaWarning=2\nRtaCritical=50\n");
    struct limit_case
    {
        QStringList options;
        int exit_code;
        QString said; // on standard error
    };
    // Without options the 3 ms site is over RtaWarning=2. A critical limit of 3 is met by exactly
    // 3 ms, so reaching a limit counts. Limits of 10 and 20 replace those in the settings. A
    // critical limit of 1 given alone is compared with the warning limit of 2 from the settings
    // and refused.
    const limit_case cases[] = {
        { {}, 1, {} },
        { { u"--critical"_s, u"3,50%"_s }, 2, {} },
        { { u"--warning"_s, u"10,20%"_s, u"--critical"_s, u"20,50%"_s }, 0, {} },
        { { u"--warning"_s, u"10"_s }, 3, u"--warning: '10' 不是 RTA,LOSS% 形式的界限"_s },
        { { u"--critical"_s, u"1,20%"_s }, 3, u"警告界限 2,20% 高于严重界限 1,20%"_s },
        { { u"--warning"_s }, 3, u"后面各跟一个值"_s },
    };
    for (const limit_case& c : cases) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        const command_output r = vorden(QStringList{ u"monitor"_s, u"城区分局"_s } + c.options);
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out.toStdString() << r.err.toStdString();
        // An empty text is contained in any other, so the cases that expect no message pass here.
        EXPECT_TRUE(r.err.contains(c.said)) << r.err.toStdString();
    }
}

TEST_F(monitor_command, the_textfile_holds_the_last_run_and_a_failure_to_write_it_is_unknown)
{
    ASSERT_TRUE(make_database(false));
    write("127.0.0.2 x x x x\n127.0.0.3 x x x x\n", u"echoes"_s);
    write("\n[Network]\nProbe=机房一\n");
    const QString path = dir.filePath(u"vorden.prom"_s);
    const command_output r = vorden({ u"monitor"_s, u"城区分局"_s, u"--textfile"_s, path, u"--json"_s });
    EXPECT_EQ(r.exit_code, 2) << r.err.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The parent's label is what lets a reader of the metrics group sites, and the probe's label
    // keeps two machines' series apart.
    EXPECT_TRUE(
      text.contains(u"vorden_site_behind_parent{site=\"东城税务所\",address=\"127.0.0.3\",parent=\"城区分局\","
                    "probe=\"机房一\"} 1\n"_s))
      << text.toStdString();
    EXPECT_TRUE(text.contains(u"vorden_site_up{site=\"西城税务所\",address=\"127.0.0.4\",parent=\"城区分局\","
                              "probe=\"机房一\"} 1\n"_s))
      << text.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(r.out.toUtf8()).object().value(u"rows"_s).toArray();
    ASSERT_EQ(rows.size(), 3);
    // The topmost dead site is its own cause and that of the site behind it; a site that answers
    // has a null there.
    EXPECT_EQ(rows.at(0).toObject().value(u"cause"_s).toString(), u"城区分局"_s);
    EXPECT_EQ(rows.at(1).toObject().value(u"cause"_s).toString(), u"城区分局"_s);
    EXPECT_TRUE(rows.at(2).toObject().value(u"cause"_s).isNull());
    // The default of true makes a missing key fail the test, where a plain toBool() would let it
    // pass.
    EXPECT_EQ(rows.at(2).toObject().value(u"in_maintenance"_s).toBool(true), false);

    // A textfile that cannot be written: a good run becomes UNKNOWN, a bad one keeps its state; both say why.
    const QString nowhere = dir.filePath(u"vorden.ini/vorden.prom"_s);
    // The settings file stands where the path needs a folder, so the write fails for every user,
    // root included.
    const command_output critical = vorden({ u"monitor"_s, u"城区分局"_s, u"--textfile"_s, nowhere });
    EXPECT_EQ(critical.exit_code, 2);
    EXPECT_TRUE(critical.out.startsWith(u"PING CRITICAL - 城区分局 不通, 1 site behind it; --textfile "_s + nowhere +
                                        u" 没能写成：路径中有一段不是文件夹"_s))
      << critical.out.toStdString();
    // With the echoes emptied all sites answer, so the textfile is the one thing left that can
    // raise the state.
    write("", u"echoes"_s);
    const command_output unknown = vorden({ u"monitor"_s, u"城区分局"_s, u"--textfile"_s, nowhere });
    EXPECT_EQ(unknown.exit_code, 3);
    EXPECT_TRUE(unknown.out.startsWith(u"PING UNKNOWN - 3 of 3 通; --textfile "_s + nowhere))
      << unknown.out.toStdString();
    // The figures still follow the reason, so a graph has no gap because of the textfile.
    EXPECT_TRUE(unknown.out.contains(u" | rta="_s)) << unknown.out.toStdString();
    EXPECT_TRUE(unknown.err.contains(nowhere)) << unknown.err.toStdString();
}

TEST_F(monitor_command, ping_keeps_its_runs_too)
{
    ASSERT_TRUE(make_database(false));
    const command_output r = vorden({ u"ping"_s, u"城区分局"_s, u"--json"_s });
    EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
    EXPECT_EQ(history().size(), 3u);
    // Without a Probe setting the runs are this machine's.
    transaction t;
    t.params = params();
    ASSERT_EQ(t.connect(), 0) << t.sqlerrtext.toStdString();
    // DISTINCT over the three rows of the run must leave one name, so the sites were all stored
    // with the same probe.
    const auto probes = t.select(u"SELECT DISTINCT probe FROM help_meshwork_history"_s);
    ASSERT_TRUE(probes) << probes.error().toStdString();
    ASSERT_EQ(probes->size(), 1u);
    EXPECT_EQ(probes->front().at(0).toString(), QSysInfo::machineHostName());
}

// A HistoryDays that cannot be used keeps every run and says so on standard error, in monitor and ping alike; an
// empty one, like a missing one, keeps the default ninety days.
TEST_F(monitor_command, an_unusable_history_days_deletes_no_run_and_says_so)
{
    ASSERT_TRUE(make_database(false));
    {
        transaction t;
        t.params = params();
        ASSERT_EQ(t.connect(), 0) << t.sqlerrtext.toStdString();
        // A hundred days old, beyond the default of ninety, so the row goes as soon as a run
        // prunes with the default.
        ASSERT_TRUE(test::seed_old_run(
          t, QDateTime::currentDateTime().addDays(-100).toString(u"yyyy-MM-dd HH:mm:ss"_s), u"10.0.0.1"_s));
        ASSERT_TRUE(t.disconnect());
    }
    // The address belongs to no site of the runs, so what is counted is the seeded row alone.
    const auto old_runs = [this] {
        size_t n = 0;
        for (const QStringList& row : history())
            n += row.at(0) == u"10.0.0.1" ? 1 : 0;
        return n;
    };
    struct setting_case
    {
        QByteArray value;
        const char* command;
        bool kept;
    };
    // The order matters: the empty value, which prunes with the default, must come last, because
    // the one old row is gone after it. The three before it are too large, negative and not a
    // number.
    const setting_case cases[] = { { "1000000000000", "monitor", true },
                                   { "-1", "monitor", true },
                                   { "abc", "ping", true },
                                   { "", "monitor", false } };
    for (const setting_case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        // Added below the earlier values, so each case relies on the last HistoryDays being used.
        write("\n[Network]\nHistoryDays=" + c.value + "\n");
        const command_output r = vorden({ QString::fromLatin1(c.command), u"城区分局"_s });
        EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
        const QString said = u"[Network] HistoryDays=%1 不是 1 到 36500 之间的整天数：没有清理旧的记录"_s.arg(
          QString::fromLatin1(c.value));
        // Checked both ways: the warning has to be absent when the default applies.
        EXPECT_EQ(r.err.contains(said), c.kept) << r.err.toStdString();
        EXPECT_EQ(old_runs(), c.kept ? 1u : 0u);
    }
}

// A site in maintenance is reported and stored as such and raises no state; the period that ends on recovery ends
// with the first run that finds the site back after one found it down.
TEST_F(monitor_command, a_site_in_maintenance_is_stored_marked_and_leaves_the_state_ok)
{
    ASSERT_TRUE(make_database(false));
    // Set without --subtree, so the period covers this one site.
    const command_output set = vorden({ u"maintenance"_s,
                                        u"东城税务所"_s,
                                        u"--for"_s,
                                        u"2h"_s,
                                        u"--reason"_s,
                                        u"换线路"_s,
                                        u"--auto-end"_s,
                                        u"--user-code"_s,
                                        u"A002"_s });
    ASSERT_EQ(set.exit_code, 0) << set.err.toStdString();
    EXPECT_TRUE(set.out.startsWith(u"已设置站点 东城税务所 [127.0.0.3] 的维护时段"_s)) << set.out.toStdString();
    // The site in maintenance goes down; without the period this run would be CRITICAL with exit
    // status 2.
    write("127.0.0.3 x x x x\n", u"echoes"_s);
    const command_output down = vorden({ u"monitor"_s, u"城区分局"_s, u"--json"_s });
    EXPECT_EQ(down.exit_code, 0) << down.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(down.out.toUtf8()).object();
    // Two of three answer and the third is counted apart. Its four lost echoes do not reach pl,
    // which stays at 0%.
    EXPECT_EQ(
      o.value(u"line"_s).toString().toStdString(),
      u"PING OK - 2 of 3 通; 1 in maintenance | rta=1.000ms;100.000;500.000;0 pl=0%;20;60;0;100 rtmax=1.000ms rtmin=1.000ms jitter=0.000ms"_s
        .toStdString());
    const QJsonArray rows = o.value(u"rows"_s).toArray();
    ASSERT_EQ(rows.size(), 3);
    // The rows are in address order, so index 1 is 127.0.0.3.
    EXPECT_TRUE(rows.at(1).toObject().value(u"in_maintenance"_s).toBool());
    EXPECT_FALSE(rows.at(0).toObject().value(u"in_maintenance"_s).toBool());
    const command_output listed = vorden({ u"maintenance"_s, u"--list"_s, u"--json"_s });
    ASSERT_EQ(listed.exit_code, 0) << listed.err.toStdString();
    const QJsonArray periods = QJsonDocument::fromJson(listed.out.toUtf8()).array();
    ASSERT_EQ(periods.size(), 1) << listed.out.toStdString();
    const QJsonObject p = periods.at(0).toObject();
    EXPECT_EQ(p.value(u"id"_s).toString(), u"127.0.0.3"_s);
    EXPECT_EQ(p.value(u"reason"_s).toString(), u"换线路"_s);
    EXPECT_EQ(p.value(u"set_by"_s).toString(), u"A002"_s);
    EXPECT_TRUE(p.value(u"auto_end"_s).toBool());
    EXPECT_FALSE(p.value(u"subtree"_s).toBool());

    // The site answers again after a run that found it down, which is what ends an --auto-end
    // period.
    write("", u"echoes"_s);
    // The run that finds the recovery is still under the period, so it reports 2 of 3 and one in
    // maintenance. The list after it is empty, and the next run counts all three sites.
    EXPECT_EQ(
      vorden({ u"monitor"_s, u"城区分局"_s }).out.toStdString(),
      u"PING OK - 2 of 3 通; 1 in maintenance | rta=1.000ms;100.000;500.000;0 pl=0%;20;60;0;100 rtmax=1.000ms rtmin=1.000ms jitter=0.000ms\n"_s
        .toStdString());
    EXPECT_EQ(vorden({ u"maintenance"_s, u"--list"_s }).out, u"没有当前或将来的维护时段\n"_s);
    EXPECT_EQ(
      vorden({ u"monitor"_s, u"城区分局"_s }).out.toStdString(),
      u"PING OK - 3 of 3 通 | rta=1.000ms;100.000;500.000;0 pl=0%;20;60;0;100 rtmax=1.000ms rtmin=1.000ms jitter=0.000ms\n"_s
        .toStdString());
    transaction t;
    t.params = params();
    ASSERT_EQ(t.connect(), 0) << t.sqlerrtext.toStdString();
    // Runs made close together may have the same time; the second sort key then puts the marked
    // ones first and leaves the unmarked run last.
    const auto marked = t.select(u"SELECT in_maintenance FROM help_meshwork_history WHERE id = '127.0.0.3' ORDER BY "
                                 "run_time, in_maintenance DESC"_s);
    ASSERT_TRUE(marked && marked->size() == 3u);
    // The first two runs, down and recovered, were marked; the third, after the period's end, was
    // not.
    EXPECT_EQ(marked->at(0).at(0).toInt() + marked->at(1).at(0).toInt(), 2);
    EXPECT_EQ(marked->at(2).at(0).toInt(), 0);
    (void)t.disconnect();
}

TEST_F(monitor_command, maintenance_refuses_what_it_cannot_do_with_a_clear_error)
{
    ASSERT_TRUE(make_database(false));
    struct refusal
    {
        QStringList args;
        int exit_code;
        QString said;
    };
    // A command line that makes no sense exits 2; a site that does not exist, or that has no
    // period to end, exits 3. The texts are matched from the start of standard error, so nothing
    // may be printed before them.
    const refusal cases[] = {
        { { u"没有的站点"_s, u"--for"_s, u"2h"_s }, 3, u"vorden: 没有站点 没有的站点"_s },
        { { u"城区分局"_s, u"--for"_s, u"2x"_s }, 2, u"vorden: 无法识别的时长 '2x'"_s },
        { { u"城区分局"_s, u"--for"_s, u"0m"_s }, 2, u"vorden: 无法识别的时长 '0m'"_s },
        { { u"城区分局"_s }, 2, u"vorden: 缺少 --for 时长"_s },
        { { u"城区分局"_s, u"--for"_s, u"1h"_s, u"--reason"_s, QString(128, u'维') }, 2, u"vorden: 维护原因过长"_s },
        { { u"--end"_s, u"城区分局"_s }, 3, u"vorden: 站点 城区分局 [127.0.0.2] 没有当前或将来的维护时段"_s },
        { { u"--list"_s, u"城区分局"_s }, 2, u"vorden: --list 不带站点"_s },
        { { u"--end"_s, u"城区分局"_s, u"--for"_s, u"2h"_s }, 2, u"vorden: --for、--subtree"_s },
    };
    for (const refusal& c : cases) {
        const command_output r = vorden(QStringList{ u"maintenance"_s } + c.args);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.args.join(u' ').toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(c.said)) << c.args.join(u' ').toStdString() << ": " << r.err.toStdString();
    }
    // No refused command may have left a period behind.
    EXPECT_EQ(vorden({ u"maintenance"_s, u"--list"_s }).out, u"没有当前或将来的维护时段\n"_s);
    const command_output help = vorden({ u"--help"_s });
    EXPECT_TRUE(help.out.contains(u"maintenance SITE --for DURATION"_s)) << help.out.toStdString();
}

// The test server keeps UTC; a client eight hours ahead sets the period, one on UTC reads it, and the period starts
// at the server's now and covers the runs of either.
TEST_F(monitor_command, postgresql_maintenance_periods_agree_across_time_zones)
{
    // Without a server the test is skipped, unless ZR_REQUIRE_PG is set: then a missing server is
    // a failure, so that a build meant to cover PostgreSQL cannot pass without doing so.
    if (!make_database(true)) {
        if (qEnvironmentVariableIsSet("ZR_REQUIRE_PG"))
            FAIL() << "the PostgreSQL test server is required";
        GTEST_SKIP() << "no PostgreSQL test server";
    }
    // The site follows directly after --subtree, which also shows that the flag does not take it
    // as a value.
    const command_output set =
      vorden({ u"maintenance"_s, u"--subtree"_s, u"城区分局"_s, u"--for"_s, u"90m"_s }, u"Asia/Shanghai"_s);
    ASSERT_EQ(set.exit_code, 0) << set.err.toStdString();
    const command_output listed = vorden({ u"maintenance"_s, u"--list"_s, u"--json"_s }, u"UTC"_s);
    ASSERT_EQ(listed.exit_code, 0) << listed.err.toStdString();
    const QJsonObject p = QJsonDocument::fromJson(listed.out.toUtf8()).array().at(0).toObject();
    // The times are printed without a zone; both are read the same way, so their difference is the
    // 90 * 60 = 5400 seconds asked for.
    const QDateTime starts = QDateTime::fromString(p.value(u"starts_at"_s).toString(), u"yyyy-MM-dd HH:mm:ss"_s);
    const QDateTime ends = QDateTime::fromString(p.value(u"ends_at"_s).toString(), u"yyyy-MM-dd HH:mm:ss"_s);
    EXPECT_EQ(starts.secsTo(ends), 5400) << listed.out.toStdString();
    EXPECT_TRUE(p.value(u"subtree"_s).toBool());
    transaction t;
    t.params = params();
    ASSERT_EQ(t.connect(), 0) << t.sqlerrtext.toStdString();
    // Compared inside the server, where no client zone plays a part. A start taken from the
    // client's wall clock would be eight hours, 28800 seconds, away.
    const auto drift = t.select_row(u"SELECT abs(extract(epoch FROM localtimestamp(0) - starts_at)) FROM "
                                    "help_meshwork_maintenance"_s);
    ASSERT_TRUE(drift && *drift);
    EXPECT_LE((*drift)->at(0).toDouble(), 60.0);
    (void)t.disconnect();
    write("127.0.0.2 x x x x\n127.0.0.3 x x x x\n", u"echoes"_s);
    // One zone ahead of UTC and one behind it, so a period compared with the client's local time
    // would miss at least one of these runs.
    for (const QString& zone : { u"Asia/Shanghai"_s, u"America/Los_Angeles"_s }) {
        const command_output r = vorden({ u"monitor"_s, u"城区分局"_s }, zone);
        EXPECT_EQ(r.exit_code, 0) << zone.toStdString() << r.err.toStdString();
        EXPECT_EQ(
          r.out.toStdString(),
          u"PING OK - 0 of 3 通; 3 in maintenance | rta=U;100.000;500.000;0 pl=U;20;60;0;100 rtmax=U rtmin=U jitter=U\n"_s
            .toStdString())
          << zone.toStdString();
    }
}

TEST_F(monitor_command, postgresql_history_rows_of_a_run)
{
    if (!make_database(true)) {
        if (qEnvironmentVariableIsSet("ZR_REQUIRE_PG"))
            FAIL() << "the PostgreSQL test server is required";
        GTEST_SKIP() << "no PostgreSQL test server";
    }
    // The same shape of run as on SQLite, to show that nulls, marks and grades come back alike
    // from the server.
    write("127.0.0.2 x x x x\n127.0.0.3 x x x x\n127.0.0.4 3 x 3 3\n", u"echoes"_s);
    const command_output r = vorden({ u"monitor"_s, u"城区分局"_s });
    EXPECT_EQ(r.exit_code, 2) << r.err.toStdString();
    EXPECT_EQ(
      r.out,
      u"PING CRITICAL - 城区分局 不通, 1 site behind it | rta=3.000ms;100.000;500.000;0 pl=100%;20;60;0;100 rtmax=3.000ms rtmin=3.000ms jitter=0.000ms\n"_s);
    const std::vector<QStringList> h = history();
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0],
              (QStringList{
                u"127.0.0.2"_s, u"null"_s, u"null"_s, u"null"_s, u"null"_s, u"不通"_s, u"null"_s, u"null"_s, u"0"_s }));
    // The last column is behind_parent: 1 for the child here and 0 for its parent above.
    EXPECT_EQ(h[1].last(), u"1"_s);
    EXPECT_EQ(
      h[2],
      (QStringList{ u"127.0.0.4"_s, u"3"_s, u"null"_s, u"3"_s, u"3"_s, u"[通]"_s, u"极差"_s, u"null"_s, u"0"_s }));
    // Three equal replies give a jitter of 0, which must stay distinct from the null of a site
    // without replies.
    EXPECT_EQ(jitters(), (QStringList{ u"null"_s, u"null"_s, u"0"_s }));
}

// Two probes storing their runs into one schema at once, each run adding to the same hours of the rollup: neither
// waits for the other in a circle, and the figures read from the rollup are those read from the runs.
TEST_F(monitor_command, postgresql_two_probes_storing_at_once_keep_the_rollup_true_to_their_runs)
{
    if (!make_database(true)) {
        if (qEnvironmentVariableIsSet("ZR_REQUIRE_PG"))
            FAIL() << "the PostgreSQL test server is required";
        GTEST_SKIP() << "no PostgreSQL test server";
    }
    write("127.0.0.3 x x x x\n127.0.0.4 1 2 x 4\n", u"echoes"_s);
    const QString second = dir.filePath(u"second.ini"_s);
    // Copied before any Probe is written, so that each of the two files names one probe only.
    ASSERT_TRUE(QFile::copy(settings, second));
    write("Probe=北区机房\n");
    {
        // The inner block closes the file, and so writes it out, before a program reads it.
        QFile f(second);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("Probe=南区机房\n");
    }
    std::vector<test::started_program> runs;
    // Both programs are started before either is waited for, so that their stores really overlap.
    for (const QString& file : { settings, second })
        runs.push_back(test::start_program(QStringLiteral(ZR_VORDEN),
                                           { u"monitor"_s,
                                             u"城区分局"_s,
                                             u"--every"_s,
                                             u"1"_s,
                                             u"--count"_s,
                                             u"6"_s,
                                             u"--site-pattern"_s,
                                             u"%"_s,
                                             u"--settings"_s,
                                             file },
                                           { .working_dir = dir.path() }));
    for (test::started_program& r : runs) {
        // A program that hangs on the other's locks is caught by this limit instead of stopping
        // the whole test run.
        ASSERT_TRUE(r.wait(120000)) << r.err().toStdString();
        EXPECT_EQ(r.exit_code(), 2) << r.err().toStdString(); // 东城税务所 does not answer
    }
    // 2 probes with 6 runs of 3 sites each: no store was lost to the other.
    ASSERT_EQ(history().size(), 36u);

    // Asks the program for the availability of the whole subtree over a span wide enough to take
    // in every stored run, for one probe or for both together.
    const auto figures = [&](const std::optional<QString>& probe) {
        QStringList args{ u"availability"_s, u"城区分局"_s, u"--subtree"_s,  u"--from"_s,
                          u"2000-01-01"_s,   u"--to"_s,     u"2100-01-01"_s, u"--json"_s };
        if (probe)
            args << u"--probe"_s << *probe;
        const command_output r = vorden(args);
        EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
        return QJsonDocument::fromJson(r.out.toUtf8()).object();
    };
    const std::optional<QString> probes[] = { std::nullopt, u"南区机房"_s };
    // These figures must be read before the rollup's record is deleted below; afterwards they
    // could no longer come from the rollup.
    std::vector<QJsonObject> rolled;
    for (const auto& probe : probes)
        rolled.push_back(figures(probe));
    // All 36 rows count when no probe is named, and half of them for one probe.
    EXPECT_EQ(rolled[0].value(u"total"_s).toObject().value(u"runs"_s).toInt(), 36);
    EXPECT_EQ(rolled[1].value(u"total"_s).toObject().value(u"runs"_s).toInt(), 18);
    transaction t;
    t.params = params();
    ASSERT_EQ(t.connect(), 0) << t.sqlerrtext.toStdString();
    ASSERT_TRUE(t.execute(u"DELETE FROM help_meshwork_rollup_state"_s)); // read from the runs alone
    ASSERT_TRUE(t.disconnect());
    // The same questions again, now answered from the runs; whole JSON objects are compared, so a
    // difference in any figure of any site shows.
    for (size_t i = 0; i < std::size(probes); ++i)
        EXPECT_EQ(rolled[i], figures(probes[i])) << QJsonDocument(rolled[i]).toJson().toStdString();
}

// The monitor's own failures (its command line, the values of its options) are UNKNOWN, never a state of the
// network: a wrong command line exits 3, not the 2 of CRITICAL, and stores no run.
TEST_F(monitor_command, its_own_failures_are_unknown_never_critical)
{
    ASSERT_TRUE(make_database(false));
    struct own_failure
    {
        QStringList args;
        QString said;
    };
    // A --textfile without a value and one with an empty value are separate cases with separate
    // messages, as a script with an unset variable gives the second.
    const own_failure cases[] = {
        { {}, u"monitor 缺少参数"_s },
        { { u"城区分局"_s, u"总局"_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s }, u"多余的参数"_s },
        { { u"城区分局"_s, u"--bogus"_s }, u"不认识的选项"_s },
        { { u"城区分局"_s, u"--subtree"_s }, u"--subtree 只用于"_s },
        { { u"城区分局"_s, u"--textfile"_s }, u"后面各跟一个值"_s },
        { { u"城区分局"_s, u"--textfile"_s, QString() }, u"--textfile 后面应是文本文件的路径，而不是空的"_s },
        { { u"城区分局"_s, u"--every"_s, u"0"_s }, u"--every 后面应是不小于 1 的整数"_s },
    };
    for (const own_failure& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const command_output r = vorden(QStringList{ u"monitor"_s } + c.args);
        EXPECT_EQ(r.exit_code, 3) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.said)) << r.err.toStdString();
    }
    // Seven wrong command lines and not one row: the arguments are refused before anything is
    // stored.
    EXPECT_TRUE(history().empty());
}

// A file that cannot be opened gives a text instead of empty bytes, so a lost file is not taken
// for an empty one.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// What a name in a folder is, looked at without following a link: its type, a link's target, a file's bytes.
QString entry_state(const QString& path)
{
    struct stat st
    {
    };
    // lstat looks at the name itself, while stat would follow a link and describe its target.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return u"(absent)"_s;
    // The type bits alone, in octal; permissions are left out of the comparison.
    QString state = QString::number(st.st_mode & S_IFMT, 8);
    if (S_ISLNK(st.st_mode))
        state += u" -> "_s + QFile::symLinkTarget(path);
    // Only regular files are opened, since opening a pipe for reading would wait for a writer. Hex
    // keeps bytes that are not text comparable.
    if (S_ISREG(st.st_mode))
        state += u' ' + QString::fromUtf8(contents(path).toHex());
    if (S_ISCHR(st.st_mode))
        state += u" device "_s + QString::number(st.st_rdev);
    return state;
}

// Every name in a folder and what it is.
QStringList folder_entries(const QString& folder)
{
    QStringList out;
    // Hidden and System are needed to see files with a leading dot, links to nothing, pipes,
    // sockets and devices, which the listing leaves out otherwise.
    for (const QString& name :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        out << name + u": "_s + entry_state(QDir(folder).filePath(name));
    return out;
}

// A textfile name that stands for a link (to a file elsewhere, or to nothing), a pipe, a device, a socket or a
// folder is refused: nothing is written through it or in its place, the run does not wait on a pipe, and a good run
// is UNKNOWN with the reason in the line and on standard error.
TEST_F(monitor_command, a_textfile_name_that_is_not_a_regular_file_is_refused_and_nothing_is_written)
{
    ASSERT_TRUE(make_database(false));
    QTemporaryDir elsewhere; // the collector's folder a link points into
    const QString target = QDir(elsewhere.path()).filePath(u"node.prom"_s);
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("node_load1 0.5\n");
    }
    struct target_case
    {
        // The maker of the name returns 0 on success and sets errno on failure, like the system
        // calls it wraps.
        const char* what;
        QString kind;
        std::function<int(const QByteArray&)> make;
    };
    const target_case cases[] = {
        { "a link to a file in another folder",
          u"符号链接"_s,
          [&](const QByteArray& p) { return ::symlink(QFile::encodeName(target).constData(), p.constData()); } },
        { "a link to nothing in another folder",
          u"符号链接"_s,
          [&](const QByteArray& p) {
              return ::symlink(QFile::encodeName(elsewhere.filePath(u"absent.prom"_s)).constData(), p.constData());
          } },
        { "a named pipe", u"命名管道"_s, [](const QByteArray& p) { return ::mkfifo(p.constData(), 0644); } },
        { "a folder", u"文件夹"_s, [](const QByteArray& p) { return ::mkdir(p.constData(), 0755); } },
        { "a socket", u"套接字"_s, [](const QByteArray& p) { return ::mknod(p.constData(), S_IFSOCK | 0644, 0); } },
        // A node like /dev/null of the test's own, since the real one must not be put at risk.
        { "a device",
          u"设备"_s,
          [](const QByteArray& p) { return ::mknod(p.constData(), S_IFCHR | 0666, makedev(1, 3)); } },
    };
    // Taken once before the cases: no run may change the linked file, nor create the missing
    // target of the dangling link.
    const QStringList others = folder_entries(elsewhere.path());
    int index = 0;
    for (const target_case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so that the name is free and the listing holds nothing from
        // the case before.
        const QString folder = dir.filePath(u"textfiles-%1"_s.arg(++index));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(u"vorden.prom"_s);
        // Making a device node needs rights that an ordinary user lacks, so that case may be left
        // out. The other kinds can be made by anyone, and a failure there stops the test.
        if (c.make(QFile::encodeName(path)) != 0) {
            ASSERT_EQ(c.kind, u"设备"_s) << std::strerror(errno);
            std::cout << "no device node can be made here (" << std::strerror(errno) << "): that case is left out\n";
            continue;
        }
        const QStringList before = folder_entries(folder);
        // Started directly instead of through vorden() to set a limit of 30 seconds: a program
        // that blocks on opening the pipe then fails the case.
        const test::run_result r = test::run_program(QStringLiteral(ZR_VORDEN),
                                                     { u"monitor"_s,
                                                       u"城区分局"_s,
                                                       u"--textfile"_s,
                                                       path,
                                                       u"--site-pattern"_s,
                                                       u"%"_s,
                                                       u"--settings"_s,
                                                       settings },
                                                     { .working_dir = dir.path(), .timeout_ms = 30000 });
        const QString out = QString::fromUtf8(r.out), err = QString::fromUtf8(r.err);
        const QString reason = u"--textfile %1 是%2，不是普通文件，没有写它"_s.arg(path, c.kind);
        EXPECT_EQ(r.exit_code, 3) << out.toStdString() << err.toStdString();
        EXPECT_TRUE(out.startsWith(u"PING UNKNOWN - 3 of 3 通; "_s + reason + u" | rta="_s)) << out.toStdString();
        EXPECT_TRUE(err.contains(reason)) << err.toStdString();
        // The folder holds the same single name of the same type, so it was neither replaced nor
        // joined by a temporary file.
        EXPECT_EQ(folder_entries(folder), before);
        EXPECT_EQ(folder_entries(elsewhere.path()), others);
    }
}

#ifdef Q_OS_LINUX
// A textfile on a file system that is full: the collector keeps reading the previous run byte for byte, no temporary
// is left behind, and the run is UNKNOWN with the reason. The file system is a small tmpfs of the test's own.
TEST_F(monitor_command, a_textfile_on_a_full_file_system_keeps_the_previous_run)
{
    ASSERT_TRUE(make_database(false));
    const QString full = dir.filePath(u"full"_s);
    ASSERT_TRUE(QDir().mkpath(full));
    const QByteArray mount_point = QFile::encodeName(full);
    // Mounting needs root; without it the test is skipped. The 64 KB limit lets the file system be
    // filled at once.
    if (::mount("tmpfs", mount_point.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here (" << std::strerror(errno) << "): needs root";
    // Created right after the mount, so a failing assertion also unmounts, and does so before the
    // temporary folder is removed. Detaching works even if something in it is still open.
    const auto unmount = qScopeGuard([&] { ::umount2(mount_point.constData(), MNT_DETACH); });
    const QString path = QDir(full).filePath(u"vorden.prom"_s);
    const QStringList args{ u"monitor"_s, u"城区分局"_s, u"--textfile"_s, path };
    // The first run has room and leaves the file whose bytes must survive the second.
    const command_output first = vorden(args);
    ASSERT_EQ(first.exit_code, 0) << first.err.toStdString();
    const QByteArray previous = contents(path);
    ASSERT_TRUE(previous.contains("vorden_site_up")) << previous.constData();
    {
        QFile filler(QDir(full).filePath(u"filler"_s));
        // Unbuffered, so that each write reaches the file system and reports the full disk itself;
        // with a buffer, the error would come only at a later flush.
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray page(4096, 'x');
        // A short write still counts as progress; the loop ends when not one more byte fits.
        while (filler.write(page) > 0) {
        }
    }
    const command_output second = vorden(args);
    const QString reason = u"--textfile %1 没能写成：磁盘空间已满"_s.arg(path);
    EXPECT_EQ(second.exit_code, 3) << second.out.toStdString() << second.err.toStdString();
    EXPECT_TRUE(second.out.startsWith(u"PING UNKNOWN - 3 of 3 通; "_s + reason + u" | rta="_s))
      << second.out.toStdString();
    EXPECT_TRUE(second.err.contains(reason)) << second.err.toStdString();
    EXPECT_EQ(contents(path), previous);
    // The names must be exactly these two: a temporary file left from the failed write would show
    // as a third.
    EXPECT_EQ(QDir(full).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{ u"filler"_s, u"vorden.prom"_s }));
    // The second run is in the history although its textfile failed: 2 runs of 3 sites.
    EXPECT_EQ(history().size(), 6u);
}
#endif

// A run that could not be stored (another program holds the database's write lock for longer than the busy timeout)
// is missing from the history: a good run is UNKNOWN and a bad one keeps its state, each with the reason in the line
// and on standard error, and `vorden ping` exits 1 with it after its table.
TEST_F(monitor_command, a_run_that_could_not_be_stored_is_not_ok)
{
    ASSERT_TRUE(make_database(false));
    transaction holder;
    holder.params = params();
    ASSERT_EQ(holder.connect(), 0) << holder.sqlerrtext.toStdString();
    // Held by an open transaction until the rollback below, so the programs started next find the
    // database locked for as long as they try.
    ASSERT_TRUE(holder.lock_for_change(u"help_meshwork_history"_s));
    // Starts a program without waiting for it. Every one of them waits out the busy timeout, so
    // running them side by side costs that time once.
    const auto start = [&](const QStringList& args) {
        return test::start_program(QStringLiteral(ZR_VORDEN),
                                   args + QStringList{ u"--site-pattern"_s, u"%"_s, u"--settings"_s, settings },
                                   { .working_dir = dir.path() });
    };
    test::started_program good = start({ u"monitor"_s, u"城区分局"_s });
    // All sites answer in 1 ms, and a critical limit of 1 ms is reached by that, so this run is
    // bad without any site being down.
    test::started_program critical =
      start({ u"monitor"_s, u"城区分局"_s, u"--warning"_s, u"1,20%"_s, u"--critical"_s, u"1,50%"_s });
    test::started_program ping = start({ u"ping"_s, u"城区分局"_s });
    for (test::started_program* p : { &good, &critical, &ping })
        ASSERT_TRUE(p->wait(60000)) << p->err().constData();
    // The lock is given up only after all three programs have ended, and before the history is
    // read at the end.
    ASSERT_TRUE(holder.rollback());
    ASSERT_TRUE(holder.disconnect());

    const QString reason = u"测试结果没能记入历史："_s;
    struct stored_case
    {
        const char* what;
        // A reference, as the programs are looked at here and not copied; they have ended by now,
        // so their exit status and output are complete.
        test::started_program& run;
        int exit_code;
        QString out_starts;
        bool in_line; // the monitor's status line carries the reason too
    };
    const stored_case cases[] = {
        { "a good run", good, 3, u"PING UNKNOWN - 3 of 3 通; "_s + reason, true },
        { "a critical run", critical, 2, u"PING CRITICAL - "_s, true },
        { "ping", ping, 1, u"地址名称"_s, false },
    };
    for (const stored_case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString out = QString::fromUtf8(c.run.out()), err = QString::fromUtf8(c.run.err());
        EXPECT_EQ(c.run.exit_code(), c.exit_code) << out.toStdString() << err.toStdString();
        EXPECT_TRUE(out.startsWith(c.out_starts)) << out.toStdString();
        EXPECT_TRUE(err.contains(reason)) << err.toStdString();
        // The monitor must carry the reason inside its status line, together with the figures;
        // ping prints a table and must not have it there.
        EXPECT_EQ(out.contains(u"; "_s + reason) && out.contains(u" | rta="_s), c.in_line) << out.toStdString();
    }
    // Nothing may have been stored late, after the lock was released.
    EXPECT_TRUE(history().empty());
}

TEST_F(monitor_command, the_upgrade_is_init_dbs_job)
{
    ASSERT_TRUE(make_database(false));
    // On SQLite the rollup's tables are gone altogether, so init-db has to make the tables and
    // then fill them.
    the_upgrade_is_init_dbs_job(false);
}

TEST_F(monitor_command, postgresql_the_upgrade_is_init_dbs_job)
{
    if (!make_database(true)) {
        if (qEnvironmentVariableIsSet("ZR_REQUIRE_PG"))
            FAIL() << "the PostgreSQL test server is required";
        GTEST_SKIP() << "no PostgreSQL test server";
    }
    // On the server the three tables stand empty and the record is missing, so the store has to
    // notice the missing record rather than missing tables.
    the_upgrade_is_init_dbs_job(true);
}

} // namespace
} // namespace zr
