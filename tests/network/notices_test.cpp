// The monitor's notices end to end: `vorden monitor` over a stand-in ping program that answers each address as the
// test scripts it, storing into a SQLite file or a schema on the PostgreSQL test server, with the command, a webhook
// on a local HTTP server and mail through a local SMTP server (both on 127.0.0.1). Each step checks exactly which
// notices came on each channel and what they said.
#include "platform/core/sql_dialect.h"
#include "platform/core/transaction.h"
#include "tests/support/loopback_peers.h"
#include "tests/support/process_run.h"
#include "tests/support/test_databases.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

// Answers its address with the round trips that the file ECHOES lists for it ("ADDRESS t1 t2 t3 t4", "x" lost);
// an address it does not list answers four 1 ms replies.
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

// The notice command: one line of its variables and one of its standard input per notice; it fails (exit 3, a
// message on standard error) while the file FAIL is there.
constexpr const char* notice_command = R"(#!/bin/sh
if [ -e DIR/FAIL ]; then echo "寻呼机没有应答" >&2; exit 3; fi
printf '%s|%s|%s|%s|%s|%s\n' "$VORDEN_EVENT" "$VORDEN_SITE" "$VORDEN_CAUSE" "$VORDEN_BEHIND" "$VORDEN_DURATION" "$VORDEN_PROBE" >> DIR/command.txt
cat >> DIR/stdin.txt
printf '\n' >> DIR/stdin.txt
)";

// One notice as a channel gave it: its kind and site, and the rest of what it said.
struct notice
{
    QString kind;
    QString site;
    QString cause;
    QStringList behind;
    QString duration; // seconds, empty for none
    QString text;     // the subject of the mail, the "text" of the JSON
};

QString decoded_subject(const QByteArray& mail)
{
    static const QRegularExpression word(u"=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]+)\\?="_s);
    const qsizetype start = mail.indexOf("\r\nSubject: ") + 11;
    const QByteArray header = mail.mid(start, mail.indexOf("\r\n", start) - start + 0);
    QString subject;
    qsizetype end = start;
    // The subject runs over folded lines.
    while (end < mail.size() && !mail.mid(end).startsWith("\r\nMIME"))
        ++end;
    const QString all = QString::fromLatin1(mail.mid(start, end - start));
    for (const auto& m : word.globalMatch(all))
        subject += QString::fromUtf8(QByteArray::fromBase64(m.captured(1).toLatin1()));
    (void)header;
    return subject;
}

QString mail_body(const QByteArray& mail)
{
    const qsizetype start = mail.indexOf("\r\n\r\n") + 4;
    return QString::fromUtf8(QByteArray::fromBase64(mail.mid(start).replace("\r\n", "")));
}

notice notice_of_json(const QByteArray& json)
{
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    notice n;
    n.kind = o.value(u"event"_s).toString();
    n.site = o.value(u"site"_s).toString();
    n.cause = o.value(u"cause"_s).toString();
    for (const QJsonValue& v : o.value(u"behind"_s).toArray())
        n.behind << v.toString();
    if (o.value(u"duration"_s).isDouble())
        n.duration = QString::number(qint64(o.value(u"duration"_s).toDouble()));
    n.text = o.value(u"text"_s).toString();
    return n;
}

QStringList kinds_and_sites(const std::vector<notice>& notices)
{
    QStringList out;
    for (const notice& n : notices)
        out << n.kind + u' ' + n.site;
    return out;
}

