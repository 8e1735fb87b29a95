/*
 * Checks that catalogue commands keep a journal: a command given a command_record writes a log
 * row, a delete also moves the entry and its design rows to the bin, and the bin can be restored
 * from, purged or emptied. Most tests use the fixture, whose db seeds and reads the file through
 * its own handle while t runs the commands on the same file. The failure tests instead hand a
 * seeded database to fail_each_statement, which repeats a command on fresh copies with one
 * statement failing at a time. The table in logged_commands() serves both kinds, and records()
 * with everything() gives the state that has to stay equal when a command is refused or fails.
 */
#include "catalogue/logic/commands/catalogue_writes.h"
#include "catalogue/logic/d_vorden_tree.h"
#include "catalogue/logic/d_vorden_tree_parent.h"
#include "catalogue/logic/journal_log.h"
#include "catalogue/logic/journal_pages.h"
#include "catalogue/logic/journal_statements.h"
#include "catalogue/logic/trash_bin.h"
#include "catalogue/logic/trash_restore.h"
#include "catalogue_db.h"
#include "platform/core/gbk.h"
#include "platform/core/seams.h"
#include "tests/support/query_plan.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

using test::catalogue_db;
using test::fail_each_statement;
using test::satellite_tables;

// The kind of a folder entry, stored in sql_qx; seed_bin writes the same text out literally.
const QString folder = u"文件夹"_s;

// The root; folder F with a sub-folder F1 and the query entry Q with design rows in every table (exact and with a
// tail); task-menu folders A and B below F; the entry X.查询设计 below F1.
void seed(catalogue_db& db)
{
    db.entry(u"\\root"_s, u"\\root"_s, folder, u"LWM00"_s);
    db.entry(u"F"_s, u"\\root"_s, folder);
    db.entry(u"F1"_s, u"F"_s, folder);
    db.entry(u"Q.查询设计"_s, u"F"_s, u"查询"_s);
    db.entry(u"X.查询设计"_s, u"F1"_s, u"查询"_s);
    db.entry(u"A"_s, u"F"_s, folder, u"LWM001"_s);
    db.entry(u"B"_s, u"F"_s, folder, u"LWM002"_s);
    // Each satellite table gets three rows, two of them Q's: the exact name and the one with the
    // tail .001. X's row lets a test see that a command on Q leaves other entries' design rows
    // alone.
    for (const QString& table : satellite_tables())
        for (const QString& name : { u"Q.查询设计"_s, u"Q.查询设计.001"_s, u"X.查询设计"_s })
            db.design(table, name);
}

// Two entries in the bin as a delete leaves them: the task menu T (its old code LWM001 now A's, designer u01) and the
// query entry W.查询设计 with two design rows (no designer recorded), both from below F.
void seed_bin(catalogue_db& db)
{
    // T's old code is also A's present one, so a restore that simply put the code back would leave
    // two menus with LWM001. The NULL sql_user of W leaves it without a designer who could claim
    // it.
    db.exec(u"INSERT INTO sql_type_trash (trash_id, deleted_by, deleted_at, sql_id, parenid, sql_qx, sql_qx_nr, "
            u"sql_user, sql_nono) VALUES ('tm', 'u01', '2026-01-01 08:00:00', 'T', 'F', '文件夹', 'TTTTTFFFFF', 'u01', "
            u"'LWM001'), ('tq', 'u01', '2026-01-01 08:00:00', 'W.查询设计', 'F', '查询', 'TTTTTFFFFF', NULL, NULL)"_s);
    db.exec(u"INSERT INTO sql_stru_trash (trash_id, sql_id, seq) VALUES ('tq', 'W.查询设计', 1), "
            u"('tq', 'W.查询设计.001', 2)"_s);
}

// Handed to the commands that renumber task menus. It changes nothing in the worker and reports
// its row count, so the menus keep the order in which they were retrieved.
long rows_as_retrieved(grid& worker)
{
    return worker.row_count();
}

