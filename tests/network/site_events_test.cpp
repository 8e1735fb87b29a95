// How the runs become events (the debounce, the flapping), what a notice says of a hostile site name on each channel,
// which channel settings are refused, and the acknowledgements' refusals on SQLite and the PostgreSQL server.
#include "network/logic/d_help_mashwork.h"
#include "network/logic/event_notices.h"
#include "network/logic/meshwork_history.h"
#include "network/logic/site_events.h"
#include "network/logic/site_state.h"
#include "tests/support/loopback_peers.h"
#include "tests/support/process_run.h"
#include "tests/support/schema_scripts.h"
#include "tests/support/test_databases.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

// A fixed instant plus m minutes. Runs numbered one after another are thus 60 seconds apart, which
// the expected outages are reckoned from. As the end of an acknowledgement, minute(0) has to lie
// in the past.
QDateTime minute(int m)
{
    return QDateTime(QDate(2026, 1, 5), QTime(8, 0), QTimeZone::utc()).addSecs(60LL * m);
}

// The kinds of event a sequence of runs ('u' found up, 'd' found down) makes, one word a run ("-" for none).
QStringList events_of(const char* runs, const event_rules& rules)
{
    // Carried from run to run: the fold has no memory but this row. It starts without a state, as
    // for a site not seen before.
    site_state_row s;
    QStringList out;
    int m = 0;
    for (const char* c = runs; *c; ++c) {
        // Empty again for each run. It is read only for an up, for which the fold must have filled
        // it.
        std::optional<long long> outage;
        QStringList kinds;
        for (const event_kind k : fold_run(s, found_state(*c), minute(m++), rules, &outage))
            kinds << event_kind_word(k) + (k == event_kind::up ? u"/"_s + QString::number(*outage) : QString());
        // One run can make two events, such as a change of state and the start of flapping; they
        // are joined by a plus sign into one word, so that a word's index stays the run's number.
        out << (kinds.isEmpty() ? u"-"_s : kinds.join(u'+'));
    }
    return out;
}

