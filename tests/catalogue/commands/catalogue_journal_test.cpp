#include "catalogue/logic/catalogue_journal.h"
#include "catalogue/logic/commands/catalogue_writes.h"
#include "catalogue/logic/d_vorden_tree.h"
#include "catalogue/logic/d_vorden_tree_parent.h"
#include "catalogue_db.h"
#include "platform/core/seams.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

using test::catalogue_db;
using test::satellite_tables;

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
    for (const QString& table : satellite_tables())
        for (const QString& name : { u"Q.查询设计"_s, u"Q.查询设计.001"_s, u"X.查询设计"_s })
            db.design(table, name);
}

long rows_as_retrieved(grid& worker)
{
    return worker.row_count();
}

// The bin and the log, as rows: with everything() the whole state of the catalogue's tables.
QStringList records(catalogue_db& db)
{
    QStringList out = db.rows(u"SELECT sql_id, parenid, deleted_by FROM sql_type_trash ORDER BY sql_id"_s);
    for (const QString& table : satellite_tables())
        for (const QString& row : db.rows(u"SELECT sql_id FROM %1_trash ORDER BY sql_id"_s.arg(table)))
            out << table + u"_trash:"_s + row;
    out << db.rows(
      u"SELECT log_no, user_code, command, entry, old_value, new_value FROM sql_type_log ORDER BY log_no"_s);
    return out;
}

class catalogue_journal : public ::testing::Test
{
protected:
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
    QString trash_id_of(const QString& entry)
    {
        return db->rows(u"SELECT trash_id FROM sql_type_trash WHERE sql_id = '%1'"_s.arg(entry)).value(0);
    }

    std::unique_ptr<catalogue_db> db = std::make_unique<catalogue_db>();
    transaction t;
};

using command = std::function<write_outcome(transaction&)>;

struct logged_command
{
    const char* what;
    command run;
    QString log_row; // user|command|entry|old|new
};

const std::vector<logged_command>& logged_commands()
{
    static const std::vector<logged_command> commands = {
        { "rename",
          [](transaction& t) { return rename_entry(t, u"Q.查询设计"_s, u"R.查询设计"_s); },
          u"u01|rename|Q.查询设计|Q.查询设计|R.查询设计"_s },
        { "rights",
          [](transaction& t) { return change_entry_rights(t, u"F"_s, u"TFTFTFFFFF"_s); },
          u"u01|rights|F|TTTTTFFFFF|TFTFTFFFFF"_s },
        { "delete",
          [](transaction& t) { return delete_entry(t, u"Q.查询设计"_s, false); },
          u"u01|delete|Q.查询设计|F|<null>"_s },
        { "paste", [](transaction& t) { return move_entry(t, u"F1"_s, u"\\root"_s); }, u"u01|paste|F1|F|\\root"_s },
        { "create folder",
          [](transaction& t) {
              return create_folder(t, { u"N"_s, u"F"_s, u"u01"_s, u"x"_s, u"2003年05月07日"_s, u"TTTTTFFFFF"_s, {} });
          },
          u"u01|create folder|N|<null>|F"_s },
        { "create task menu",
          [](transaction& t) {
              grid worker;
              const new_folder row{ u"M"_s, u"F"_s, u"u01"_s, u"x"_s, u"2003年05月07日"_s, u"TTTTTFFFFF"_s, {} };
              return create_task_menu(t, row, u"TTTTTFFFFF"_s, worker, d_vorden_tree(), rows_as_retrieved);
          },
          u"u01|create task menu|M|<null>|F"_s },
        { "move task menu",
          [](transaction& t) {
              grid worker;
              return move_task_menu(t, worker, d_vorden_tree_parent(), u"F"_s, u"B"_s, move_direction::up);
          },
          u"u01|move task menu|B|LWM002|LWM001"_s },
    };
    return commands;
}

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
            const journal_scope scope(u, u"u01"_s, QString::fromUtf8(c.what), 30);
            ASSERT_EQ(c.run(u).end, write_end::done);
        }
        (void)u.disconnect();
        EXPECT_EQ(copy.rows(u"SELECT user_code, command, entry, old_value, new_value FROM sql_type_log"_s),
                  QStringList{ c.log_row });
        EXPECT_EQ(copy.rows(u"SELECT COUNT(*) FROM sql_type_log WHERE log_time LIKE '____-__-__ __:__:__'"_s),
                  QStringList{ u"1"_s });
    }
}

TEST_F(catalogue_journal, without_a_scope_nothing_is_recorded)
{
    ASSERT_EQ(delete_entry(t, u"Q.查询设计"_s, false).end, write_end::done);
    EXPECT_EQ(records(*db), QStringList());
}

