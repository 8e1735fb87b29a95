/*
 * Runs the session job against a real PostgreSQL server and compares what it stores with sessions
 * the test has opened itself. The fixture makes a pair of schemas for this process, and admin_
 * seeds the tables and reads them back, while the job works through a connection of its own. The
 * client sessions go straight through libpq, because they must stay busy or idle while the job
 * looks at them. For each run the order is seed, connect, run the job, disconnect, then compare;
 * the sessions are opened once and serve all runs of a test.
 */
#include "helpdesk/logic/session_job.h"

#include "app/database_setup.h"
#include "platform/core/seams.h"
#include "tests/support/test_databases.h"

#include <QCoreApplication>

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <map>
#include <memory>
#include <set>
#include <thread>

using namespace Qt::StringLiterals;

// Readable failure messages for the texts compared below.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using user_states = std::map<QString, QString>;
// id, cadre_no, login_dbas, login_stat
using login_run_rows = std::multiset<std::tuple<long long, QString, QString, QString>>;

// The two values of come_stat that the tests tell apart: seed gives every user querying, and the
// job is expected to leave it only for users with a busy session.
const QString waiting = u"等待"_s;
const QString querying = u"查询"_s;

::testing::AssertionResult executes(zr::transaction& t, const QString& sql, const QVariantList& binds = {})
{
    // Returns an assertion result instead of asserting, so that the caller decides whether to
    // stop, and the failure names both the statement and the database's error.
    const auto done = t.execute(sql, binds);
    if (done)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << sql.toStdString() << ": " << done.error().toStdString();
}

// Uses EXPECT because ASSERT cannot leave a function that returns a value; after a failed select
// the map is empty and the caller's comparison fails too.
user_states users_of(zr::transaction& t)
{
    user_states out;
    const auto rows = t.select(u"select cadre_no, come_stat from "_s + t.report_table(u"login_id"_s));
    EXPECT_TRUE(rows.ok()) << rows.error().toStdString();
    if (rows)
        for (const auto& r : *rows)
            out[r.at(0).toString()] = r.at(1).toString();
    return out;
}

// A multiset, because the select has no order, while a row stored twice must still count twice.
login_run_rows login_run_of(zr::transaction& t)
{
    login_run_rows out;
    const auto rows = t.select(u"select id, cadre_no, login_dbas, login_stat from login_run"_s);
    EXPECT_TRUE(rows.ok()) << rows.error().toStdString();
    if (rows)
        for (const auto& r : *rows)
            out.insert({ r.at(0).toLongLong(), r.at(1).toString(), r.at(2).toString(), r.at(3).toString() });
    return out;
}

// Every user querying and a stale row in login_run, as an earlier run may have left them.
void seed(zr::transaction& t, const QStringList& codes)
{
    // report_table gives the table's name as this connection has to write it, so it is put into
    // the text and not bound as a value.
    const QString login_id = t.report_table(u"login_id"_s);
    ASSERT_TRUE(executes(t, u"delete from "_s + login_id));
    for (const QString& code : codes)
        ASSERT_TRUE(
          executes(t, u"insert into "_s + login_id + u" (cadre_no, come_stat) values (?, ?)"_s, { code, querying }));
    ASSERT_TRUE(executes(t, u"delete from login_run"_s));
    // This row tells whether the job replaced the contents of login_run: it must be gone after a
    // successful run and still be there after a failed one.
    ASSERT_TRUE(
      executes(t, u"insert into login_run (id, cadre_no, login_dbas, login_stat) values (1, 'OLD', 'x', 'y')"_s));
    // The job reads through another connection, which sees the seeded rows only once they are
    // committed.
    ASSERT_TRUE(t.commit().ok());
}

const login_run_rows stale_login_run = { { 1, u"OLD"_s, u"x"_s, u"y"_s } };

// --- PostgreSQL: real sessions of the shared query login -----------------------------------------------------

QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