// An outage counts from the run that made the down event, not from the first run found down. With
// two needed, "ududdu" is down at minute 4 and up at minute 5: 60 seconds. With three ups needed,
// "uddudduuu" is down at minute 1 and up at minute 8: 420 seconds. The lone up at minute 3 ends
// nothing.
TEST(run_events, the_debounce_waits_for_runs_in_a_row_and_an_up_says_how_long_it_was_down)
{
    const event_rules once;
    event_rules twice;
    twice.down_after = 2;
    event_rules three_up;
    three_up.up_after = 3;
    const struct
    {
        const char* runs;
        event_rules rules;
        QStringList events;
    } cases[] = {
        { "uddu", once, { u"-"_s, u"down"_s, u"-"_s, u"up/120"_s } },
        // a first run found down is a down from no state
        { "du", once, { u"down"_s, u"up/60"_s } },
        { "ududdu", twice, { u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"down"_s, u"up/60"_s } },
        { "uddudduuu", three_up, { u"-"_s, u"down"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"up/420"_s } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(events_of(c.runs, c.rules), c.events) << c.runs;
}

TEST(run_events, the_share_of_changes_weighs_the_newest_most)
{
    const struct
    {
        // One letter a run, the oldest first. A change is a pair of neighbours that differ: 21
        // runs have 20 pairs, whose weights add up to 20. A newest change of 1.2 gives 6 per cent,
        // an oldest of 0.8 gives 4.
        const char* recent;
        double per_cent;
    } cases[] = {
        { "", 0 },
        { "u", 0 },
        { "uuuuuuuuuuuuuuuuuuuuu", 0 },
        { "udududududududududud"
          "u",
          100 },
        // one change, the newest: weight 1.2 of 20
        { "uuuuuuuuuuuuuuuuuuuud", 6 },
        // one change, the oldest of the 21: weight 0.8
        { "duuuuuuuuuuuuuuuuuuuu", 4 },
        // fewer runs than 21: their changes stand where the newest ones would
        { "ud", 6 },
        // only the last 21 count
        { "dudududududuuuuuuuuuuuuuuuuuuuuu", 0 },
    };
    // The weights are fractions, so the share is compared with a tolerance.
    for (const auto& c : cases)
        EXPECT_NEAR(flap_per_cent(QString::fromLatin1(c.recent)), c.per_cent, 1e-9) << c.recent;
}

// Between the two shares nothing is told, which keeps a site near one limit from starting and
// settling again and again. The run alternates long enough to pass the high share, then stays up
// until the changes have lost their weight or left the window.
TEST(run_events, flapping_starts_at_the_high_share_and_settles_below_the_low_one)
{
    const event_rules rules; // 50 and 25
    const QStringList events = events_of("udududududududuuuuuuuuuuuuuuuuuuuuuuu", rules);
    // An event may stand alone in its word or follow another after a plus sign; the count finds
    // the first form, the filter the second.
    EXPECT_EQ(events.count(u"flapping"_s) + events.filter(u"+flapping"_s).size(), 1) << events.join(u' ').toStdString();
    EXPECT_EQ(events.count(u"settled"_s) + events.filter(u"+settled"_s).size(), 1) << events.join(u' ').toStdString();
    // With a regular expression indexOf matches whole words, hence the leading ".*" for a word
    // like "down+flapping". The index found is also the number of the run.
    const qsizetype starts = events.indexOf(QRegularExpression(u".*flapping"_s));
    const qsizetype settles = events.indexOf(QRegularExpression(u".*settled"_s));
    ASSERT_GT(settles, starts);
    // The share when it starts is at least 50 %, when it settles below 25 %.
    site_state_row s;
    // Has to be the same runs as above: the indexes found there are applied to the states folded
    // here.
    const QString runs = u"udududududududuuuuuuuuuuuuuuuuuuuuuuu"_s;
    // Folds the runs again up to and including the one that settles, because events_of gives the
    // events but not the shares behind them.
    for (qsizetype i = 0; i <= settles; ++i) {
        (void)fold_run(s, found_state(runs.at(i).toLatin1()), minute(int(i)), rules);
        if (i == starts) {
            EXPECT_GE(flap_per_cent(s.recent), 50);
        }
        // One run before settling the share is still at or above the low limit, so the settling
        // came at the first run below it, not later.
        if (i == settles - 1) {
            EXPECT_GE(flap_per_cent(s.recent), 25);
        }
    }
    // The loop's last run was the one that settled, so this is the share at that moment.
    EXPECT_LT(flap_per_cent(s.recent), 25);
}

// An event whose names try to break out of each format: a quote and a brace for JSON, line ends
// with a Bcc line for the mail's headers, a ready-made encoded word, a tab and a control
// character. The parent and the sites behind it carry line ends or quotes too. The site is its own
// root cause, as for a down that is not behind a parent.
site_event hostile_event()
{
    site_event e;
    e.event_id = 7;
    e.id = u"127.0.0.9"_s;
    e.id_name = u"机房\"}\r\nBcc: x@evil.example\n=?UTF-8?B?QQ==?=\t\u0001"_s;
    e.probe = u"*"_s;
    e.kind = event_kind::down;
    e.old_state = u"通"_s;
    e.new_state = u"不通"_s;
    e.at = minute(0);
    e.root_cause = e.id_name;
    e.parent_name = u"上级\n网点"_s;
    e.behind = { u"东\"城"_s, u"西\n城"_s };
    return e;
}

TEST(notice_texts, a_hostile_site_name_stays_inside_its_value_on_every_channel)
{
    const site_event e = hostile_event();
    // The JSON reads back as it was.
    const QJsonObject o = QJsonDocument::fromJson(notice_json(e)).object();
    // Equality with the whole name shows that the characters were escaped, neither dropped nor
    // replaced.
    EXPECT_EQ(o.value(u"site"_s).toString(), e.id_name);
    EXPECT_EQ(o.value(u"behind"_s).toArray(), (QJsonArray{ u"东\"城"_s, u"西\n城"_s }));
    EXPECT_EQ(o.value(u"event"_s).toString(), u"down"_s);
    // The environment holds one line a variable, no control character.
    for (const auto& [name, value] : notice_environment(e))
        for (const QChar c : value)
            EXPECT_GE(c.unicode(), 0x20) << name.toStdString();
    // The mail's headers are the five it writes, the name only in encoded words.
    notify_settings s;
    s.mail_from = u"monitor@example.org"_s;
    s.mail_to = { u"noc@example.org"_s };
    // The date is handed in, so the mail does not depend on the clock.
    const QByteArray mail = notice_mail(s, e, u"Mon, 5 Jan 2026 08:00:00 +0800"_s);
    // The headers end at the first empty line. An empty line smuggled in by the name would cut the
    // head short, and the list of header names below would differ.
    const QByteArray head = mail.left(mail.indexOf("\r\n\r\n"));
    QList<QByteArray> names;
    // Proper line ends become single line feeds before the split. A bare line feed then shows up
    // as a further header name, a bare carriage return as a character out of range.
    for (const QByteArray& line : QByteArray(head).replace("\r\n", "\n").split('\n')) {
        // A line that begins with a space continues the header before it and has no name of its
        // own.
        if (!line.startsWith(' '))
            names << line.left(line.indexOf(':'));
        for (const char c : line) // no bare carriage return or line feed, nothing but ASCII
            EXPECT_TRUE(c >= 0x20 && c < 0x7f) << line.constData();
    }
    // Names and order are both compared, so an added header, a doubled one or a lost one fails
    // here.
    EXPECT_EQ(names,
              (QList<QByteArray>{
                "Date", "From", "To", "Subject", "MIME-Version", "Content-Type", "Content-Transfer-Encoding" }));
    EXPECT_FALSE(head.contains("Bcc"));
    // The body is base64 broken into lines; the line ends are taken out before decoding, and the 4
    // skips the empty line itself. Decoded, it holds the name unchanged: in the body it needs no
    // cleaning.
    EXPECT_TRUE(QString::fromUtf8(QByteArray::fromBase64(mail.mid(mail.indexOf("\r\n\r\n") + 4).replace("\r\n", "")))
                  .contains(e.id_name));
}

TEST(notice_texts, a_recovery_says_how_long_the_outage_was)
{
    site_event e = hostile_event();
    // A plain name in place of the hostile one, as the subject is compared letter by letter.
    e.id_name = u"城区分局"_s;
    e.kind = event_kind::up;
    // 3723 seconds are 3600 + 2 × 60 + 3, so 1 hour, 2 minutes and 3 seconds.
    e.outage_seconds = 3723;
    EXPECT_EQ(notice_subject(e), u"网点城区分局（127.0.0.9）恢复，中断了1小时2分3秒"_s);
    EXPECT_TRUE(notice_body(e).contains(u"中断时长：1小时2分3秒（3723秒）"_s));
}

TEST(notice_settings, a_channel_that_cannot_be_used_is_refused_with_its_reason)
{
    // In turn a scheme other than HTTP, no host, no scheme, and a local file.
    for (const QString& url : { u"ftp://127.0.0.1/x"_s, u"http://"_s, u"127.0.0.1:80"_s, u"file:///etc/passwd"_s })
        EXPECT_FALSE(check_webhook_url(url)) << url.toStdString();
    EXPECT_TRUE(check_webhook_url(u"https://127.0.0.1:8443/hook"_s));
    // Checks one server, sender and list of recipients. After the two good calls each refused one
    // differs in a single thing: the scheme, a path after the port, a line break in the sender, a
    // recipient that closes its bracket to add a second address, and no recipient at all.
    const auto mail = [](const char* server, const char* from, QStringList to) {
        notify_settings s;
        s.mail_server = QString::fromUtf8(server);
        s.mail_from = QString::fromUtf8(from);
        s.mail_to = std::move(to);
        return check_mail_settings(s);
    };
    EXPECT_TRUE(mail("smtp://127.0.0.1:25", "a@example.org", { u"b@example.org"_s }));
    EXPECT_TRUE(mail("smtps://127.0.0.1:465", "a@example.org", { u"b@example.org"_s }));
    EXPECT_FALSE(mail("http://127.0.0.1:25", "a@example.org", { u"b@example.org"_s }));
    EXPECT_FALSE(mail("smtp://127.0.0.1:25/x", "a@example.org", { u"b@example.org"_s }));
    EXPECT_FALSE(mail("smtp://127.0.0.1:25", "a@example.org\r\nBcc: c@example.org", { u"b@example.org"_s }));
    EXPECT_FALSE(mail("smtp://127.0.0.1:25", "a@example.org", { u"b@example.org>, <c@example.org"_s }));
    EXPECT_FALSE(mail("smtp://127.0.0.1:25", "a@example.org", {}));
    // With nothing set, the reason names the key to fill in.
    const status refused = check_mail_settings({});
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().contains(u"MailServer"_s));
}

TEST(notice_settings, a_password_file_that_others_may_read_is_refused_and_never_quoted)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"mail.pw"_s);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two lines, of which the first, without its line end, is the password.
    f.write("s3cret-pw\nsecond line\n");
    // Closing writes the buffered bytes out; the reader opens the file by its path and would
    // otherwise find it empty.
    f.close();
    ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const result<QString> shared = read_password_file(path);
    ASSERT_FALSE(shared);
    // The refusal tells how to mend the mode but must not quote what the file holds, since such
    // texts can end up in a log or an event.
    EXPECT_TRUE(shared.error().contains(u"chmod 600"_s));
    EXPECT_FALSE(shared.error().contains(u"s3cret"_s));
    ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    const result<QString> own = read_password_file(path);
    ASSERT_TRUE(own);
    EXPECT_EQ(*own, u"s3cret-pw"_s);
    // A folder in place of the file is refused as well.
    EXPECT_FALSE(read_password_file(dir.path()));
    // A mail with a refused password file fails at once, saying why and not the password.
    notify_settings s;
    s.mail_server = u"smtp://127.0.0.1:1"_s;
    s.mail_from = u"a@example.org"_s;
    s.mail_to = { u"b@example.org"_s };
    s.mail_user = u"a"_s;
    s.mail_password_file = path;
    // Earlier the group could read the file, now others can: either is enough for a refusal.
    ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    const channel_answer a = send_notice_mail(s, hostile_event());
    EXPECT_FALSE(a.ok);
    // The answer names the setting of the password file and not a failed connection.
    EXPECT_TRUE(a.text.contains(u"MailPasswordFile"_s)) << a.text.toStdString();
    EXPECT_FALSE(a.text.contains(u"s3cret"_s));
}

