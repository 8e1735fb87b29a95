/*
 * Plays a second user against the catalogue's write commands on a real PostgreSQL server, and
 * checks the trash purge there. Each test gets a schema of its own, which an admin connection
 * creates and drops, while the transaction under test and the other user's connection both have it
 * as their search path. A statement hook lets the other user commit a row just before a chosen
 * statement of the command. The tests then read the tables through the other connection, which
 * sees only what was committed.
 */
#include "catalogue/logic/commands/catalogue_writes.h"
#include "catalogue/logic/d_vorden_tree.h"
#include "catalogue/logic/journal_log.h"
#include "catalogue/logic/journal_statements.h"
#include "catalogue/logic/trash_bin.h"
#include "catalogue/logic/trash_restore.h"
#include "catalogue_db.h"
#include "platform/core/seams.h"
#include "tests/support/query_plan.h"
#include "tests/support/schema_scripts.h"
#include "tests/support/test_databases.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

// An unset variable gives an empty string, which simply compares unequal to "1".
QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

// Unqualified table names resolve to the given schema. The quotes hold the two -c settings
// together as one options value despite the space between them.
QString search_path_option(const QString& schema)
{
    return u"options='-csearch_path=%1 -cclient_min_messages=warning'"_s.arg(schema);
}

// The catalogue in a schema of its own on the PostgreSQL server the test command started, so that parallel
// tests never see each other's rows. A second connection stands for another user at the same moment.
class pg_catalogue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a server the tests are skipped, unless ZR_REQUIRE_PG is 1; then the absence is a
        // failure, so a run that must cover PostgreSQL cannot pass by skipping.
        if (test_db::pg_server().host.isEmpty()) {
            if (env("ZR_REQUIRE_PG") == u"1")
                FAIL() << "ZR_REQUIRE_PG is set but ZR_PG_HOST is not";
            GTEST_SKIP() << "no PostgreSQL server (ZR_PG_HOST)";
        }
        seams::reset();
        // The Id128 form has hex digits only, with no braces or dashes, so the name can stand
        // unquoted in CREATE SCHEMA and in the search path.
        schema_ = u"zr_cmd_"_s + QUuid::createUuid().toString(QUuid::Id128).left(12);
        // The admin connection has no search path of its own because the schema does not exist
        // yet; other_ is opened once it does.
        admin_ = open(u"zr-cmd-admin"_s, QString());
        ASSERT_TRUE(run(admin_, u"CREATE SCHEMA %1"_s.arg(schema_)));
        other_ = open(u"zr-cmd-other"_s, schema_);
        ASSERT_TRUE(apply_schema());
        ASSERT_TRUE(
          run(other_, u"INSERT INTO sql_type (sql_id, parenid, sql_qx) VALUES ('\\root', '\\root', '文件夹')"_s));
        ASSERT_TRUE(run(other_, u"INSERT INTO sql_type (sql_id, parenid, sql_qx) VALUES ('F', '\\root', '文件夹')"_s));

        t.params.sql_dialect = dialect::postgresql;
        t.params.host = test_db::pg_server().host;
        t.params.port = test_db::pg_server().port;
        t.params.database = test_db::pg_server().database;
        t.params.user = test_db::pg_server().user;
        t.params.options = search_path_option(schema_);
        ASSERT_EQ(t.connect(), 0) << t.sqlerrtext.toStdString();
    }

    // Runs after a skipped or failed SetUp too, so either connection may never have been opened;
    // hence the isValid checks.
    void TearDown() override
    {
        seams::reset();
        (void)t.disconnect();
        if (other_.isValid())
            other_.close();
        if (admin_.isValid()) {
            // Comes after the other two connections are closed, because a transaction still open
            // on these tables would hold locks that block the drop.
            run(admin_, u"DROP SCHEMA %1 CASCADE"_s.arg(schema_));
            admin_.close();
        }
        // Qt wants no QSqlDatabase handle left in use when a connection is removed, so both
        // members are emptied first.
        other_ = admin_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(u"zr-cmd-other"_s);
        QSqlDatabase::removeDatabase(u"zr-cmd-admin"_s);
    }

    QSqlDatabase open(const QString& name, const QString& schema)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, name);
        db.setHostName(test_db::pg_server().host);
        db.setPort(test_db::pg_server().port);
        db.setDatabaseName(test_db::pg_server().database);
        db.setUserName(test_db::pg_server().user);
        db.setConnectOptions(schema.isEmpty() ? u"options='-cclient_min_messages=warning'"_s
                                              : search_path_option(schema));
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        return db;
    }

    // Records a failure with the server's text and also returns the outcome, so that callers can
    // stop the test with ASSERT_TRUE.
    static bool run(QSqlDatabase& db, const QString& sql)
    {
        QSqlQuery q(db);
        const bool ok = q.exec(sql);
        EXPECT_TRUE(ok) << q.lastError().text().toStdString() << " in " << sql.toStdString();
        return ok;
    }

    // The script also creates the shared schema of the "Report" database, which parallel tests (of this program
    // and of others) may be creating at the same moment. A lost race rolls the whole script back, and the driver
    // may still call the script a success (it looks at the first statement's outcome), so the tables are checked:
    // a lost race is retried after a pause that lets the winner commit.
    bool apply_schema()
    {
        const QString sql = test_db::schema_script(dialect::postgresql);
        if (sql.isEmpty())
            return false;
        // Up to 40 tries with pauses of 50 ms, about two seconds of waiting in all. The last try
        // below goes through run, which reports the server's error instead of swallowing it.
        for (int attempt = 0; attempt < 40; ++attempt) {
            QSqlQuery q(other_);
            if (q.exec(sql) && schema_is_there())
                return true;
            QThread::msleep(50);
        }
        return run(other_, sql) && schema_is_there();
    }

    bool schema_is_there()
    {
        QSqlQuery q(other_);
        // to_regclass gives NULL for a missing table where a plain query would raise an error, and
        // it looks the name up through the search path.
        return q.exec(u"SELECT to_regclass('sql_type') IS NOT NULL"_s) && q.next() && q.value(0).toBool();
    }

    QStringList column(const QString& sql)
    {
        QStringList out;
        QSqlQuery q(other_);
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        while (q.next())
            out << q.value(0).toString();
        // Sorted here and not in SQL, so the expected order does not depend on the server's
        // collation. A backslash sorts after capital letters, which puts \root last.
        out.sort();
        return out;
    }

    // Another user writes name between this command's check and its own write.
    void another_user_takes(const QString& name, const QString& before_statement)
    {
        // The hook fires once, at the first statement that begins with before_statement. The
        // insert runs outside any explicit transaction and so commits at once; left uncommitted,
        // it would make the command wait for it.
        seams::set_statement_hook([this, name, before_statement, done = false](const QString& sql) mutable {
            if (done || !sql.startsWith(before_statement))
                return;
            done = true;
            QSqlQuery q(other_);
            q.prepare(
              u"INSERT INTO sql_type (sql_id, parenid, sql_qx, sql_user) VALUES (?, '\\root', '文件夹', 'other')"_s);
            q.addBindValue(name);
            EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        });
    }

    QString schema_;
    QSqlDatabase admin_;
    QSqlDatabase other_;
    transaction t;
};