// One client session of its own, through libpq, so that it can stay busy while the job looks at it.
class pg_session
{
public:
    pg_session(const QString& login, const QString& code)
    {
        // The values go in without quotes, so none may contain a space. The user's code travels as
        // the application name, which is how a session of the shared login can be traced to a
        // person.
        const QString conninfo =
          u"host=%1 port=%2 dbname=%3 user=%4 application_name=%5"_s.arg(zr::test_db::pg_server().host,
                                                                         QString::number(zr::test_db::pg_server().port),
                                                                         zr::test_db::pg_server().database,
                                                                         login,
                                                                         code);
        conn_ = PQconnectdb(conninfo.toUtf8().constData());
    }
    // Closing the connection alone would not end a running pg_sleep on the server, so the
    // statement is cancelled first. On an idle session the cancel has no effect, and PQgetCancel
    // gives null when there is no usable connection.
    ~pg_session()
    {
        if (PGcancel* c = PQgetCancel(conn_)) {
            char buffer[256];
            PQcancel(c, buffer, sizeof buffer);
            PQfreeCancel(c);
        }
        PQfinish(conn_);
    }
    bool ok() const { return PQstatus(conn_) == CONNECTION_OK; }
    QString error() const { return QString::fromUtf8(PQerrorMessage(conn_)); }
    // The server process's number, the same one pg_stat_activity shows as pid.
    long long pid() const { return PQbackendPID(conn_); }
    // Leaves the session running a statement that outlasts the job.
    bool start_busy() { return PQsendQuery(conn_, "select pg_sleep(600)") == 1; }
    // Leaves the session waiting for its client inside an open transaction.
    bool open_transaction()
    {
        // PQexec returns the result of the last command in the text, here the select, hence the
        // check for tuples. The explicit begin keeps the transaction open afterwards.
        PGresult* r = PQexec(conn_, "begin; select 1");
        const bool done = PQresultStatus(r) == PGRES_TUPLES_OK;
        PQclear(r);
        return done;
    }

private:
    PGconn* conn_ = nullptr;
};

struct session_plan
{
    bool query_login; // the shared query login, or another one
    QString code;     // its application name
    // idle needs no step of its own: a session that has connected and sent nothing is idle.
    enum { busy, idle, idle_in_transaction } kind;
};

class session_job_postgresql : public ::testing::Test
{
protected:
    // A skip or a failed assertion leaves this method early, but TearDown still runs, so admin_
    // may be null there.
    void SetUp() override
    {
        zr::seams::reset();
        if (zr::test_db::pg_server().host.isEmpty()) {
            // With ZR_REQUIRE_PG set to 1 a missing server is a failure, so a run meant to cover
            // PostgreSQL cannot pass by skipping.
            if (env("ZR_REQUIRE_PG") == u"1")
                FAIL() << "ZR_REQUIRE_PG is set but the PostgreSQL server is not described";
            GTEST_SKIP() << "no PostgreSQL server (run through ./test)";
        }
        // The process number keeps test processes running side by side apart: process 4321 works
        // in zr_sessions_4321 and zr_sessions_4321_report.
        schema_ = u"zr_sessions_%1"_s.arg(QCoreApplication::applicationPid());
        admin_ = connection(zr::test_db::pg_server().user, u"setup"_s);
        ASSERT_EQ(admin_->connect(), 0) << admin_->sqlerrtext.toStdString();
        // An earlier process with the same number may have ended before its TearDown and left its
        // schemas behind.
        ASSERT_TRUE(executes(*admin_, u"drop schema if exists %1 cascade"_s.arg(schema_)));
        ASSERT_TRUE(executes(*admin_, u"drop schema if exists %1_report cascade"_s.arg(schema_)));
        ASSERT_TRUE(executes(*admin_, u"create schema %1"_s.arg(schema_)));
        const auto made = zr::set_up_postgresql(*admin_, schema_ + u"_report"_s, false);
        ASSERT_TRUE(made.ok()) << made.error().toStdString();
        // Two logins, two schemas and two grants make eight statements. They have to follow the
        // setup, because a grant on all tables covers only the tables that exist at that moment.
        for (const QString& login : { zr::test_db::pg_server().query_login, zr::test_db::pg_server().other_login })
            for (const QString& s : { schema_, schema_ + u"_report"_s })
                for (const QString& grant :
                     { u"grant usage on schema %1 to %2"_s, u"grant all on all tables in schema %1 to %2"_s })
                    ASSERT_TRUE(executes(*admin_, grant.arg(s, login)));
        ASSERT_TRUE(admin_->commit().ok());
    }

    void TearDown() override
    {
        zr::seams::reset();
        // Destroying the sessions cancels their statements and closes them before the schemas are
        // dropped.
        sessions_.clear();
        if (admin_ && admin_->is_connected()) {
            (void)admin_->execute(u"drop schema if exists %1 cascade"_s.arg(schema_));
            (void)admin_->execute(u"drop schema if exists %1_report cascade"_s.arg(schema_));
            (void)admin_->disconnect();
        }
    }