// A webhook on HTTPS whose server shows a certificate nobody signed is refused, saying why: certificates are verified.
TEST(notice_channels, a_webhook_whose_certificate_cannot_be_verified_is_refused)
{
    QTemporaryDir dir;
    const QString openssl = u"/usr/bin/openssl"_s;
    if (!QFile::exists(openssl))
        GTEST_SKIP() << "no openssl program";
    // Makes a key and a certificate signed with that same key, which no authority vouches for.
    // With -nodes the key is stored without a passphrase, so the server can start without asking
    // for one.
    const test::run_result made = test::run_program(openssl,
                                                    { u"req"_s,
                                                      u"-x509"_s,
                                                      u"-newkey"_s,
                                                      u"rsa:2048"_s,
                                                      u"-nodes"_s,
                                                      u"-days"_s,
                                                      u"1"_s,
                                                      u"-subj"_s,
                                                      u"/CN=127.0.0.1"_s,
                                                      u"-keyout"_s,
                                                      dir.filePath(u"key.pem"_s),
                                                      u"-out"_s,
                                                      dir.filePath(u"cert.pem"_s) });
    ASSERT_EQ(made.exit_code, 0) << made.err.constData();
    // The port is picked before the server starts, as both the server's command line and the
    // webhook's address need it.
    const int port = test::closed_loopback_port();
    test::started_program server = test::start_program(openssl,
                                                       { u"s_server"_s,
                                                         u"-accept"_s,
                                                         u"127.0.0.1:%1"_s.arg(port),
                                                         u"-cert"_s,
                                                         dir.filePath(u"cert.pem"_s),
                                                         u"-key"_s,
                                                         dir.filePath(u"key.pem"_s),
                                                         u"-www"_s,
                                                         u"-quiet"_s });
    // Says that the process runs, not that it listens yet; the loop below waits for that.
    ASSERT_TRUE(server.started());
    // Until it listens, a webhook is refused for the want of a server, not for the certificate.
    notify_settings s;
    s.webhook = u"https://127.0.0.1:%1/hook"_s.arg(port);
    s.webhook_timeout_s = 5;
    channel_answer a;
    // Ends at the first answer that does not speak of connecting. With 100 tries and 50 ms between
    // them, a server that never listens leaves the last connection failure in a, and the check for
    // the certificate fails.
    for (int tries = 0; tries < 100; ++tries) {
        a = post_notice_webhook(s, hostile_event());
        if (!a.text.contains(u"connect"_s, Qt::CaseInsensitive))
            break;
        QThread::msleep(50);
    }
    EXPECT_FALSE(a.ok);
    EXPECT_TRUE(a.text.contains(u"certificate"_s, Qt::CaseInsensitive)) << a.text.toStdString();
    EXPECT_TRUE(a.text.startsWith(u"Webhook 没有送达"_s)) << a.text.toStdString();
}