class notices : public ::testing::TestWithParam<dialect>
{
protected:
    void SetUp() override
    {
        settings = dir.filePath(u"vorden.ini"_s);
        write_script(u"stand-in.sh"_s, QByteArray(stand_in).replace("ECHOES", path("echoes")));
        write_script(u"notice.sh"_s, QByteArray(notice_command).replace("DIR", path("")));
        if (GetParam() == dialect::postgresql) {
            server = test_db::postgresql_database();
            if (!server)
                GTEST_SKIP() << "no PostgreSQL test server";
            const connection_params& p = server->params;
            write(u"[TThisdata]\nDialect=postgresql\nHost=%1\nPort=%2\nDatabase=%3\nUser=%4\nReport=%5_report\n"
                  "PasswordEnv=\nOptions=options=-csearch_path=%5\n"_s
                    .arg(p.host, QString::number(p.port), p.database, p.user, server->schema)
                    .toUtf8());
        }
        const auto init = vorden({ u"init-db"_s, u"--demo"_s });
        ASSERT_EQ(init.exit_code, 0) << init.err.constData();
        write("\n[Network]\nPingProgram=./stand-in.sh\nProbe=甲\n");
    }

    void TearDown() override
    {
        if (!server)
            return;
        transaction t;
        t.params = server->params;
        t.params.options.clear();
        if (t.connect() == 0) {
            (void)t.execute(u"DROP SCHEMA IF EXISTS %1_report CASCADE"_s.arg(server->schema));
            (void)t.disconnect();
        }
    }

    QByteArray path(const char* name) const { return QFile::encodeName(dir.filePath(QString::fromUtf8(name))); }