    // A transaction as the host makes it: the schema of this test first on the search path, the "Report"
    // database as the schema beside it, the signed-in user's code as the application name.
    std::unique_ptr<zr::transaction> connection(const QString& login, const QString& code)
    {
        auto t = std::make_unique<zr::transaction>();
        t->params.sql_dialect = zr::dialect::postgresql;
        t->params.driver = u"QPSQL"_s;
        t->params.host = zr::test_db::pg_server().host;
        t->params.port = zr::test_db::pg_server().port;
        t->params.database = zr::test_db::pg_server().database;
        t->params.user = login;
        t->params.report = schema_ + u"_report"_s;
        t->params.options = u"options=-csearch_path=%1"_s.arg(schema_);
        t->params.application_name = code;
        return t;
    }

    // Opens the sessions and waits until the server shows each in the state it was put in.
    std::vector<long long> open_sessions(const std::vector<session_plan>& plans)
    {
        // The numbers keep the order of the plans, whatever the kind, so pid[3] belongs to the
        // fourth plan.
        std::vector<long long> pids;
        for (const session_plan& s : plans) {
            auto session = std::make_unique<pg_session>(
              s.query_login ? zr::test_db::pg_server().query_login : zr::test_db::pg_server().other_login, s.code);
            EXPECT_TRUE(session->ok()) << session->error().toStdString();
            if (s.kind == session_plan::busy) {
                EXPECT_TRUE(session->start_busy());
            } else if (s.kind == session_plan::idle_in_transaction) {
                EXPECT_TRUE(session->open_transaction());
            }
            pids.push_back(session->pid());
            sessions_.push_back(std::move(session));
        }
        wait_until_active(plans, pids);
        return pids;
    }