// The bin and the log, as rows: with everything() the whole state of the catalogue's tables.
QStringList records(catalogue_db& db)
{
    // trash_id, deleted_at and log_time are left out of these rows, so that tests can compare the
    // result with lists written out literally. Satellite rows carry their table as a prefix, as in
    // sql_stru_trash:W.查询设计, so a row in the wrong bin table shows up as a difference.
    QStringList out = db.rows(u"SELECT sql_id, parenid, deleted_by FROM sql_type_trash ORDER BY sql_id"_s);
    for (const QString& table : satellite_tables())
        for (const QString& row : db.rows(u"SELECT sql_id FROM %1_trash ORDER BY sql_id"_s.arg(table)))
            out << table + u"_trash:"_s + row;
    out << db.rows(
      u"SELECT log_no, user_code, command, entry, old_value, new_value FROM sql_type_log ORDER BY log_no"_s);
    return out;
}

// Gives each test its own seeded database and an open transaction on it. t is declared after db
// and so destroyed before it, while the file and its folder still exist.
class catalogue_journal : public ::testing::Test
{
protected:
    // The seams are reset first, so that a failure armed by an earlier test cannot hit the
    // connection or the test's own statements. A failed connect is a fatal failure here, and the
    // test body is then not run.
    void SetUp() override
    {
        seams::reset();
        seed(*db);
        t.params = db->params();
        ASSERT_EQ(t.connect(), 0) << t.sqlerrtext.toStdString();
    }
    void TearDown() override
    {
        (void)t.disconnect();
        seams::reset();
    }
    // An entry that is not in the bin gives a null string, because value(0) on an empty list
    // returns a default one. The name is put into the SQL as it is, so it must not contain a
    // quote.
    QString trash_id_of(const QString& entry)
    {
        return db->rows(u"SELECT trash_id FROM sql_type_trash WHERE sql_id = '%1'"_s.arg(entry)).value(0);
    }
    // A restore by an administrator, the task menus kept in the order retrieved.
    restore_outcome restore(const QString& trash_id, const QString& user)
    {
        return restore_from_trash(t, trash_id, { user, administrator }, worker, rows_as_retrieved);
    }

    // T in each of the fifteen places; only_the_designer_or_an_administrator_may_restore shows
    // which place matters for a restore.
    const QString administrator = u"TTTTTTTTTTTTTTT"_s;
    grid worker;

    std::unique_ptr<catalogue_db> db = std::make_unique<catalogue_db>();
    transaction t;
};

using command = std::function<write_outcome(transaction&, const command_record&)>;

// One command with the log row it must leave. The text in what does double duty: it names the case
// in failure messages and is also passed as the record's command, so it must equal the second
// field of log_row.
struct logged_command
{
    const char* what;
    // Called many times, each time on a fresh copy of the seeded database, so it must not carry
    // anything over from one call to the next.
    command run;
    QString log_row; // user|command|entry|old|new
};

// The cases do not build on each other: rename and delete both take Q.查询设计, which works because
// each gets its own copy. A new case has to start from what seed() leaves, and its log_row has to
// follow from those rows.
const std::vector<logged_command>& logged_commands()
{
    static const std::vector<logged_command> commands = {
        { "rename",
          [](transaction& t, const command_record& r) { return rename_entry(t, u"Q.查询设计"_s, u"R.查询设计"_s, r); },
          u"u01|rename|Q.查询设计|Q.查询设计|R.查询设计"_s },
        { "rights",
          [](transaction& t, const command_record& r) { return change_entry_rights(t, u"F"_s, u"TFTFTFFFFF"_s, r); },
          u"u01|rights|F|TTTTTFFFFF|TFTFTFFFFF"_s },
        { "delete",
          [](transaction& t, const command_record& r) { return delete_entry(t, { .name = u"Q.查询设计"_s }, r); },
          u"u01|delete|Q.查询设计|F|<null>"_s },
        { "paste",
          [](transaction& t, const command_record& r) { return move_entry(t, u"F1"_s, u"\\root"_s, r); },
          u"u01|paste|F1|F|\\root"_s },
        { "create folder",
          [](transaction& t, const command_record& r) {
              // A new entry has nothing before it, so its old value is NULL, and its new value is
              // the parent it was put under, here F. A paste logs parents in the same way, from F
              // to \\root for F1.
              return create_folder(
                t, { u"N"_s, u"F"_s, u"u01"_s, u"x"_s, u"2003年05月07日"_s, u"TTTTTFFFFF"_s, {} }, r);
          },
          u"u01|create folder|N|<null>|F"_s },
        { "create task menu",
          [](transaction& t, const command_record& r) {
              // A new worker for each call, so no rows from an earlier, failed run can reach the
              // next one.
              grid worker;
              const new_folder row{ u"M"_s, u"F"_s, u"u01"_s, u"x"_s, u"2003年05月07日"_s, u"TTTTTFFFFF"_s, {} };
              return create_task_menu(t, row, u"TTTTTFFFFF"_s, worker, d_vorden_tree(), rows_as_retrieved, r);
          },
          u"u01|create task menu|M|<null>|F"_s },
        { "move task menu",
          [](transaction& t, const command_record& r) {
              grid worker;
              // Below F the menus are A with LWM001 and B with LWM002. Moving B up puts it in A's
              // place, so the log row gives B's code before and after: LWM002, then LWM001.
              return move_task_menu(t, worker, d_vorden_tree_parent(), u"F"_s, u"B"_s, move_direction::up, r);
          },
          u"u01|move task menu|B|LWM002|LWM001"_s },
    };
    return commands;
}