TEST_F(pg_catalogue, the_purge_finds_the_old_entries_through_the_deleted_at_index)
{
    // Only the SQL text of these statements is used, so the purge can be built with an empty
    // cutoff. The query that finds the cutoff is checked along with the deletes, each with a
    // literal time in place of the parameter.
    std::vector<bound_sql> purge = journal_sql::purge_before(dialect::postgresql, {});
    purge.insert(purge.begin(), journal_sql::purge_cutoff(dialect::postgresql, 30));
    for (const bound_sql& statement : purge)
        EXPECT_TRUE(test_db::served_by_index(t, statement.sql, u"'2000-01-01 00:00:00'"_s, u"sql_type_trash_newest"_s));
}

TEST_F(pg_catalogue, a_folder_created_by_another_user_after_the_check_wins_and_this_one_is_told_it_exists)
{
    another_user_takes(u"B"_s, u"INSERT INTO sql_type"_s);
    const new_folder row{ u"B"_s, u"F"_s, u"u01"_s, u"x"_s, u"2003年05月07日"_s, u"TTTTTFFFFF"_s, {} };
    EXPECT_EQ(create_folder(t, row).end, write_end::name_taken);
    EXPECT_EQ(column(u"SELECT sql_user FROM sql_type WHERE sql_id = 'B'"_s), QStringList{ u"other"_s });
    EXPECT_EQ(column(u"SELECT sql_id FROM sql_type"_s), (QStringList{ u"B"_s, u"F"_s, u"\\root"_s }));
}