// The acknowledgements on a database: 城区 down in the network's view, 郊区 not.
class acknowledgements : public ::testing::TestWithParam<dialect>
{
protected:
    void SetUp() override
    {
        // Each test gets a database of its own, on the server the parameter names.
        db = GetParam() == dialect::sqlite ? test_db::sqlite_database() : test_db::postgresql_database();
        ZR_NEED_DATABASE(db);
        t.params = db->params;
        ASSERT_EQ(t.connect(), 0) << t.sqlerrtext.toStdString();
        for (const QString& s : test_db::schema_statements(GetParam(), { u"help_meshwork"_s }))
            ASSERT_TRUE(t.execute(s)) << s.toStdString();
        // Both sites stand directly under the root, so neither is behind the other.
        for (const auto& [id, name] : { std::pair{ u"10.0.0.2"_s, u"城区"_s }, std::pair{ u"10.0.0.4"_s, u"郊区"_s } })
            ASSERT_TRUE(t.execute(u"INSERT INTO help_meshwork (meshwork_type, id, id_name, parent_name) VALUES (?, ?, "
                                  u"?, '\\root')"_s,
                                  { organisation_network(), id, name }));
        // Committed, because some tests open further connections, which would not see the rows
        // otherwise.
        ASSERT_TRUE(t.commit());
        // The first run of both sites. 城区, found down with no state before, makes a down event
        // whose notice is due; 郊区, found up, has no problem. The tests below start from here.
        const ping_grade down{ u"不通"_s, {}, {} }, up{ u"通"_s, u"好"_s, u"4"_s };
        ASSERT_TRUE(store_history(t,
                                  { { u"城区"_s, u"10.0.0.2"_s, {}, down, false, u"甲"_s },
                                    { u"郊区"_s, u"10.0.0.4"_s, { 1, 1, 1, 1 }, up, false, u"甲"_s } },
                                  std::nullopt));
    }