// Runs each command on its own copy of a seeded database. Comparing the whole result with a list
// of one row checks the number of log rows as well as their values.
TEST_F(catalogue_journal, every_command_writes_one_log_row_with_its_entry_and_values)
{
    catalogue_db seeded;
    seed(seeded);
    for (const logged_command& c : logged_commands()) {
        SCOPED_TRACE(c.what);
        catalogue_db copy(seeded);
        transaction u;
        u.params = copy.params();
        ASSERT_EQ(u.connect(), 0);
        {
            const command_record record{ u"u01"_s, QString::fromUtf8(c.what), 30 };
            ASSERT_EQ(c.run(u, record).end, write_end::done);
        }
        (void)u.disconnect();
        EXPECT_EQ(copy.rows(u"SELECT user_code, command, entry, old_value, new_value FROM sql_type_log"_s),
                  QStringList{ c.log_row });
        // The time differs from run to run, so its shape is checked instead: in LIKE each _
        // matches exactly one character, 19 in all with the dashes, the space and the colons.
        EXPECT_EQ(copy.rows(u"SELECT COUNT(*) FROM sql_type_log WHERE log_time LIKE '____-__-__ __:__:__'"_s),
                  QStringList{ u"1"_s });
    }
}

// The record is an optional last argument. Without it the delete still goes through, but neither a
// bin row nor a log row is written.
TEST_F(catalogue_journal, without_a_record_nothing_is_recorded)
{
    ASSERT_EQ(delete_entry(t, { .name = u"Q.查询设计"_s }).end, write_end::done);
    EXPECT_EQ(records(*db), QStringList());
}

// Two refusals after which bin and log must both be empty: a rename to a name that X already has,
// and a delete of an entry that the catalogue does not hold.
TEST_F(catalogue_journal, a_refused_command_writes_no_log_row)
{
    const command_record record{ u"u01"_s, u"rename"_s, 30 };
    EXPECT_EQ(rename_entry(t, u"Q.查询设计"_s, u"X.查询设计"_s, record).end, write_end::name_taken);
    EXPECT_EQ(delete_entry(t, { .name = u"nobody"_s, .is_folder = true }, record).end, write_end::stale);
    EXPECT_EQ(records(*db), QStringList());
}

