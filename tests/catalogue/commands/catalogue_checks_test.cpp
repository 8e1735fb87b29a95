/*
 * Checks that a command's assumptions about the catalogue are tested on the database itself,
 * inside the transaction that the command will go on to use. Each test seeds a small catalogue,
 * connects a transaction and passes expectations to the check, whose outcome says whether they
 * hold. When they do, the transaction stays open and keeps the write lock until the command
 * commits; otherwise the check rolls it back.
 */
#include "catalogue/logic/commands/catalogue_checks.h"
#include "catalogue_db.h"
#include "platform/core/seams.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

using test::catalogue_db;

const QString folder = u"文件夹"_s;

// The root; A with A1 below it and X below A1; an empty folder E; a query entry; O whose parent is gone; L1 and L2
// naming each other.
void seed(catalogue_db& db)
{
    db.entry(u"\\root"_s, u"\\root"_s, folder, u"LWM00"_s);
    db.entry(u"A"_s, u"\\root"_s, folder);
    db.entry(u"A1"_s, u"A"_s, folder);
    db.entry(u"X"_s, u"A1"_s, folder);
    db.entry(u"E"_s, u"\\root"_s, folder);
    db.entry(u"Q.查询设计"_s, u"A"_s, u"查询"_s);
    db.entry(u"O"_s, u"gone"_s, folder);
    db.entry(u"L1"_s, u"L2"_s, folder);
    db.entry(u"L2"_s, u"L1"_s, folder);
}

TEST(catalogue_checks, each_expectation_is_decided_on_the_database)
{
    // done means that the expectation holds and stale that it doesn't. detached is for a target
    // that exists but whose parents never lead to the root: O ends at a name that is gone, and L1
    // and L2 lead to each other. X is stale as a target for moving A, because its way up through
    // A1 meets A itself.
    struct
    {
        const char* what;
        catalogue_expectation expected;
        write_end end;
    } const cases[] = {
        { "an entry that is there", entry_exists(u"A1"_s), write_end::done },
        { "an entry renamed away", entry_exists(u"B"_s), write_end::stale },
        { "an entry below the parent shown", entry_below(u"A1"_s, u"A"_s), write_end::done },
        { "an entry moved elsewhere", entry_below(u"A1"_s, u"\\root"_s), write_end::stale },
        { "a folder without children", has_no_children(u"E"_s), write_end::done },
        { "a folder that got a child", has_no_children(u"A1"_s), write_end::stale },
        { "a folder at the bottom", has_no_children(u"X"_s), write_end::done },
        { "a folder in a loop of parents", has_no_children(u"L1"_s), write_end::stale },
        { "a folder", folder_exists(u"A"_s), write_end::done },
        { "a query entry is no folder", folder_exists(u"Q.查询设计"_s), write_end::stale },
        { "a folder that is gone", folder_exists(u"gone"_s), write_end::stale },
        { "a target outside the moved subtree", reaches_root_outside(u"E"_s, u"A"_s), write_end::done },
        { "the root as target", reaches_root_outside(u"\\root"_s, u"A"_s), write_end::done },
        { "a target inside the moved subtree", reaches_root_outside(u"X"_s, u"A"_s), write_end::stale },
        { "the moved entry itself", reaches_root_outside(u"A"_s, u"A"_s), write_end::stale },
        { "a target whose parent is gone", reaches_root_outside(u"O"_s, u"A"_s), write_end::detached },
        { "a target in a loop of its own", reaches_root_outside(u"L1"_s, u"A"_s), write_end::detached },
        { "a target that is gone", reaches_root_outside(u"gone"_s, u"A"_s), write_end::stale },
    };
    catalogue_db db;
    seed(db);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own connection. A check that ends in done leaves its transaction open,
        // so it has to be disconnected before the next case can take the write lock.
        transaction t;
        t.params = db.params();
        ASSERT_EQ(t.connect(), 0);
        EXPECT_EQ(check_catalogue(t, { c.expected }).end, c.end);
        (void)t.disconnect();
    }
}

// While one command holds the catalogue, another connection cannot begin writing: on SQLite the write lock is taken
// when the check begins, before anything was read.
TEST(catalogue_checks, the_catalogue_stays_locked_until_the_command_ends)
{
    seams::reset();
    catalogue_db db;
    seed(db);
    transaction t;
    t.params = db.params();
    ASSERT_EQ(t.connect(), 0);
    ASSERT_EQ(check_catalogue(t, { entry_exists(u"A"_s) }).end, write_end::done);

    // A plain SQLite connection to the same database, so that it competes for the lock that t
    // holds.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(t.params.database.toUtf8().constData(), &other), SQLITE_OK);
    // No waiting: a locked database is reported at once as SQLITE_BUSY.
    sqlite3_busy_timeout(other, 0);
    // IMMEDIATE asks for the write lock straight away. A plain BEGIN puts off locking and would
    // succeed even while t holds the lock.
    EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_BUSY);
    ASSERT_TRUE(t.commit().ok());
    EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Ends the write transaction that the successful BEGIN has just opened.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    (void)t.disconnect();
}

// A check that finds the catalogue changed, or fails, leaves nothing open and nothing written.
TEST(catalogue_checks, a_failed_check_rolls_back)
{
    catalogue_db db;
    seed(db);
    transaction t;
    t.params = db.params();
    ASSERT_EQ(t.connect(), 0);
    // This mark is still uncommitted when the check runs. The count of 0 below shows that the
    // rollback of the failed check removed it too.
    ASSERT_TRUE(t.execute(u"UPDATE sql_type SET sql_qx_nr = 'X' WHERE sql_id = 'A'"_s).ok());
    EXPECT_EQ(check_catalogue(t, { entry_exists(u"B"_s) }).end, write_end::stale);
    (void)t.disconnect();
    EXPECT_EQ(db.rows(u"SELECT count(*) FROM sql_type WHERE sql_qx_nr = 'X'"_s), QStringList{ u"0"_s });

    seams::reset();
    transaction u;
    u.params = db.params();
    ASSERT_EQ(u.connect(), 0);
    // Set after connecting, so that the failure hits the check. Entry A does exist, so the outcome
    // can be failed only because of the injected error, whose text must come back unchanged.
    seams::fail_statement(1, u"injected"_s);
    const write_outcome o = check_catalogue(u, { entry_exists(u"A"_s) });
    EXPECT_EQ(o.end, write_end::failed);
    EXPECT_EQ(o.error, u"injected"_s);
    (void)u.disconnect();
    // Clears the injected failure so that it can't reach a later test.
    seams::reset();
}

} // namespace
} // namespace zr