    // One text an event, the newest first: kind, site, who and comment. Empty parts keep their
    // spaces, so a taking back without a comment ends in a space.
    QStringList kinds()
    {
        QStringList out;
        const auto events = read_events(t, { std::nullopt, std::nullopt, 100, true });
        EXPECT_TRUE(events);
        if (events)
            for (const site_event& e : *events)
                out << event_kind_word(e.kind) + u' ' + e.id_name + u' ' + e.by + u' ' + e.comment;
        return out;
    }

    // Declared before the transaction and so destroyed after it: the connection is gone before the
    // database is.
    std::unique_ptr<test_db::test_database> db;
    transaction t;
};

// First the refusals, which must leave the list of events as it was, then an acknowledgement given
// twice and taken back.
TEST_P(acknowledgements, are_refused_changing_nothing_and_given_and_taken_back_as_events)
{
    const QStringList before = kinds();
    const struct
    {
        QString site;
        QByteArray comment;
        std::optional<QDateTime> until;
        // A part of the reason that tells this refusal from the others; without it a case could
        // pass by being refused for something else.
        QString says;
    } refused[] = {
        { u"北区"_s, "报修", std::nullopt, u"没有这个网点"_s },
        { u"郊区"_s, "报修", std::nullopt, u"没有故障"_s },
        { u"城区"_s, "\xff\xfe", std::nullopt, u"UTF-8"_s },
        { u"城区"_s, QByteArray(254, 'x') + "长", std::nullopt, u"过长"_s },
        { u"城区"_s, "  ", std::nullopt, u"请写上"_s },
        { u"城区"_s, "报修", minute(0), u"已经过去"_s },
    };
    for (const auto& r : refused) {
        const status s = acknowledge(t, r.site, r.comment, r.until, u"A002"_s);
        ASSERT_FALSE(s) << r.says.toStdString();
        EXPECT_TRUE(s.error().contains(r.says)) << s.error().toStdString();
        // Said alike in the window and on the command line: no option named.
        EXPECT_FALSE(s.error().contains(u"--"_s)) << s.error().toStdString();
    }
    // There is nothing to take back yet, and that is an error and not a silent success.
    EXPECT_FALSE(remove_acknowledgement(t, u"城区"_s, u"A002"_s));
    EXPECT_EQ(kinds(), before);
    // 255 GBK bytes are taken (a Chinese character is two).
    ASSERT_TRUE(acknowledge(t, u"10.0.0.2"_s, QByteArray(253, 'x') + "长", std::nullopt, u"A002"_s));
    // The same site, given by its name this time and by its address before. The later
    // acknowledgement takes the place of the first in the current problems, while both stay in the
    // events.
    ASSERT_TRUE(acknowledge(t, u"城区"_s, "已报修", std::nullopt, u"A002"_s));
    const auto problems = current_problems(t);
    ASSERT_TRUE(problems);
    // 郊区 is up and so does not appear.
    ASSERT_EQ(problems->size(), 1u);
    EXPECT_EQ(problems->front().ack_by, u"A002"_s);
    EXPECT_EQ(problems->front().ack_comment, u"已报修"_s);
    EXPECT_EQ(problems->front().probes, QStringList{ u"甲"_s });
    // Another user than the one who gave it may take it back, and the event names the one who did.
    ASSERT_TRUE(remove_acknowledgement(t, u"城区"_s, u"A003"_s));
    const QStringList after = kinds();
    ASSERT_EQ(after.size(), before.size() + 3); // two acknowledgements and their taking back
    EXPECT_EQ(after.front(), u"unack 城区 A003 "_s);
    EXPECT_EQ(after.at(1), u"ack 城区 A002 已报修"_s);
    const auto cleared = current_problems(t);
    ASSERT_TRUE(cleared);
    // The problem itself is still listed, as the site is still down; only the acknowledgement is
    // gone.
    EXPECT_TRUE(cleared->front().ack_by.isEmpty());
}