TEST_F(catalogue_journal, delete_then_restore_brings_back_the_entry_and_its_design_rows)
{
    // everything() selects all columns, so the comparison after the restore also notices a column
    // that was lost on the way through the bin.
    const QStringList before = db->everything();
    {
        const command_record record{ u"u01"_s, u"delete"_s, 30 };
        ASSERT_EQ(delete_entry(t, { .name = u"Q.查询设计"_s }, record).end, write_end::done);
    }
    EXPECT_EQ(db->rows(u"SELECT COUNT(*) FROM sql_type WHERE sql_id = 'Q.查询设计'"_s), QStringList{ u"0"_s });
    const auto bin = read_trash_page(t, std::nullopt, -1);
    (void)t.rollback();
    ASSERT_TRUE(bin);
    ASSERT_EQ(bin->size(), 1u);
    EXPECT_EQ(bin->at(0).entry, u"Q.查询设计"_s);
    EXPECT_EQ(bin->at(0).parent, u"F"_s);
    EXPECT_EQ(bin->at(0).deleted_by, u"u01"_s);
    // The count runs over the satellite tables together: Q has two design rows in each of them,
    // the exact name and the one with the tail.
    EXPECT_EQ(bin->at(0).design_rows, 10);

    // Restored by another user than the one who deleted, so the two log rows below show that each
    // command records its own user.
    const restore_outcome o = restore(bin->at(0).trash_id, u"u02"_s);
    EXPECT_EQ(o.end, restore_end::done) << o.error.toStdString();
    EXPECT_EQ(db->everything(), before);
    EXPECT_EQ(db->rows(u"SELECT COUNT(*) FROM sql_type_trash"_s), QStringList{ u"0"_s });
    EXPECT_EQ(db->rows(u"SELECT user_code, command, entry, new_value FROM sql_type_log ORDER BY log_no"_s),
              (QStringList{ u"u01|delete|Q.查询设计|<null>"_s, u"u02|restore|Q.查询设计|F"_s }));
}

TEST_F(catalogue_journal, a_folder_goes_to_the_bin_without_the_design_rows_of_its_name)
{
    // A design row that happens to bear the folder's name. Design rows belong to entries that are
    // not folders, so it must not follow F1 into the bin. X is taken out of sql_type first, which
    // leaves F1 without entries below it.
    db->design(u"sql_stru"_s, u"F1"_s);
    db->exec(u"DELETE FROM sql_type WHERE sql_id = 'X.查询设计'"_s);
    const command_record record{ u"u01"_s, u"delete"_s, 30 };
    ASSERT_EQ(delete_entry(t, { .name = u"F1"_s, .is_folder = true }, record).end, write_end::done);
    EXPECT_EQ(db->rows(u"SELECT sql_id, parenid, sql_qx FROM sql_type_trash"_s), QStringList{ u"F1|F|文件夹"_s });
    EXPECT_EQ(db->rows(u"SELECT COUNT(*) FROM sql_stru_trash"_s), QStringList{ u"0"_s });
}

// Goes through the refusals in turn, each time comparing catalogue, bin and log with the state
// just before, so a refused restore may not even leave a log row.
TEST_F(catalogue_journal, restore_refuses_when_the_parent_is_gone_or_the_name_is_taken)
{
    {
        const command_record record{ u"u01"_s, u"delete"_s, 30 };
        // X goes first and its folder F1 after it, so both lie in the bin and X's recorded parent
        // is no longer in the catalogue.
        ASSERT_EQ(delete_entry(t, { .name = u"X.查询设计"_s }, record).end, write_end::done);
        ASSERT_EQ(delete_entry(t, { .name = u"F1"_s, .is_folder = true }, record).end, write_end::done);
    }
    const QString x = trash_id_of(u"X.查询设计"_s);
    const QStringList state = db->everything() + records(*db);

    EXPECT_EQ(restore(x, u"u01"_s).end, restore_end::parent_gone);
    EXPECT_EQ(db->everything() + records(*db), state);

    // F1 back, and a new X.查询设计 in the meantime: the name is taken.
    ASSERT_EQ(restore(trash_id_of(u"F1"_s), u"u01"_s).end, restore_end::done);
    // The new X is put below F, while the one in the bin belongs below F1. The restore is refused
    // all the same: a name counts as taken wherever in the catalogue it stands.
    db->entry(u"X.查询设计"_s, u"F"_s, u"查询"_s);
    const QStringList taken = db->everything() + records(*db);
    EXPECT_EQ(restore(x, u"u01"_s).end, restore_end::name_taken);
    EXPECT_EQ(db->everything() + records(*db), taken);

    // An id that the bin does not hold, as when someone else has restored or emptied the entry in
    // the meantime, ends as gone and not as a failure.
    EXPECT_EQ(restore(u"no-such-id"_s, u"u01"_s).end, restore_end::gone);
    EXPECT_FALSE(restore_refusal_text(restore_end::parent_gone).isEmpty());
    EXPECT_FALSE(restore_refusal_text(restore_end::name_taken).isEmpty());
}