    void write_script(const QString& name, const QByteArray& text)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The settings go on (a key's first line counts, so a change is made to the text kept here); another file is
    // written whole.
    void write(const QByteArray& text, const QString& name = u"vorden.ini"_s)
    {
        if (name == u"vorden.ini")
            ini_text += text;
        save(name == u"vorden.ini" ? ini_text : text, name);
    }
    void save(const QByteArray& text, const QString& name = u"vorden.ini"_s)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    void change(const QByteArray& from, const QByteArray& to)
    {
        ASSERT_TRUE(ini_text.contains(from));
        ini_text.replace(from, to);
        save(ini_text);
    }

    // The channels, each optional; the webhook and the mail on the local servers.
    void notify(const QByteArray& extra = {})
    {
        write("\n[Notify]\nCommand=./notice.sh\nWebhook=http://127.0.0.1:" + QByteArray::number(http.port()) +
              "/hook\nMailServer=smtp://127.0.0.1:" + QByteArray::number(smtp.port()) +
              "\nMailFrom=monitor@example.org\nMailTo=noc@example.org; duty@example.org\nWebhookTimeout=2\n" + extra);
    }

    test::run_result vorden(QStringList args, const QString& ini = {})
    {
        if (args.at(0) == u"monitor")
            args << u"--site-pattern"_s << u"%"_s;
        args << u"--settings"_s << (ini.isEmpty() ? settings : ini);
        // Straight to the local servers, whatever proxy the environment names.
        const QStringList proxies{ u"http_proxy"_s, u"https_proxy"_s, u"all_proxy"_s,
                                   u"HTTP_PROXY"_s, u"HTTPS_PROXY"_s, u"ALL_PROXY"_s };
        return test::run_program(QStringLiteral(ZR_VORDEN), args, { .working_dir = dir.path(), .unset_env = proxies });
    }

    // One run over 城区分局 and its two sites; the answers of those listed are lost.
    test::run_result run(const QByteArray& down = {}, const QString& site = u"城区分局"_s, const QString& ini = {})
    {
        QByteArray echoes;
        for (const QByteArray& a : down.split(' '))
            if (!a.isEmpty())
                echoes += a + " x x x x\n";
        write(echoes, u"echoes"_s);
        return vorden({ u"monitor"_s, site }, ini);
    }

    // What came on each channel since the last look.
    std::vector<notice> from_command()
    {
        std::vector<notice> out;
        QFile f(dir.filePath(u"command.txt"_s));
        if (f.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> lines = f.readAll().split('\n');
            for (qsizetype i = seen_command; i < lines.size(); ++i) {
                if (lines.at(i).isEmpty())
                    continue;
                const QStringList v = QString::fromUtf8(lines.at(i)).split(u'|');
                notice n;
                n.kind = v.value(0);
                n.site = v.value(1);
                n.cause = v.value(2);
                n.behind = v.value(3).split(u", "_s, Qt::SkipEmptyParts);
                n.duration = v.value(4);
                out.push_back(n);
            }
            seen_command = std::max<qsizetype>(0, lines.size() - 1);
        }
        return out;
    }
    std::vector<notice> from_webhook()
    {
        std::vector<notice> out;
        const auto requests = http.requests();
        for (qsizetype i = seen_http; i < requests.size(); ++i) {
            EXPECT_TRUE(requests.at(i).head.startsWith("POST /hook "));
            EXPECT_TRUE(requests.at(i).head.toLower().contains("content-type: application/json"));
            out.push_back(notice_of_json(requests.at(i).body));
        }
        seen_http = requests.size();
        return out;
    }
    std::vector<notice> from_mail()
    {
        std::vector<notice> out;
        const auto mails = smtp.mails();
        for (qsizetype i = seen_mail; i < mails.size(); ++i) {
            const auto& m = mails.at(i);
            EXPECT_EQ(m.from, "<monitor@example.org>");
            EXPECT_EQ(m.to, (QList<QByteArray>{ "<noc@example.org>", "<duty@example.org>" }));
            notice n;
            n.text = decoded_subject(m.data);
            const QString body = mail_body(m.data);
            n.site = body.section(u"网点："_s, 1).section(u'\n', 0, 0);
            n.kind = body.section(u'\n', 0, 0);
            out.push_back(n);
        }
        seen_mail = mails.size();
        return out;
    }

    // The kinds and sites that came on every channel alike since the last look (the mail by its subject).
    QStringList arrived()
    {
        const QStringList by_command = kinds_and_sites(from_command());
        const std::vector<notice> hooks = from_webhook();
        EXPECT_EQ(kinds_and_sites(hooks), by_command);
        const std::vector<notice> mails = from_mail();
        EXPECT_EQ(mails.size(), hooks.size());
        for (size_t i = 0; i < std::min(mails.size(), hooks.size()); ++i)
            EXPECT_EQ(mails[i].text, hooks[i].text);
        return by_command;
    }

    // Moves a time of the network's state of a site back, as if that long had passed.
    void move_back(const QString& column, const QString& id, int minutes)
    {
        transaction t;
        t.params = server ? server->params : connection_params{};
        if (!server) {
            t.params.sql_dialect = dialect::sqlite;
            t.params.database = dir.filePath(u"vorden.db"_s);
        }
        ASSERT_EQ(t.connect(), 0) << t.sqlerrtext.toStdString();
        const QString earlier = server ? u"%1 - interval '%2 minutes'"_s.arg(column).arg(minutes)
                                       : u"datetime(%1, '-%2 minutes')"_s.arg(column).arg(minutes);
        ASSERT_TRUE(t.execute(
          u"UPDATE help_meshwork_site_state SET %1 = %2 WHERE id = ? AND probe = '*'"_s.arg(column, earlier), { id }));
        ASSERT_TRUE(t.disconnect());
    }

    QJsonArray json_of(const test::run_result& r) { return QJsonDocument::fromJson(r.out).array(); }

    QTemporaryDir dir;
    QString settings;
    std::unique_ptr<test_db::test_database> server;
    QByteArray ini_text;
    test::http_peer http;
    test::smtp_peer smtp;
    qsizetype seen_command = 0, seen_http = 0, seen_mail = 0;
};

TEST_P(notices, an_outage_of_a_parent_with_its_sites_from_down_to_repeat_acknowledgement_and_recovery)
{
    write("DownAfter=2\n");
    notify("RepeatMinutes=30\n");
    // 东城税务所 in maintenance: its outage alone gives no notice.
    ASSERT_EQ(vorden({ u"maintenance"_s, u"东城税务所"_s, u"--for"_s, u"2h"_s }).exit_code, 0);
    EXPECT_EQ(run().exit_code, 0);
    run("127.0.0.3");
    run("127.0.0.3");
    EXPECT_EQ(arrived(), QStringList{});
    // The parent and both its sites: the first failed run is not yet down (DownAfter 2), the second is, for the
    // parent alone, naming the sites behind it.
    EXPECT_EQ(run("127.0.0.2 127.0.0.3 127.0.0.4").exit_code, 2);
    EXPECT_EQ(arrived(), QStringList{});
    EXPECT_EQ(run("127.0.0.2 127.0.0.3 127.0.0.4").exit_code, 2);
    std::vector<notice> said = from_command();
    ASSERT_EQ(kinds_and_sites(said), QStringList{ u"down 城区分局"_s });
    EXPECT_EQ(said[0].cause, u"城区分局"_s);
    EXPECT_EQ(said[0].behind, (QStringList{ u"东城税务所"_s, u"西城税务所"_s }));
    std::vector<notice> hooks = from_webhook();
    ASSERT_EQ(kinds_and_sites(hooks), QStringList{ u"down 城区分局"_s });
    EXPECT_EQ(hooks[0].behind, (QStringList{ u"东城税务所"_s, u"西城税务所"_s }));
    std::vector<notice> mails = from_mail();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].text, u"网点城区分局（127.0.0.2）不通"_s);
    // Still down a little later: nothing; past RepeatMinutes: one repeat.
    run("127.0.0.2 127.0.0.3 127.0.0.4");
    EXPECT_EQ(arrived(), QStringList{});
    move_back(u"last_notice"_s, u"127.0.0.2"_s, 31);
    run("127.0.0.2 127.0.0.3 127.0.0.4");
    EXPECT_EQ(arrived(), QStringList{ u"repeat 城区分局"_s });
    // Acknowledged, the repeats stop; the problem shows it.
    const auto ack =
      vorden({ u"ack"_s, u"城区分局"_s, u"--comment"_s, u"光缆被挖断，已报修"_s, u"--user-code"_s, u"A002"_s });
    ASSERT_EQ(ack.exit_code, 0) << ack.err.constData();
    move_back(u"last_notice"_s, u"127.0.0.2"_s, 31);
    run("127.0.0.2 127.0.0.3 127.0.0.4");
    EXPECT_EQ(arrived(), QStringList{});
    move_back(u"since"_s, u"127.0.0.3"_s, 5); // the runs above may all fall into one second
    const QJsonArray problems = json_of(vorden({ u"problems"_s, u"--json"_s }));
    ASSERT_EQ(problems.size(), 3);
    EXPECT_EQ(problems[0].toObject().value(u"site"_s).toString(), u"东城税务所"_s); // down the longest
    const QJsonObject parent = problems[1].toObject();
    EXPECT_EQ(parent.value(u"site"_s).toString(), u"城区分局"_s);
    EXPECT_EQ(parent.value(u"ack_by"_s).toString(), u"A002"_s);
    EXPECT_EQ(parent.value(u"ack_comment"_s).toString(), u"光缆被挖断，已报修"_s);
    EXPECT_EQ(parent.value(u"probes"_s).toArray(), QJsonArray{ u"甲"_s });
    EXPECT_TRUE(problems[0].toObject().value(u"in_maintenance"_s).toBool());
    EXPECT_EQ(problems[2].toObject().value(u"root_cause"_s).toString(), u"城区分局"_s);
    // Back after an hour: one recovery, with the outage's length. The sites behind it that stay down are roots now:
    // the one not in maintenance is told, once.
    move_back(u"since"_s, u"127.0.0.2"_s, 60);
    move_back(u"since"_s, u"127.0.0.4"_s, 90);
    EXPECT_EQ(run("127.0.0.3 127.0.0.4").exit_code, 2);
    said = from_command();
    ASSERT_EQ(kinds_and_sites(said), (QStringList{ u"up 城区分局"_s, u"down 西城税务所"_s }));
    EXPECT_GE(said[0].duration.toLongLong(), 3600);
    EXPECT_LT(said[0].duration.toLongLong(), 3700);
    EXPECT_EQ(said[1].cause, u"西城税务所"_s);
    EXPECT_EQ(said[1].behind, QStringList{});
    hooks = from_webhook();
    ASSERT_EQ(kinds_and_sites(hooks), (QStringList{ u"up 城区分局"_s, u"down 西城税务所"_s }));
    EXPECT_EQ(hooks[0].duration, said[0].duration);
    mails = from_mail();
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_TRUE(mails[0].text.startsWith(u"网点城区分局（127.0.0.2）恢复，中断了1小时"_s))
      << mails[0].text.toStdString();
    EXPECT_EQ(mails[1].text, u"网点西城税务所（127.0.0.4）不通"_s);
    const QJsonArray left = json_of(vorden({ u"problems"_s, u"--json"_s }));
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[0].toObject().value(u"site"_s).toString(), u"西城税务所"_s);
    EXPECT_EQ(left[0].toObject().value(u"root_cause"_s).toString(), u"西城税务所"_s);
    run("127.0.0.3 127.0.0.4");
    EXPECT_EQ(arrived(), QStringList{});
    // Its recovery counts its outage from when it went down.
    EXPECT_EQ(run().exit_code, 0);
    said = from_command();
    ASSERT_EQ(kinds_and_sites(said), QStringList{ u"up 西城税务所"_s });
    EXPECT_GE(said[0].duration.toLongLong(), 5400);
    EXPECT_EQ(from_webhook().size(), 1u);
    EXPECT_EQ(from_mail().size(), 1u);
    EXPECT_EQ(json_of(vorden({ u"problems"_s, u"--json"_s })), QJsonArray{});
    // The network's events of the parent, newest first; the acknowledgement ended with the outage.
    const QJsonArray events = json_of(vorden({ u"events"_s, u"--site"_s, u"城区分局"_s, u"--json"_s }));
    QStringList network;
    for (const QJsonValue& v : events)
        if (v.toObject().value(u"probe"_s).toString() == u"*")
            network << v.toObject().value(u"kind"_s).toString() + u' ' + v.toObject().value(u"notice"_s).toString();
    EXPECT_EQ(network, (QStringList{ u"up sent"_s, u"ack none"_s, u"repeat sent"_s, u"down sent"_s }));
    EXPECT_EQ(vorden({ u"ack"_s, u"--remove"_s, u"城区分局"_s }).exit_code, 3);
}