// 城区's two sites, down behind it, stay down when it recovers: each is its own root now. The one not acknowledged
// gets the down notice it did not get behind its parent, once; the acknowledged one none.
TEST_P(acknowledgements, a_site_left_down_when_its_parent_recovers_is_told_once_unless_acknowledged)
{
    for (const auto& [id, name] : { std::pair{ u"10.0.0.5"_s, u"东街"_s }, std::pair{ u"10.0.0.6"_s, u"西街"_s } })
        ASSERT_TRUE(t.execute(u"INSERT INTO help_meshwork (meshwork_type, id, id_name, parent_name) VALUES (?, ?, ?, "
                              u"'城区')"_s,
                              { organisation_network(), id, name }));
    ASSERT_TRUE(t.commit());
    const ping_grade down{ u"不通"_s, {}, {} }, up{ u"通"_s, u"好"_s, u"4"_s };
    // One run of a single probe: the parent's grade varies, the two sites are down in each run,
    // and the flag says whether they count as behind the parent.
    const auto run = [&](const ping_grade& parent, bool behind) {
        ASSERT_TRUE(store_history(t,
                                  { { u"城区"_s, u"10.0.0.2"_s, {}, parent, false, u"甲"_s },
                                    { u"东街"_s, u"10.0.0.5"_s, {}, down, behind, u"甲"_s },
                                    { u"西街"_s, u"10.0.0.6"_s, {}, down, behind, u"甲"_s } },
                                  std::nullopt));
    };
    // Acknowledgements are left out, as they would make the two sites' lists differ for a reason
    // not tested here. The root cause shows under whose name a down was told.
    const auto notices_of = [&](const QString& site) {
        QStringList out;
        const auto events = read_events(t, { std::nullopt, site, 100, true });
        EXPECT_TRUE(events);
        if (events)
            for (const site_event& e : *events)
                if (e.kind != event_kind::ack)
                    out << event_kind_word(e.kind) + u' ' + e.root_cause + u' ' +
                             (e.notice == notice_state::none ? u"none"_s : u"due"_s);
        return out;
    };
    // Both sites get a down with 城区 as its root and no notice of their own. The acknowledgement
    // has to come before the parent recovers, since the new down is decided in that run.
    run(down, true);
    ASSERT_TRUE(acknowledge(t, u"东街"_s, "已报修", std::nullopt, u"A002"_s));
    run(up, false);
    // A second run with nothing changed: the lists below still hold two downs each, so the new
    // down is not told again.
    run(up, false);
    // Newest first: the down in the site's own name after the parent recovered, then the one
    // behind the parent.
    EXPECT_EQ(notices_of(u"西街"_s), (QStringList{ u"down 西街 due"_s, u"down 城区 none"_s }));
    EXPECT_EQ(notices_of(u"东街"_s), (QStringList{ u"down 东街 none"_s, u"down 城区 none"_s }));
}