TEST_F(catalogue_journal, deleting_purges_bin_entries_older_than_the_setting)
{
    // The two deletion times lie far to either side of a cutoff thirty days back, so the result
    // does not depend on the day the test runs.
    db->exec(u"INSERT INTO sql_type_trash (trash_id, deleted_by, deleted_at, sql_id, parenid) VALUES "
             u"('old', 'u9', '2000-01-01 00:00:00', 'Old', 'F'), ('new', 'u9', '2999-01-01 00:00:00', 'New', 'F')"_s);
    db->exec(u"INSERT INTO sql_stru_trash (trash_id, sql_id) VALUES ('old', 'Old'), ('new', 'New')"_s);
    const command_record record{ u"u01"_s, u"delete"_s, 30 };
    // Deleting A is what sets off the purge. A's own bin row is new and has to survive it, and
    // Old's design rows must go together with its entry.
    ASSERT_EQ(delete_entry(t, { .name = u"A"_s, .is_folder = true }, record).end, write_end::done);
    EXPECT_EQ(db->rows(u"SELECT sql_id FROM sql_type_trash ORDER BY sql_id"_s), (QStringList{ u"A"_s, u"New"_s }));
    EXPECT_EQ(db->rows(u"SELECT sql_id FROM sql_stru_trash"_s), QStringList{ u"New"_s });
}

// Every delete purges the bin first: a purge that read the whole bin would cost every delete.
TEST_F(catalogue_journal, the_purge_finds_the_old_entries_through_the_deleted_at_index)
{
    std::vector<bound_sql> purge = journal_sql::purge_before(dialect::sqlite, {});
    // The statement that finds the cutoff is put in with the deletes, so that the loop checks its
    // query plan too.
    purge.insert(purge.begin(), journal_sql::purge_cutoff(dialect::sqlite, 30));
    for (const bound_sql& statement : purge)
        EXPECT_TRUE(test_db::served_by_index(t, statement.sql, u"'2000-01-01 00:00:00'"_s, u"sql_type_trash_newest"_s));
}

TEST_F(catalogue_journal, emptying_the_bin_removes_every_entry)
{
    {
        const command_record record{ u"u01"_s, u"delete"_s, 30 };
        ASSERT_EQ(delete_entry(t, { .name = u"Q.查询设计"_s }, record).end, write_end::done);
    }
    // The log row of an emptying has no single entry, so that field is NULL; the old value lists
    // the names and the new value their number. records() puts bin rows first, so two log rows
    // alone also prove the bin empty.
    const auto emptied = empty_trash(t, { trash_id_of(u"Q.查询设计"_s) }, u"u02"_s);
    ASSERT_TRUE(emptied) << emptied.error().toStdString();
    EXPECT_EQ(*emptied, 1);
    EXPECT_EQ(records(*db),
              (QStringList{ u"1|u01|delete|Q.查询设计|F|<null>"_s, u"2|u02|empty|<null>|Q.查询设计|1"_s }));
}

TEST_F(catalogue_journal, an_unusable_trash_days_setting_purges_nothing)
{
    db->exec(u"INSERT INTO sql_type_trash (trash_id, deleted_by, deleted_at, sql_id, parenid) VALUES "
             u"('old', 'u9', '2000-01-01 00:00:00', 'Old', 'F')"_s);
    // For -1 trash_retention gives no days at all, and a record without days switches the purge
    // off. Old therefore stays, although a record with 30 days would have removed it.
    const command_record record{ u"u01"_s, u"delete"_s, trash_retention(u"-1"_s).days };
    ASSERT_EQ(delete_entry(t, { .name = u"A"_s, .is_folder = true }, record).end, write_end::done);
    EXPECT_EQ(db->rows(u"SELECT sql_id FROM sql_type_trash ORDER BY sql_id"_s), (QStringList{ u"A"_s, u"Old"_s }));
}