TEST_F(pg_catalogue, a_task_menu_created_by_another_user_after_the_check_wins_and_no_code_changes)
{
    // SetUp gives the root no code; with one it is a task-menu folder, and the last check can show
    // that its code is unchanged.
    ASSERT_TRUE(run(other_, u"UPDATE sql_type SET sql_nono = 'LWM00' WHERE sql_id = '\\root'"_s));
    another_user_takes(u"M"_s, u"INSERT INTO sql_type"_s);
    grid worker;
    const new_folder row{ u"M"_s, u"\\root"_s, u"u01"_s, u"x"_s, u"2003年05月07日"_s, u"TTTTTFFFFF"_s, {} };
    const auto keep_order = [](grid& g) { return g.row_count(); };
    EXPECT_EQ(create_task_menu(t, row, u"TTTTTFFFFF"_s, worker, d_vorden_tree(), keep_order).end,
              write_end::name_taken);
    // Joining NULL with || gives NULL, so coalesce turns a missing code or user into a dash.
    EXPECT_EQ(
      column(u"SELECT sql_id || ':' || coalesce(sql_nono, '-') || ':' || coalesce(sql_user, '-') FROM sql_type"_s),
      (QStringList{ u"F:-:-"_s, u"M:-:other"_s, u"\\root:LWM00:-"_s }));
}

TEST_F(pg_catalogue, a_rename_onto_a_name_another_user_just_took_changes_nothing)
{
    // The child shows whether the whole rename was undone: it must still hang below F and not
    // below G.
    ASSERT_TRUE(run(other_, u"INSERT INTO sql_type (sql_id, parenid, sql_qx) VALUES ('F1', 'F', '文件夹')"_s));
    another_user_takes(u"G"_s, u"UPDATE sql_type SET sql_id"_s);
    EXPECT_EQ(rename_entry(t, u"F"_s, u"G"_s).end, write_end::name_taken);
    EXPECT_EQ(column(u"SELECT sql_id || ':' || parenid FROM sql_type"_s),
              (QStringList{ u"F1:F"_s, u"F:\\root"_s, u"G:\\root"_s, u"\\root:\\root"_s }));
}

TEST_F(pg_catalogue, the_bin_is_purged_by_the_servers_own_reckoning_of_the_days)
{
    // The two rows lie one minute either side of the 30-day limit. The server computes both times,
    // so the clock and time zone of the test machine play no part.
    ASSERT_TRUE(
      run(other_,
          u"INSERT INTO sql_type_trash (trash_id, deleted_at, sql_id) SELECT v.id, to_char(localtimestamp(0) - "
          u"interval '30 days' + v.shift, 'YYYY-MM-DD HH24:MI:SS'), v.id FROM (VALUES ('older', interval "
          u"'-1 minute'), ('younger', interval '1 minute')) AS v (id, shift)"_s));
    ASSERT_TRUE(purge_trash(t, 30));
    // The check reads through the other connection, which would still see the older row without
    // this commit.
    ASSERT_TRUE(t.commit());
    EXPECT_EQ(column(u"SELECT sql_id FROM sql_type_trash"_s), QStringList{ u"younger"_s });
}

} // namespace
} // namespace zr