TEST_P(notices, a_flapping_site_gives_one_notice_when_it_starts_and_one_when_it_settles)
{
    notify();
    QStringList all;
    for (int i = 0; i < 14; ++i) {
        run(i % 2 ? "" : "127.0.0.6", u"稽查局"_s);
        all << arrived();
    }
    for (int i = 0; i < 22; ++i) {
        run({}, u"稽查局"_s);
        all << arrived();
    }
    const qsizetype starts = all.indexOf(u"flapping 稽查局"_s);
    ASSERT_GT(starts, 2) << all.join(u", "_s).toStdString();
    // Down and up as it changes, until it counts as flapping; from then on one notice when it settles, no other.
    for (qsizetype i = 0; i < starts; ++i)
        EXPECT_EQ(all.at(i), i % 2 ? u"up 稽查局"_s : u"down 稽查局"_s);
    EXPECT_EQ(all.mid(starts), (QStringList{ u"flapping 稽查局"_s, u"settled 稽查局"_s }));
}

TEST_P(notices, of_two_probes_the_network_is_down_only_when_both_find_it_so_and_tells_it_once)
{
    notify();
    write_script(u"stand-in-2.sh"_s, QByteArray(stand_in).replace("ECHOES", path("echoes-2")));
    save(QByteArray(ini_text).replace("./stand-in.sh", "./stand-in-2.sh").replace("Probe=甲", "Probe=乙"),
         u"second.ini"_s);
    const QString second = dir.filePath(u"second.ini"_s);
    write("", u"echoes-2"_s);
    vorden({ u"monitor"_s, u"稽查局"_s }, second);
    run("127.0.0.6", u"稽查局"_s);
    EXPECT_EQ(arrived(), QStringList{});
    // 甲's own trouble is its event alone.
    QStringList kinds;
    for (const QJsonValue& v : json_of(vorden({ u"events"_s, u"--site"_s, u"稽查局"_s, u"--json"_s })))
        kinds << v.toObject().value(u"kind"_s).toString() + u' ' + v.toObject().value(u"probe"_s).toString();
    EXPECT_EQ(kinds, QStringList{ u"down 甲"_s });
    write("127.0.0.6 x x x x\n", u"echoes-2"_s);
    vorden({ u"monitor"_s, u"稽查局"_s }, second);
    EXPECT_EQ(arrived(), QStringList{ u"down 稽查局"_s });
    run("127.0.0.6", u"稽查局"_s);
    vorden({ u"monitor"_s, u"稽查局"_s }, second);
    EXPECT_EQ(arrived(), QStringList{});
    const QJsonArray problems = json_of(vorden({ u"problems"_s, u"--json"_s }));
    ASSERT_EQ(problems.size(), 1);
    QStringList seeing;
    for (const QJsonValue& v : problems[0].toObject().value(u"probes"_s).toArray())
        seeing << v.toString();
    seeing.sort();
    EXPECT_EQ(seeing, (QStringList{ u"乙"_s, u"甲"_s }));
}