// Attempts run in order on one database: the refused ones must leave their bin entry in place,
// because the later ones restore the same entries.
TEST_F(catalogue_journal, only_the_designer_or_an_administrator_may_restore)
{
    seed_bin(*db);
    struct attempt
    {
        const char* who;
        QString trash_id;
        restorer by;
        restore_end end;
    };
    // The rights differ in the tenth letter where it matters. Another user has T everywhere but
    // there and is refused; the administrator has T only there and is let through. The designer
    // needs no right at all. In the second attempt a null user meets an entry without a designer,
    // and the two must not count as the same person.
    const attempt attempts[] = {
        { "another user", u"tm"_s, { u"u02"_s, u"TTTTTTTTTFTTTTT"_s }, restore_end::not_allowed },
        { "nobody signed in, no designer recorded",
          u"tq"_s,
          { QString(), u"FFFFFFFFFFFFFFF"_s },
          restore_end::not_allowed },
        { "the designer", u"tm"_s, { u"u01"_s, u"FFFFFFFFFFFFFFF"_s }, restore_end::done },
        { "an administrator", u"tq"_s, { u"u02"_s, u"FFFFFFFFFTFFFFF"_s }, restore_end::done },
    };
    for (const attempt& a : attempts) {
        SCOPED_TRACE(a.who);
        const QStringList before = db->everything() + records(*db);
        EXPECT_EQ(restore_from_trash(t, a.trash_id, a.by, worker, rows_as_retrieved).end, a.end);
        if (a.end != restore_end::done) {
            EXPECT_EQ(db->everything() + records(*db), before);
        }
    }
    // Two rows for four attempts: the refused ones are not logged.
    EXPECT_EQ(db->rows(u"SELECT user_code, command, entry FROM sql_type_log ORDER BY log_no"_s),
              (QStringList{ u"u01|restore|T"_s, u"u02|restore|W.查询设计"_s }));
    EXPECT_FALSE(restore_refusal_text(restore_end::not_allowed).isEmpty());
}

TEST_F(catalogue_journal, a_restored_task_menu_comes_last_with_a_code_no_other_menu_has)
{
    seed_bin(*db);
    // LWM001 is A's by now and LWM002 is the highest code in use below F, so T comes back as
    // LWM003, after B.
    ASSERT_EQ(restore(u"tm"_s, u"u01"_s).end, restore_end::done);
    EXPECT_EQ(db->rows(u"SELECT sql_id, sql_nono FROM sql_type WHERE sql_nono IS NOT NULL ORDER BY sql_nono"_s),
              (QStringList{ u"\\root|LWM000"_s, u"A|LWM001"_s, u"B|LWM002"_s, u"T|LWM003"_s }));
}

TEST_F(catalogue_journal, emptying_destroys_only_what_the_question_counted_and_logs_it)
{
    seed_bin(*db);
    // Deleted after the question was asked: not among what it counted (no purge, which would take the seeded ones).
    {
        // std::nullopt for the days keeps this delete from purging.
        const command_record record{ u"u01"_s, u"delete"_s, std::nullopt };
        ASSERT_EQ(delete_entry(t, { .name = u"Q.查询设计"_s }, record).end, write_end::done);
    }
    // The third id is not in the bin. It is passed over without an error, so the count is 2 and
    // the log row names two entries.
    const auto emptied = empty_trash(t, { u"tm"_s, u"tq"_s, u"restored-meanwhile"_s }, u"u02"_s);
    ASSERT_TRUE(emptied) << emptied.error().toStdString();
    EXPECT_EQ(*emptied, 2);
    EXPECT_EQ(db->rows(u"SELECT sql_id FROM sql_type_trash"_s), QStringList{ u"Q.查询设计"_s });
    EXPECT_EQ(db->rows(u"SELECT COUNT(*) FROM sql_stru_trash WHERE trash_id = 'tq'"_s), QStringList{ u"0"_s });
    EXPECT_EQ(db->rows(u"SELECT user_code, command, entry, old_value, new_value FROM sql_type_log WHERE command = "
                       u"'empty'"_s),
              QStringList{ u"u02|empty|<null>|T、W.查询设计|2"_s });

    // Nothing of what was counted is there any more: nothing is written.
    const QStringList before = db->everything() + records(*db);
    // tm was removed by the first call. A count of 0 is a success, but it must not add a log row
    // that says nothing was emptied.
    const auto none = empty_trash(t, { u"tm"_s }, u"u02"_s);
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, 0);
    EXPECT_EQ(db->everything() + records(*db), before);
}