// Two probes that send the due notices at the same moment (城区's down is due): the one that takes the notice sends
// it, the other finds nothing to send.
using notice_sending = acknowledgements;

TEST_P(notice_sending, two_probes_sending_at_once_send_a_notice_once)
{
    QTemporaryDir dir;
    const QString sent = dir.filePath(u"sent.txt"_s);
    const QString script = dir.filePath(u"notice.sh"_s);
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The half second keeps the first sending under way while the other probe looks for due
    // notices. The line is appended, so a second sending would show as a second line.
    f.write("#!/bin/sh\nsleep 0.5\necho \"$VORDEN_EVENT $VORDEN_SITE\" >> '" + QFile::encodeName(sent) + "'\n");
    f.close();
    ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    notify_settings channels;
    channels.command = script;
    // Starts as failures: a thread that cannot connect returns early and leaves its "not run" for
    // the checks below. Each thread writes just its own element, so no lock is needed.
    std::vector<result<notices_sent>> outcomes(2, result<notices_sent>::failure(u"not run"_s));
    std::vector<std::thread> probes;
    for (int i = 0; i < 2; ++i)
        probes.emplace_back([&, i] {
            // A connection for each thread, as two probes would have; the fixture's own is not
            // shared between them.
            transaction own;
            own.params = db->params;
            if (own.connect() != 0)
                return;
            outcomes[size_t(i)] = send_due_notices(own, channels, i ? u"乙"_s : u"甲"_s, [](const QString&) {});
            (void)own.disconnect();
        });
    for (std::thread& p : probes)
        p.join();
    ASSERT_TRUE(outcomes[0]) << outcomes[0].error().toStdString();
    ASSERT_TRUE(outcomes[1]) << outcomes[1].error().toStdString();
    // Which of the two sends is left to chance, so only the sum is fixed.
    EXPECT_EQ(outcomes[0]->sent + outcomes[1]->sent, 1);
    QFile said(sent);
    ASSERT_TRUE(said.open(QIODevice::ReadOnly));
    // The command learns the event and the site from its environment; a single line means it ran
    // once.
    EXPECT_EQ(said.readAll(), QByteArray("down 城区\n"));
}