TEST_P(notices, a_channel_that_fails_is_retried_at_the_next_runs_recorded_and_never_loses_the_notice)
{
    notify("Attempts=6\n");
    // The webhook answers 500, the mail server refuses, the command fails: the run's outcome is as without them.
    http.set_status(500);
    smtp.set_refuse(true);
    write("", u"FAIL"_s);
    const auto first = run("127.0.0.6", u"稽查局"_s);
    EXPECT_EQ(first.exit_code, 2);
    EXPECT_TRUE(first.out.startsWith("PING CRITICAL")) << first.out.constData();
    EXPECT_TRUE(first.err.contains("HTTP 500")) << first.err.constData();
    EXPECT_TRUE(first.err.contains("寻呼机没有应答")) << first.err.constData();
    EXPECT_EQ(from_webhook().size(), 1u);
    const auto state = [&] {
        const QJsonArray events = json_of(vorden({ u"events"_s, u"--site"_s, u"稽查局"_s, u"--json"_s }));
        for (const QJsonValue& v : events)
            if (v.toObject().value(u"probe"_s).toString() == u"*")
                return v.toObject();
        return QJsonObject{};
    };
    EXPECT_EQ(state().value(u"notice"_s).toString(), u"pending"_s);
    EXPECT_EQ(state().value(u"notice_attempts"_s).toInt(), 1);
    EXPECT_TRUE(state().value(u"notice_result"_s).toString().contains(u"HTTP 500"_s));
    // The next runs: the command and the mail take it; the webhook times out, then its server is gone.
    QFile::remove(dir.filePath(u"FAIL"_s));
    smtp.set_refuse(false);
    http.set_hang(true);
    run("127.0.0.6", u"稽查局"_s);
    EXPECT_EQ(kinds_and_sites(from_command()), QStringList{ u"down 稽查局"_s });
    EXPECT_EQ(from_mail().size(), 1u);
    EXPECT_EQ(from_webhook().size(), 1u);
    EXPECT_EQ(state().value(u"notice_attempts"_s).toInt(), 2);
    EXPECT_TRUE(state().value(u"notice_result"_s).toString().contains(u"timed out"_s))
      << state().value(u"notice_result"_s).toString().toStdString();
    const QByteArray hook = "http://127.0.0.1:" + QByteArray::number(http.port()) + "/hook";
    const QByteArray nowhere = "http://127.0.0.1:" + QByteArray::number(test::closed_loopback_port()) + "/hook";
    change(hook, nowhere);
    run("127.0.0.6", u"稽查局"_s);
    EXPECT_EQ(state().value(u"notice_attempts"_s).toInt(), 3);
    EXPECT_TRUE(state().value(u"notice_result"_s).toString().contains(u"connect"_s, Qt::CaseInsensitive))
      << state().value(u"notice_result"_s).toString().toStdString();
    // The webhook back: it alone gets the notice now; nothing came twice.
    http.set_hang(false);
    http.set_status(200);
    change(nowhere, hook);
    run("127.0.0.6", u"稽查局"_s);
    EXPECT_EQ(kinds_and_sites(from_webhook()), QStringList{ u"down 稽查局"_s });
    EXPECT_EQ(from_command().size(), 0u);
    EXPECT_EQ(from_mail().size(), 0u);
    EXPECT_EQ(state().value(u"notice"_s).toString(), u"sent"_s);
    EXPECT_EQ(state().value(u"notice_attempts"_s).toInt(), 4);
}

