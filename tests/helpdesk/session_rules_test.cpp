/*
 * Feeds rows of server session data to one conversion function and compares the login record that
 * comes back, or its absence, with what a table expects. Each table row holds four column values,
 * a flag telling whether a record is due, and the fields that record should carry. One loop runs
 * through the table, so a new rule is covered by adding a row.
 */
#include "helpdesk/logic/session_rules.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct session_case
{
    const char* what;
    // Held as variants so that a row can pass a fraction such as 19.9 or a typed null, as a
    // database column may.
    QVariant spid, hostname, dbname, cmd;
    bool busy;
    // The idle rows leave this and the later fields at their defaults, since they are not compared
    // when no record is due.
    long long id = 0;
    QString cadre_no = {}, user_code = {};
    QVariant login_dbas = {}, login_stat = {};
};

// A null that still carries the text type, unlike u""_s, which is text of length zero.
const QVariant null_text = QVariant(QMetaType::fromType<QString>());

TEST(session_rules, a_session_becomes_a_login_run_row_unless_it_awaits_a_command)
{
    const session_case cases[] = {
        { "idle", 17, u"A001"_s, u"report"_s, u"AWAITING COMMAND"_s, false },
        { "idle, padded", 17, u"A001"_s, u"report"_s, u"AWAITING COMMAND   "_s, false },
        { "running a query",
          18,
          u"A001"_s,
          u"report"_s,
          u"SELECT"_s,
          true,
          18,
          u"A001"_s,
          u"A001"_s,
          u"report"_s,
          u"SELECT"_s },
        { "other case is another command",
          18,
          u"A001"_s,
          u"report"_s,
          u"awaiting command"_s,
          true,
          18,
          u"A001"_s,
          u"A001"_s,
          u"report"_s,
          u"awaiting command"_s },
        { "no command", 20, u"A002"_s, u"report"_s, null_text, true, 20, u"A002"_s, u"A002"_s, u"report"_s, null_text },
        { "fraction of the session number dropped",
          19.9,
          u"A001"_s,
          u"report"_s,
          u"INSERT"_s,
          true,
          19,
          u"A001"_s,
          u"A001"_s,
          u"report"_s,
          u"INSERT"_s },
        { "padded host and database",
          21,
          u"A001      "_s,
          u"report    "_s,
          u"UPDATE          "_s,
          true,
          21,
          u"A001"_s,
          u"A001"_s,
          u"report"_s,
          u"UPDATE"_s },
        { "host name past six bytes",
          22,
          u"A0012345"_s,
          u"report"_s,
          u"SELECT"_s,
          true,
          22,
          u"A00123"_s,
          u"A0012345"_s,
          u"report"_s,
          u"SELECT"_s },
        { "cut at a character boundary",
          23,
          u"ab张三丰"_s,
          u"report"_s,
          u"SELECT"_s,
          true,
          23,
          u"ab张三"_s,
          u"ab张三丰"_s,
          u"report"_s,
          u"SELECT"_s },
        { "cut never splits a character",
          24,
          u"abc张三"_s,
          u"report"_s,
          u"SELECT"_s,
          true,
          24,
          u"abc张"_s,
          u"abc张三"_s,
          u"report"_s,
          u"SELECT"_s },
        { "no host name", 25, null_text, u"report"_s, u"SELECT"_s, true, 25, u""_s, u""_s, u"report"_s, u"SELECT"_s },
        { "database name cut to its column",
          26,
          u"A001"_s,
          QString(40, u'd'),
          u"SELECT"_s,
          true,
          26,
          u"A001"_s,
          u"A001"_s,
          QString(30, u'd'),
          u"SELECT"_s },
    };
    for (const session_case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto s = zr::busy_session_from(c.spid, c.hostname, c.dbname, c.cmd);
        // A mismatch here ends the whole test, so the rows after it are not tried.
        ASSERT_EQ(s.has_value(), c.busy);
        // An empty optional must not be dereferenced below.
        if (!s)
            continue;
        EXPECT_EQ(s->id, c.id);
        // The limit is six bytes with two for a Chinese character: "ab张三丰" would take 8 and keeps
        // "ab张三" (6), while "abc张三" would take 7 and keeps "abc张" (5) rather than half a
        // character.
        EXPECT_EQ(s->cadre_no, c.cadre_no);
        EXPECT_EQ(s->user_code, c.user_code);
        EXPECT_EQ(s->login_dbas, c.login_dbas);
        // Compared on its own because toString() gives empty text for a null and for an empty
        // string alike.
        EXPECT_EQ(s->login_stat.isNull(), c.login_stat.isNull());
        EXPECT_EQ(s->login_stat.toString(), c.login_stat.toString());
    }
}

} // namespace