TEST_F(catalogue_journal, a_refused_command_writes_no_log_row)
{
    const journal_scope scope(t, u"u01"_s, u"rename"_s, 30);
    EXPECT_EQ(rename_entry(t, u"Q.查询设计"_s, u"X.查询设计"_s).end, write_end::name_taken);
    EXPECT_EQ(delete_entry(t, u"nobody"_s, true).end, write_end::stale);
    EXPECT_EQ(records(*db), QStringList());
}

TEST_F(catalogue_journal, delete_then_restore_brings_back_the_entry_and_its_design_rows)
{
    const QStringList before = db->everything();
    {
        const journal_scope scope(t, u"u01"_s, u"delete"_s, 30);
        ASSERT_EQ(delete_entry(t, u"Q.查询设计"_s, false).end, write_end::done);
    }
    EXPECT_EQ(db->rows(u"SELECT COUNT(*) FROM sql_type WHERE sql_id = 'Q.查询设计'"_s), QStringList{ u"0"_s });
    const auto bin = read_trash(t);
    (void)t.rollback();
    ASSERT_TRUE(bin);
    ASSERT_EQ(bin->size(), 1u);
    EXPECT_EQ(bin->at(0).entry, u"Q.查询设计"_s);
    EXPECT_EQ(bin->at(0).parent, u"F"_s);
    EXPECT_EQ(bin->at(0).deleted_by, u"u01"_s);
    EXPECT_EQ(bin->at(0).design_rows, 10);

    const restore_outcome o = restore_from_trash(t, bin->at(0).trash_id, u"u02"_s);
    EXPECT_EQ(o.end, restore_end::done) << o.error.toStdString();
    EXPECT_EQ(db->everything(), before);
    EXPECT_EQ(db->rows(u"SELECT COUNT(*) FROM sql_type_trash"_s), QStringList{ u"0"_s });
    EXPECT_EQ(db->rows(u"SELECT user_code, command, entry, new_value FROM sql_type_log ORDER BY log_no"_s),
              (QStringList{ u"u01|delete|Q.查询设计|<null>"_s, u"u02|restore|Q.查询设计|F"_s }));
}

TEST_F(catalogue_journal, a_folder_goes_to_the_bin_without_the_design_rows_of_its_name)
{
    db->design(u"sql_stru"_s, u"F1"_s);
    db->exec(u"DELETE FROM sql_type WHERE sql_id = 'X.查询设计'"_s);
    const journal_scope scope(t, u"u01"_s, u"delete"_s, 30);
    ASSERT_EQ(delete_entry(t, u"F1"_s, true).end, write_end::done);
    EXPECT_EQ(db->rows(u"SELECT sql_id, parenid, sql_qx FROM sql_type_trash"_s), QStringList{ u"F1|F|文件夹"_s });
    EXPECT_EQ(db->rows(u"SELECT COUNT(*) FROM sql_stru_trash"_s), QStringList{ u"0"_s });
}

TEST_F(catalogue_journal, restore_refuses_when_the_parent_is_gone_or_the_name_is_taken)
{
    {
        const journal_scope scope(t, u"u01"_s, u"delete"_s, 30);
        ASSERT_EQ(delete_entry(t, u"X.查询设计"_s, false).end, write_end::done);
        ASSERT_EQ(delete_entry(t, u"F1"_s, true).end, write_end::done);
    }
    const QString x = trash_id_of(u"X.查询设计"_s);
    const QStringList state = db->everything() + records(*db);

    EXPECT_EQ(restore_from_trash(t, x, u"u01"_s).end, restore_end::parent_gone);
    EXPECT_EQ(db->everything() + records(*db), state);

    // F1 back, and a new X.查询设计 in the meantime: the name is taken.
    ASSERT_EQ(restore_from_trash(t, trash_id_of(u"F1"_s), u"u01"_s).end, restore_end::done);
    db->entry(u"X.查询设计"_s, u"F"_s, u"查询"_s);
    const QStringList taken = db->everything() + records(*db);
    EXPECT_EQ(restore_from_trash(t, x, u"u01"_s).end, restore_end::name_taken);
    EXPECT_EQ(db->everything() + records(*db), taken);

    EXPECT_EQ(restore_from_trash(t, u"no-such-id"_s, u"u01"_s).end, restore_end::gone);
    EXPECT_FALSE(restore_refusal_text(restore_end::parent_gone).isEmpty());
    EXPECT_FALSE(restore_refusal_text(restore_end::name_taken).isEmpty());
}