// Each name takes 14 bytes in GBK, six Chinese characters of two bytes and two digits, and each
// separator two more. Fifteen names make 15 × 14 + 14 × 2 = 238 bytes; sixteen make 254, which
// leaves no room in 255 for the two-byte ellipsis.
TEST_F(catalogue_journal, the_empty_log_row_names_as_many_entries_as_fit_its_column)
{
    std::vector<QString> ids;
    for (int i = 0; i < 40; ++i) {
        const QString id = u"t%1"_s.arg(i);
        // The first arg fills %1 with the id, the second fills %2 with the number padded to two
        // digits, so 3 becomes 03 and the names are equally long.
        db->exec(u"INSERT INTO sql_type_trash (trash_id, deleted_at, sql_id) VALUES ('%1', '2026-01-01 08:00:00', "
                 u"'统计报表第%2号')"_s.arg(id)
                   .arg(i, 2, 10, QChar(u'0')));
        ids.push_back(id);
    }
    const auto emptied = empty_trash(t, ids, u"u02"_s);
    ASSERT_TRUE(emptied) << emptied.error().toStdString();
    EXPECT_EQ(*emptied, 40);
    // With no log row, value(0) is a null string that splits into fewer than two parts, and the
    // size check below stops the test before row[1] is read.
    const QStringList row = db->rows(u"SELECT old_value, new_value FROM sql_type_log"_s).value(0).split(u'|');
    ASSERT_EQ(row.size(), 2);
    EXPECT_TRUE(row[0].startsWith(u"统计报表第00号、统计报表第01号、"_s)) << row[0].toStdString();
    EXPECT_TRUE(row[0].endsWith(u"…"_s)) << row[0].toStdString();
    EXPECT_LE(gbk::length(row[0]), 255);
    // The lower bound catches a list cut off too early: with one name fewer it would fall well
    // below 240.
    EXPECT_GT(gbk::length(row[0]), 255 - 15);
    // The count is that of the entries removed, not of the names that fitted.
    EXPECT_EQ(row[1], u"40"_s);
}

TEST_F(catalogue_journal, the_log_is_read_newest_first_by_entry_and_date)
{
    db->exec(u"INSERT INTO sql_type_log (log_no, log_time, user_code, command, entry) VALUES "
             u"(1, '2026-01-01 08:00:00', 'u1', 'rename', 'F'), (2, '2026-02-01 08:00:00', 'u1', 'rights', 'G'), "
             u"(3, '2026-03-01 08:00:00', 'u2', 'delete', 'F')"_s);
    // One filter and the commands expected back, newest first. A null since or a null entry leaves
    // that side of the filter open.
    struct query
    {
        QDateTime since;
        QString entry;
        QStringList commands;
    };
    // The date is inclusive: the third case asks from exactly the time of the rights row and still
    // gets it. In the last case the invalid QTime makes Qt take midnight, later than the three
    // rows, so the page is empty but still a success.
    const std::vector<query> cases = {
        { {}, {}, { u"delete"_s, u"rights"_s, u"rename"_s } },
        { {}, u"F"_s, { u"delete"_s, u"rename"_s } },
        { QDateTime(QDate(2026, 2, 1), QTime(8, 0)), {}, { u"delete"_s, u"rights"_s } },
        { QDateTime(QDate(2026, 2, 1), QTime(8, 0)), u"F"_s, { u"delete"_s } },
        { QDateTime(QDate(2027, 1, 1), QTime()), {}, {} },
    };
    for (const query& q : cases) {
        const auto rows = read_log_page(t, { q.since, q.entry }, std::nullopt, -1);
        ASSERT_TRUE(rows);
        QStringList commands;
        for (const log_row& r : *rows)
            commands << r.command;
        EXPECT_EQ(commands, q.commands);
    }
}