// A database kept before the events were: its runs are stored as before, with one word that init-db is to be run;
// init-db adds the tables, and the next runs have their events.
TEST_P(notices, a_database_without_the_events_stores_its_runs_and_init_db_adds_them)
{
    {
        transaction t;
        t.params = server ? server->params : connection_params{};
        if (!server) {
            t.params.sql_dialect = dialect::sqlite;
            t.params.database = dir.filePath(u"vorden.db"_s);
        }
        ASSERT_EQ(t.connect(), 0) << t.sqlerrtext.toStdString();
        for (const char* table : { "help_meshwork_event", "help_meshwork_ack", "help_meshwork_site_state" })
            ASSERT_TRUE(t.execute(u"DROP TABLE %1"_s.arg(QString::fromLatin1(table))));
        ASSERT_TRUE(t.disconnect());
    }
    notify();
    const test::run_result before = run("127.0.0.6", u"稽查局"_s);
    EXPECT_EQ(before.exit_code, 2) << before.err.constData();
    EXPECT_EQ(QString::fromUtf8(before.err).count(u"vorden init-db"_s), 1) << before.err.constData();
    EXPECT_EQ(arrived(), QStringList{});
    const test::run_result made = vorden({ u"init-db"_s });
    ASSERT_EQ(made.exit_code, 0) << made.err.constData();
    run("127.0.0.6", u"稽查局"_s);
    EXPECT_EQ(arrived(), QStringList{ u"down 稽查局"_s });
}