    // Only the busy sessions are counted. The plans must not be empty, since the list of numbers
    // would then make the select invalid.
    void wait_until_active(const std::vector<session_plan>& plans, const std::vector<long long>& pids)
    {
        long long busy = 0;
        for (const session_plan& s : plans)
            busy += s.kind == session_plan::busy;
        // A statement sent is not yet a statement running: the server shows it once the backend has started it.
        for (int attempt = 0; attempt < 600; ++attempt) {
            QStringList list;
            for (long long pid : pids)
                list << QString::number(pid);
            // The commit after each look matters: within one transaction PostgreSQL can keep
            // showing the same snapshot of pg_stat_activity, and the loop would never see a
            // change.
            const auto row = admin_->select_row(
              u"select count(*) from pg_stat_activity where state = 'active' and pid in (%1)"_s.arg(list.join(u',')));
            (void)admin_->commit();
            if (row && *row && (**row).at(0).toLongLong() == busy)
                return;
            // 600 attempts with 20 ms between them give the sessions at least 12 seconds to start.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ADD_FAILURE() << "the busy sessions did not start";
    }

    QString schema_;
    std::unique_ptr<zr::transaction> admin_;
    std::vector<std::unique_ptr<pg_session>> sessions_;
};

// A009 is the code the job itself connects with; the others belong to the sessions opened by the
// tests.
const QStringList pg_users = { u"A001"_s, u"A002"_s, u"A003"_s, u"A004"_s, u"A005"_s, u"A006"_s, u"A009"_s };

user_states all_users(const QString& state)
{
    user_states out;
    for (const QString& code : pg_users)
        out[code] = state;
    return out;
}

TEST_F(session_job_postgresql, login_run_holds_the_busy_sessions_of_the_query_login)
{
    // A001 has two busy sessions, which must give two rows but one marked user. A002 and A004 use
    // the shared login without running anything, and A005 is busy under another login, so none of
    // these three may appear.
    const std::vector<long long> pid = open_sessions({
      { true, u"A001"_s, session_plan::busy },
      { true, u"A001"_s, session_plan::busy },
      { true, u"A002"_s, session_plan::idle },
      { true, u"A003"_s, session_plan::busy },
      { true, u"A004"_s, session_plan::idle_in_transaction },
      { false, u"A005"_s, session_plan::busy },
      { false, u"A006"_s, session_plan::idle },
    });
    const QString db = zr::test_db::pg_server().database;
    // Plans 0, 1 and 3 are the busy ones of the query login. SELECT is the command of the
    // statement they run, select pg_sleep(600).
    const login_run_rows expected = { { pid[0], u"A001"_s, db, u"SELECT"_s },
                                      { pid[1], u"A001"_s, db, u"SELECT"_s },
                                      { pid[3], u"A003"_s, db, u"SELECT"_s } };
    user_states users = all_users(waiting);
    users[u"A001"_s] = users[u"A003"_s] = querying;

    // The monitoring login of the documentation, and the shared login itself, whose own session must not count.
    for (const QString& job_login : { zr::test_db::pg_server().user, zr::test_db::pg_server().query_login }) {
        SCOPED_TRACE(job_login.toStdString());
        // Seeded again in each round, since the round before has changed both tables.
        seed(*admin_, pg_users);
        // In the second round this connection also belongs to the query login. If the job counted
        // its own session, A009 would be marked and login_run would hold an extra row.
        auto sqlca = connection(job_login, u"A009"_s);
        ASSERT_EQ(sqlca->connect(), 0) << sqlca->sqlerrtext.toStdString();
        const auto done = zr::run_session_job(*sqlca, zr::test_db::pg_server().query_login);
        ASSERT_TRUE(done.ok()) << done.error().toStdString();
        ASSERT_TRUE(sqlca->disconnect().ok());
        // An exact match, so it also shows that the row OLD from seed is gone.
        EXPECT_EQ(login_run_of(*admin_), expected);
        EXPECT_EQ(users_of(*admin_), users);
        (void)admin_->commit();
        // What the job hands back to show is what it stored.
        login_run_rows handed;
        for (const zr::busy_session& s : done->busy)
            handed.insert({ s.id, s.cadre_no, s.login_dbas.toString(), s.login_stat.toString() });
        EXPECT_EQ(handed, expected);
        // Only a lower bound, as the server may show further sessions of that login.
        EXPECT_GE(done->sessions.size(), size_t(5)); // the five sessions of the query login opened above
    }
}

TEST_F(session_job_postgresql, a_failure_stops_the_job_and_reports_it)
{
    const std::vector<long long> pid =
      open_sessions({ { true, u"A001"_s, session_plan::busy }, { true, u"A003"_s, session_plan::busy } });
    // The job goes through the sessions in the order of their numbers.
    const QString first_marked = pid[0] < pid[1] ? u"A001"_s : u"A003"_s;
    // Not const, because the expected states of the second case are completed below, once
    // first_marked is known.
    struct
    {
        const char* what;
        QString job_login;
        int nth; // 0: no injected failure
        QString error;
        user_states users_after;
    } cases[] = {
        // Without the monitoring role the server hides the state of other logins' sessions.
        { "a login that may not see the sessions",
          zr::test_db::pg_server().other_login,
          0,
          u"pg_monitor"_s,
          all_users(waiting) },
        // 1 reset, 2 session list, 3 own session, 4 and 5 the two users marked.
        { "marking the second user", zr::test_db::pg_server().user, 5, u"connection reset"_s, all_users(waiting) },
    };
    // The fifth statement fails, so the reset and the first mark have been carried out: everyone
    // is waiting except the user with the lower session number.
    cases[1].users_after[first_marked] = querying;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        seed(*admin_, pg_users);
        auto sqlca = connection(c.job_login, u"A009"_s);
        ASSERT_EQ(sqlca->connect(), 0) << sqlca->sqlerrtext.toStdString();
        // Set after connecting, so that the count begins with the job's own statements.
        if (c.nth > 0)
            zr::seams::fail_statement(c.nth, u"connection reset"_s);
        const auto done = zr::run_session_job(*sqlca, zr::test_db::pg_server().query_login);
        // Taken back before admin_ reads the tables, so that no injected failure can reach the
        // test's own statements.
        zr::seams::reset();
        ASSERT_FALSE(done.ok());
        EXPECT_TRUE(done.error().contains(c.error)) << done.error().toStdString();
        (void)sqlca->disconnect();
        // Read through another connection, so this shows what the job had committed: its steps
        // before the failure remain.
        EXPECT_EQ(users_of(*admin_), c.users_after);
        // The job must stop before it touches login_run, whose old contents therefore stay as
        // seeded.
        EXPECT_EQ(login_run_of(*admin_), stale_login_run);
        (void)admin_->commit();
    }
}

} // namespace