// The state that fail_each_statement compares: the catalogue with its design rows, then the bin
// and the log.
QStringList bin_and_all(catalogue_db& db)
{
    return db.everything() + records(db);
}

// A restore as a command's outcome: done, or failed with the database's text.
write_outcome restored(transaction& t, const QString& trash_id, const restorer& who)
{
    // Ends other than done, refusals included, turn into failed. fail_each_statement also compares
    // the text with the injected one, so a refusal does not pass for an injected failure.
    grid worker;
    const restore_outcome o = restore_from_trash(t, trash_id, who, worker, rows_as_retrieved);
    return { o.end == restore_end::done ? write_end::done : write_end::failed, o.error };
}

// Every statement of every command, its log row and (for a delete) its copy into the bin in turn fails: the command
// reports the database's text and leaves the catalogue, the bin and the log exactly as they were.
TEST(catalogue_journal_failing, any_failing_statement_leaves_catalogue_bin_and_log_as_they_were)
{
    catalogue_db seeded;
    seed(seeded);
    // An entry old enough to be purged, so that the delete case has something to remove when its
    // purge statements are made to fail.
    seeded.exec(u"INSERT INTO sql_type_trash (trash_id, deleted_by, deleted_at, sql_id, parenid) VALUES "
                u"('old', 'u9', '2000-01-01 00:00:00', 'Old', 'F')"_s);
    for (const logged_command& c : logged_commands()) {
        const auto journaled_run = [&c](transaction& t) {
            const command_record record{ u"u01"_s, QString::fromUtf8(c.what), 30 };
            return c.run(t, record);
        };
        // The count guards the test itself: a command that got through at once would return 0, and
        // no failure would have been tried.
        EXPECT_GE(fail_each_statement(seeded, c.what, journaled_run, bin_and_all), 3) << c.what;
    }
}

// Every statement of a restore (a task menu's, with its renumbering, and a query entry's) and of an emptying in turn
// fails: the bin, the catalogue and the log stay exactly as they were.
TEST(catalogue_journal_failing, any_failing_statement_of_a_restore_or_an_emptying_changes_nothing)
{
    catalogue_db seeded;
    seed(seeded);
    seed_bin(seeded);
    // Both ways of being allowed occur here: the designer restores tm with no rights at all, while
    // tq has no designer and needs an administrator.
    const std::pair<const char*, std::function<write_outcome(transaction&)>> steps[] = {
        { "restore task menu",
          [](transaction& t) {
              return restored(t, u"tm"_s, { u"u01"_s, u"FFFFFFFFFFFFFFF"_s });
          } },
        { "restore query entry",
          [](transaction& t) {
              return restored(t, u"tq"_s, { u"u02"_s, u"TTTTTTTTTTTTTTT"_s });
          } },
        { "empty",
          [](transaction& t) {
              // Success is handed on as a default write_outcome, which has to mean done; otherwise
              // fail_each_statement would never see a run get through.
              const auto n = empty_trash(t, { u"tm"_s, u"tq"_s }, u"u02"_s);
              return n ? write_outcome{} : write_outcome{ write_end::failed, n.error() };
          } },
    };
    for (const auto& [what, run] : steps)
        EXPECT_GE(fail_each_statement(seeded, what, run, bin_and_all), 3) << what;
}

// Tries both ends of the range, which are themselves allowed: 0 is a real setting and not the same
// as none, which gives 30.
TEST(catalogue_journal_settings, trash_days_run_from_0_to_36500_thirty_when_missing)
{
    EXPECT_EQ(trash_retention(QString()).days, 30);
    EXPECT_EQ(trash_retention(u"0"_s).days, 0);
    EXPECT_EQ(trash_retention(u"36500"_s).days, 36500);
    // An unusable value does not fall back to 30. It gives no days, which turns the purge off, and
    // a problem text that begins with the setting and the value as written.
    const retention unusable = trash_retention(u"-1"_s);
    EXPECT_FALSE(unusable.days);
    EXPECT_TRUE(unusable.problem.startsWith(u"[Catalogue] TrashDays=-1 "_s)) << unusable.problem.toStdString();
}

} // namespace
} // namespace zr