TEST_P(notices, a_command_line_that_cannot_be_read_is_refused_in_chinese_changing_nothing)
{
    const struct
    {
        QStringList words;
        int status;
        QString says = {};
    } cases[] = {
        { { u"events"_s, u"--since"_s, u"昨天"_s }, 2 },
        { { u"events"_s, u"--json"_s, u"--csv"_s }, 2 },
        { { u"events"_s, u"extra"_s }, 2 },
        { { u"ack"_s, u"城区分局"_s }, 2 },
        { { u"ack"_s, u"城区分局"_s, u"--comment"_s, u"报修"_s, u"--until"_s, u"明天"_s }, 2 },
        { { u"ack"_s, u"--remove"_s, u"城区分局"_s, u"--comment"_s, u"x"_s }, 2 },
        { { u"ack"_s, u"城区分局"_s, u"--comment"_s, u" \u3000"_s }, 2, u"--comment 的说明文字是空的"_s },
        { { u"ack"_s, u"城区分局"_s, u"--comment"_s, u"报修"_s }, 3 }, // not down
        { { u"ack"_s, u"没有的网点"_s, u"--comment"_s, u"报修"_s }, 3 },
        { { u"problems"_s, u"extra"_s }, 2 },
    };
    for (const auto& c : cases) {
        const test::run_result r = vorden(c.words);
        EXPECT_EQ(r.exit_code, c.status) << c.words.join(u' ').toStdString() << r.err.constData();
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(QRegularExpression(u"^vorden: .*\\p{Han}"_s)))
          << r.err.constData();
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(c.says)) << r.err.constData();
    }
    EXPECT_EQ(json_of(vorden({ u"events"_s, u"--json"_s })), QJsonArray{});
}

INSTANTIATE_TEST_SUITE_P(dialects,
                         notices,
                         ::testing::Values(dialect::sqlite, dialect::postgresql),
                         [](const auto& info) {
                             return std::string(info.param == dialect::sqlite ? "sqlite" : "postgresql");
                         });

} // namespace
} // namespace zr
