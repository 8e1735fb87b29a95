/*
 * Runs the built vorden program against loopback addresses with real ICMP echoes and checks its
 * exit status, JSON, table and textfile. SetUp creates the demo database and shortens the ping
 * interval; each test then calls vorden(), which adds the settings path and returns both output
 * streams. Where this process cannot open an ICMP socket, the tests are skipped.
 */
#include "network/logic/icmp_prober.h"
#include "tests/support/process_run.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

// Output stays as raw bytes, which is what QJsonDocument::fromJson takes.
struct command_output
{
    int exit_code = -1;
    QByteArray out;
    QByteArray err;
};

// `vorden ping` over the demo network of a fresh SQLite database.
class ping_command_test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Asked first, before a database is made. The question is put in this process, and vorden
        // is started from it under the same user.
        if (const status can = socket_icmp_prober().available(); !can)
            GTEST_SKIP() << can.error().toStdString();
        settings = dir.filePath(u"vorden.ini"_s);
        const command_output init = vorden({ u"init-db"_s, u"--demo"_s });
        ASSERT_EQ(init.exit_code, 0) << init.err.constData();
        QFile f(settings);
        ASSERT_TRUE(f.open(QIODevice::Append));
        // 50 ms in place of the default second: the three gaps between four echoes shrink from 3 s
        // to 150 ms. This also leaves [Network] as the last section of the file, so a test can
        // append a bare key to it.
        f.write("\n[Network]\nPingInterval=50\n");
    }

    command_output vorden(QStringList args)
    {
        args << u"--settings"_s << settings;
        const test::run_result r = test::run_program(QStringLiteral(ZR_VORDEN), args, { .working_dir = dir.path() });
        return { r.exit_code, r.out, r.err };
    }

    QTemporaryDir dir;
    QString settings;
};

TEST_F(ping_command_test, grades_a_site_and_its_children)
{
    const command_output r =
      vorden({ u"ping"_s, QString::fromUtf8("郊县分局"), u"--json"_s, u"--site-pattern"_s, u"%"_s });
    ASSERT_EQ(r.exit_code, 0) << r.err.constData();
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    EXPECT_EQ(o.value(u"site"_s).toString(), QString::fromUtf8("郊县分局"));
    const QJsonArray rows = o.value(u"rows"_s).toArray();
    // ASSERT, not EXPECT: ids.at(i) in the loop is valid only while there are no more than three
    // rows.
    ASSERT_EQ(rows.size(), 3) << r.out.constData();
    // The order is part of the check, with the site asked for in front of its children. The three
    // ids cover an IPv4 address, an IPv6 address and a host name.
    const QStringList ids = { u"127.0.0.5"_s, u"::1"_s, u"localhost"_s };
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject row = rows.at(i).toObject();
        EXPECT_EQ(row.value(u"id"_s).toString(), ids.at(i));
        EXPECT_EQ(row.value(u"status"_s).toString(), QString::fromUtf8("通")) << r.out.constData();
        EXPECT_EQ(row.value(u"quality"_s).toString(), QString::fromUtf8("好")) << r.out.constData();
    }
}

TEST_F(ping_command_test, prints_a_table)
{
    const command_output r = vorden({ u"ping"_s, QString::fromUtf8("城区分局"), u"--site-pattern"_s, u"%"_s });
    ASSERT_EQ(r.exit_code, 0) << r.err.constData();
    // SkipEmptyParts drops the empty piece after the final line break, so the count of 4 is the
    // heading and the lines below it.
    const QStringList lines = QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << r.out.constData();
    EXPECT_TRUE(lines.at(0).startsWith(QString::fromUtf8("地址名称"))) << r.out.constData();
    EXPECT_TRUE(lines.at(2).contains(u"127.0.0.3"_s) && lines.at(2).contains(QString::fromUtf8("通")))
      << r.out.constData();
}

TEST_F(ping_command_test, a_run_that_cannot_be_made_exits_non_zero)
{
    // Three reasons for the same exit status 1: a site that is not in the database, a pattern that
    // matches no site, and a prober that does not exist.
    EXPECT_EQ(vorden({ u"ping"_s, QString::fromUtf8("无此站点"), u"--site-pattern"_s, u"%"_s }).exit_code, 1);
    // A site pattern that allows nothing.
    EXPECT_EQ(vorden({ u"ping"_s, QString::fromUtf8("城区分局"), u"--site-pattern"_s, u"稽查%"_s }).exit_code, 1);
    QFile f(settings);
    ASSERT_TRUE(f.open(QIODevice::Append));
    // Needs no section line, because SetUp left [Network] open at the end of the file. The path is
    // absolute, so the settings folder plays no part.
    f.write("PingProgram=/nonexistent/probe\n");
    // Flushes the line to disk; without it the next command could still run with the built-in
    // prober.
    f.close();
    const command_output r = vorden({ u"ping"_s, QString::fromUtf8("城区分局"), u"--site-pattern"_s, u"%"_s });
    EXPECT_EQ(r.exit_code, 1) << r.out.constData();
}

// Real echoes over loopback: each site's jitter is measured and stored, and the textfile holds every site as up.
TEST_F(ping_command_test, monitor_measures_the_jitter_of_real_echoes_and_writes_the_textfile)
{
    const QString textfile = dir.filePath(u"vorden.prom"_s);
    const command_output r = vorden({ u"monitor"_s,
                                      QString::fromUtf8("郊县分局"),
                                      u"--json"_s,
                                      u"--textfile"_s,
                                      textfile,
                                      u"--site-pattern"_s,
                                      u"%"_s });
    // A loaded machine may grade a loopback echo of a few milliseconds below 好, which is WARNING, not a fault.
    ASSERT_TRUE(r.exit_code == 0 || r.exit_code == 1) << r.out.constData() << r.err.constData();
    const QJsonArray rows = QJsonDocument::fromJson(r.out).object().value(u"rows"_s).toArray();
    ASSERT_EQ(rows.size(), 3) << r.out.constData();
    for (const QJsonValue& row : rows) {
        // A jitter that was not measured would not be a JSON number.
        EXPECT_TRUE(row.toObject().value(u"jitter"_s).isDouble()) << r.out.constData();
        // value() gives Undefined for a missing key, and isNull() is false for that, so cause has
        // to be present and null.
        EXPECT_TRUE(row.toObject().value(u"cause"_s).isNull());
    }
    QFile f(textfile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // The leading line break and the opening brace tie each match to a sample at the start of a
    // line, so comment lines that mention the metric are not counted. Three samples means one for
    // each row above.
    EXPECT_EQ(text.count("\nvorden_site_up{"), 3) << text.constData();
    EXPECT_EQ(text.count("\nvorden_site_behind_parent{"), 3) << text.constData();
    EXPECT_TRUE(text.contains("\nvorden_run_timestamp_seconds{probe=")) << text.constData();
}

} // namespace
} // namespace zr
