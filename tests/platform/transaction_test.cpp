/*
 * Runs transaction against real databases, mostly SQLite and in one test PostgreSQL, and checks
 * results together with sqlcode and sqlerrtext. The connection details go from the test database
 * into params before connect. Failures that a real server gives only by chance are injected
 * through seams, which is not tied to one transaction, so the fixture clears it after its tests.
 */
#include "platform/core/seams.h"
#include "platform/core/transaction.h"
#include "tests/support/test_databases.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace zr;

namespace {
class seams_reset : public ::testing::Test
{
protected:
    // Google Test calls this even when an ASSERT has left the test early, so an injected failure
    // or a hook does not reach the next test.
    void TearDown() override { seams::reset(); }
};
} // namespace

TEST_F(seams_reset, a_failing_connection_reports_the_error_text)
{
    auto db = test_db::sqlite_database();
    transaction t;
    t.params = db->params;
    seams::fail_connections(QStringLiteral("server gone"));
    EXPECT_EQ(t.connect(), -1);
    EXPECT_EQ(t.sqlerrtext, QStringLiteral("server gone"));
    EXPECT_FALSE(t.is_connected());
    seams::connections_ok();
    // The same object connects after its failure; it need not be built anew.
    EXPECT_EQ(t.connect(), 0);
    (void)t.disconnect();
}

TEST_F(seams_reset, a_missing_database_file_fails_to_connect)
{
    transaction t;
    // The directory is missing as well. In an existing one SQLite would create the file and the
    // connection would succeed.
    t.params.database = QStringLiteral("/nonexistent/dir/vorden.db");
    EXPECT_NE(t.connect(), 0);
    EXPECT_FALSE(t.sqlerrtext.isEmpty());
}