// The parameter's name ends up in the test's name, so a failure shows on which database it
// happened.
INSTANTIATE_TEST_SUITE_P(dialects,
                         acknowledgements,
                         ::testing::Values(dialect::sqlite, dialect::postgresql),
                         [](const auto& info) {
                             return std::string(info.param == dialect::sqlite ? "sqlite" : "postgresql");
                         });

// A notice no channel takes is tried Attempts times, one a sending, and then given up; the event keeps it all.
TEST_P(notice_sending, a_notice_no_channel_takes_is_given_up_after_its_attempts)
{
    // Ends with status 1 and does nothing else, so this channel fails each time.
    notify_settings channels;
    channels.command = u"/bin/false"_s;
    channels.attempts = 2;
    QStringList said;
    // With two attempts allowed, the first sending fails and leaves the notice for a retry, the
    // second fails and gives it up, and the third finds nothing due and counts neither.
    for (int i = 0; i < 3; ++i) {
        const auto sent = send_due_notices(t, channels, u"甲"_s, [&](const QString& line) { said << line; });
        ASSERT_TRUE(sent) << sent.error().toStdString();
        EXPECT_EQ(sent->retried, i == 0 ? 1 : 0);
        EXPECT_EQ(sent->given_up, i == 1 ? 1 : 0);
    }
    // One line for each failed attempt; the third sending says nothing.
    EXPECT_EQ(said.size(), 2) << said.join(u'\n').toStdString();
    const auto events = read_events(t, { std::nullopt, u"城区"_s, 10, true });
    ASSERT_TRUE(events);
    ASSERT_EQ(events->size(), 1u);
    EXPECT_EQ(events->front().notice, notice_state::given_up);
    EXPECT_EQ(events->front().notice_attempts, 2);
    // The event keeps the reason the command gave, here its exit status, so it can be read after
    // the notice was given up.
    EXPECT_TRUE(events->front().notice_result.contains(u"退出状态 1"_s)) << events->front().notice_result.toStdString();
}

// The alias shares the fixture, but GoogleTest registers parameterised tests under the name
// written in TEST_P. Without an instantiation of their own the notice_sending tests would not run.
INSTANTIATE_TEST_SUITE_P(dialects,
                         notice_sending,
                         ::testing::Values(dialect::sqlite, dialect::postgresql),
                         [](const auto& info) {
                             return std::string(info.param == dialect::sqlite ? "sqlite" : "postgresql");
                         });

} // namespace
} // namespace zr