TEST_F(catalogue_journal, deleting_purges_bin_entries_older_than_the_setting)
{
    db->exec(u"INSERT INTO sql_type_trash (trash_id, deleted_by, deleted_at, sql_id, parenid) VALUES "
             u"('old', 'u9', '2000-01-01 00:00:00', 'Old', 'F'), ('new', 'u9', '2999-01-01 00:00:00', 'New', 'F')"_s);
    db->exec(u"INSERT INTO sql_stru_trash (trash_id, sql_id) VALUES ('old', 'Old'), ('new', 'New')"_s);
    const journal_scope scope(t, u"u01"_s, u"delete"_s, 30);
    ASSERT_EQ(delete_entry(t, u"A"_s, true).end, write_end::done);
    EXPECT_EQ(db->rows(u"SELECT sql_id FROM sql_type_trash ORDER BY sql_id"_s), (QStringList{ u"A"_s, u"New"_s }));
    EXPECT_EQ(db->rows(u"SELECT sql_id FROM sql_stru_trash"_s), QStringList{ u"New"_s });
}

TEST_F(catalogue_journal, emptying_the_bin_removes_every_entry)
{
    {
        const journal_scope scope(t, u"u01"_s, u"delete"_s, 30);
        ASSERT_EQ(delete_entry(t, u"Q.查询设计"_s, false).end, write_end::done);
    }
    ASSERT_TRUE(empty_trash(t));
    EXPECT_EQ(db->rows(u"SELECT entry FROM sql_type_log"_s).size(), 1);
    EXPECT_EQ(records(*db).size(), 1);
}

TEST_F(catalogue_journal, the_log_is_read_newest_first_by_entry_and_date)
{
    db->exec(u"INSERT INTO sql_type_log (log_no, log_time, user_code, command, entry) VALUES "
             u"(1, '2026-01-01 08:00:00', 'u1', 'rename', 'F'), (2, '2026-02-01 08:00:00', 'u1', 'rights', 'G'), "
             u"(3, '2026-03-01 08:00:00', 'u2', 'delete', 'F')"_s);
    struct query
    {
        QDateTime since;
        QString entry;
        QStringList commands;
    };
    const std::vector<query> cases = {
        { {}, {}, { u"delete"_s, u"rights"_s, u"rename"_s } },
        { {}, u"F"_s, { u"delete"_s, u"rename"_s } },
        { QDateTime(QDate(2026, 2, 1), QTime(8, 0)), {}, { u"delete"_s, u"rights"_s } },
        { QDateTime(QDate(2026, 2, 1), QTime(8, 0)), u"F"_s, { u"delete"_s } },
        { QDateTime(QDate(2027, 1, 1), QTime()), {}, {} },
    };
    for (const query& q : cases) {
        const auto rows = read_log(t, q.since, q.entry);
        ASSERT_TRUE(rows);
        QStringList commands;
        for (const log_row& r : *rows)
            commands << r.command;
        EXPECT_EQ(commands, q.commands);
    }
}

// Every statement of every command, its log row and (for a delete) its copy into the bin in turn fails: the command
// reports the database's text and leaves the catalogue, the bin and the log exactly as they were.
TEST(catalogue_journal_failing, any_failing_statement_leaves_catalogue_bin_and_log_as_they_were)
{
    catalogue_db seeded;
    seed(seeded);
    seeded.exec(u"INSERT INTO sql_type_trash (trash_id, deleted_by, deleted_at, sql_id, parenid) VALUES "
                u"('old', 'u9', '2000-01-01 00:00:00', 'Old', 'F')"_s);
    for (const logged_command& c : logged_commands()) {
        int failures = 0;
        bool succeeded = false;
        for (int nth = 1; nth < 60; ++nth) {
            SCOPED_TRACE(std::string(c.what) + " statement " + std::to_string(nth));
            seams::reset();
            catalogue_db db(seeded);
            const QStringList before = db.everything() + records(db);
            transaction t;
            t.params = db.params();
            ASSERT_EQ(t.connect(), 0);
            const QString injected = u"injected failure %1"_s.arg(nth);
            seams::fail_statement(nth, injected);
            write_outcome o;
            {
                const journal_scope scope(t, u"u01"_s, QString::fromUtf8(c.what), 30);
                o = c.run(t);
            }
            (void)t.disconnect();
            if (o.end == write_end::done) {
                succeeded = true;
                break;
            }
            ++failures;
            EXPECT_EQ(o.end, write_end::failed);
            EXPECT_EQ(o.error, injected);
            EXPECT_EQ(db.everything() + records(db), before);
        }
        EXPECT_TRUE(succeeded) << c.what;
        EXPECT_GE(failures, 3) << c.what;
    }
    seams::reset();
}

TEST(catalogue_journal_settings, trash_days_read_a_number_or_keep_thirty)
{
    const std::pair<QString, int> cases[] = { { u"30"_s, 30 }, { u" 7 "_s, 7 }, { u"0"_s, 0 },
                                              { u""_s, 30 },   { u"x"_s, 30 },  { u"-1"_s, 30 } };
    for (const auto& [text, days] : cases)
        EXPECT_EQ(trash_days_from(text), days) << text.toStdString();
}

} // namespace
} // namespace zr