TEST_F(seams_reset, the_nth_statement_fails_and_the_others_run)
{
    auto db = test_db::sqlite_database();
    transaction t;
    t.params = db->params;
    ASSERT_EQ(t.connect(), 0);
    ASSERT_TRUE(t.execute(QStringLiteral("create table x (a integer)")));
    // Counting starts here: the create table above does not count, so the insert of 1 is the first
    // statement and the insert of 2 the second.
    seams::fail_statement(2, QStringLiteral("disk full"));
    EXPECT_TRUE(t.execute(QStringLiteral("insert into x values (1)")));
    const auto second = t.execute(QStringLiteral("insert into x values (2)"));
    EXPECT_FALSE(second);
    EXPECT_EQ(second.error(), QStringLiteral("disk full"));
    EXPECT_EQ(t.sqlcode, -1);
    EXPECT_TRUE(t.execute(QStringLiteral("insert into x values (3)")));
    auto rows = t.select(QStringLiteral("select a from x order by a"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    // The rows are 1 and 3, so the refused insert left nothing behind and the failure struck once.
    EXPECT_EQ(rows->at(1).at(0).toInt(), 3);
}

TEST_F(seams_reset, disconnect_commits_and_rollback_undoes)
{
    auto db = test_db::sqlite_database();
    transaction t;
    t.params = db->params;
    ASSERT_EQ(t.connect(), 0);
    ASSERT_TRUE(t.execute(QStringLiteral("create table x (a integer)")));
    // SQLite can roll back a create table too, so without this commit the rollback below could
    // take the table away with the row.
    ASSERT_TRUE(t.commit());
    ASSERT_TRUE(t.execute(QStringLiteral("insert into x values (1)")));
    ASSERT_TRUE(t.rollback());
    ASSERT_TRUE(t.execute(QStringLiteral("insert into x values (2)")));
    // The insert of 2 is still uncommitted here; disconnect itself has to save it.
    ASSERT_TRUE(t.disconnect());
    // A new connection shows what was stored, not what the old session still had pending.
    ASSERT_EQ(t.connect(), 0);
    auto rows = t.select(QStringLiteral("select a from x"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front().at(0).toInt(), 2);
    auto none = t.select_row(QStringLiteral("select a from x where a = ?"), { 7 });
    ASSERT_TRUE(none);
    // Finding no row is a success without a value. sqlcode tells it apart: 100 here, -1 for a
    // failed statement.
    EXPECT_FALSE(none.value().has_value());
    EXPECT_EQ(t.sqlcode, 100);
    (void)t.disconnect();
}

TEST_F(seams_reset, the_statement_hook_sees_every_data_statement)
{
    auto db = test_db::sqlite_database();
    transaction t;
    t.params = db->params;
    ASSERT_EQ(t.connect(), 0);
    QStringList seen;
    // Set after connect, so nothing that connecting may run can enter the list. The list is
    // compared before disconnect for the same reason.
    seams::set_statement_hook([&](const QString& sql) { seen << sql; });
    (void)t.execute(QStringLiteral("create table x (a integer)"));
    (void)t.select(QStringLiteral("select a from x"));
    EXPECT_EQ(seen, (QStringList{ QStringLiteral("create table x (a integer)"), QStringLiteral("select a from x") }));
    (void)t.disconnect();
}

TEST(server_sessions, the_application_name_is_the_signed_in_user)
{
    for (bool odbc : { false, true }) {
        auto db = test_db::postgresql_database(odbc);
        ZR_NEED_DATABASE(db);
        transaction t;
        t.params = db->params;
        // Set before connect and then asked back from the server, so the check covers what the
        // session has and not what params says.
        t.params.application_name = QStringLiteral("A001");
        ASSERT_EQ(t.connect(), 0) << t.sqlerrtext.toStdString();
        auto row = t.select_row(QStringLiteral("select current_setting('application_name'), current_schema()"));
        ASSERT_TRUE(row && row.value()) << row.error().toStdString();
        EXPECT_EQ(row.value()->at(0).toString(), QStringLiteral("A001")) << (odbc ? "odbc" : "psql");
        // The session must also start in the schema that belongs to the test database.
        EXPECT_EQ(row.value()->at(1).toString(), db->schema);
        (void)t.disconnect();
    }
}

// Reading rows gives each cell as the database holds it, as a query through the driver does: null apart from the
// empty text, integers, reals, Chinese text, bound values, a time bound as the stored text. A failing statement and
// an injected failure are told.
TEST_F(seams_reset, read_gives_the_cells_that_a_query_gives)
{
    auto db = test_db::sqlite_database();
    transaction t;
    t.params = db->params;
    ASSERT_EQ(t.connect(), 0);
    // SQLite has no date type, so the time lands in a text column. The query finds it again only
    // if insert and select bind it as the same text.
    ASSERT_TRUE(t.execute(QStringLiteral("create table cells (t text, i integer, r real, at text)")));
    const QDateTime noon(QDate(2024, 5, 6), QTime(12, 0));
    // The second row has an empty text where the third has a null, and -9000000000 does not fit
    // into 32 bits, so a cell read as a plain int would come out wrong.
    const std::vector<QVariantList> rows = { { QString::fromUtf8("决策夹"), 7, 1.5, noon },
                                             { QStringLiteral(""), QVariant(), -0.25, QVariant() },
                                             { QVariant(), -9000000000LL, QVariant(), noon } };
    for (const QVariantList& r : rows)
        ASSERT_TRUE(t.execute(QStringLiteral("insert into cells values (?, ?, ?, ?)"), r));
    // The first and third rows pass by the bound time and the second by its null, so all three
    // come back; rowid keeps them in insertion order.
    const QString sql = QStringLiteral("select t, i, r, at from cells where at = ? or at is null order by rowid");
    const auto expected = t.select(sql, { noon });
    ASSERT_TRUE(expected);
    test_db::value_rows read_rows;
    // Asks for five cells where the query has four columns, to see what the surplus one holds.
    const auto read = test_db::read_values(t, sql, { noon }, 5, &read_rows);
    ASSERT_TRUE(read);
    EXPECT_EQ(read.value(), 3);
    ASSERT_EQ(read_rows.size(), expected.value().size());
    for (size_t r = 0; r < read_rows.size(); ++r) {
        ASSERT_EQ(read_rows[r].size(), size_t(5));
        EXPECT_TRUE(read_rows[r][4].isNull()); // beyond the query's columns
        for (int c = 0; c < 4; ++c) {
            const QVariant& want = expected.value()[r].at(c);
            const QVariant& got = read_rows[r][size_t(c)];
            EXPECT_EQ(got.isNull(), want.isNull()) << r << ',' << c;
            // Values are compared only where there is one, as two null variants may still differ
            // in type.
            if (!want.isNull()) {
                EXPECT_EQ(got, want) << r << ',' << c;
            }
        }
    }
    // The loop would also pass if both ways of reading turned the empty text into null; these two
    // checks rule that out.
    EXPECT_TRUE(read_rows[1][0].toString().isEmpty());
    EXPECT_FALSE(read_rows[1][0].isNull());

    test_db::value_rows no_rows;
    const auto missing = test_db::read_values(t, QStringLiteral("select nothing from nowhere"), {}, 1, &no_rows);
    EXPECT_FALSE(missing);
    EXPECT_EQ(t.sqlcode, -1);
    // Number 1 is the very next statement, so the query that succeeded above now fails.
    seams::fail_statement(1, QStringLiteral("disk full"));
    const auto injected = test_db::read_values(t, sql, { noon }, 4, &no_rows);
    ASSERT_FALSE(injected);
    // The list was handed to both failing reads, and neither added a row.
    EXPECT_TRUE(no_rows.empty());
    EXPECT_EQ(injected.error(), QStringLiteral("disk full"));
    (void)t.disconnect();
}
