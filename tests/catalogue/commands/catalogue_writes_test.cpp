/*
 * Runs the catalogue's write commands against a seeded test database and compares the rows left
 * behind with those expected. The fixture tests share one database and one connected transaction,
 * which SetUp prepares in that order. The tests of moving and of failing statements start from a
 * database that is seeded once, and each move works on its own copy of it. Refused commands are
 * checked by comparing a dump of the database taken before with one taken after, so a partial
 * write shows up as well as a wrong result code.
 */
#include "catalogue/logic/commands/catalogue_writes.h"
#include "catalogue/logic/d_vorden_tree.h"
#include "catalogue/logic/d_vorden_tree_parent.h"
#include "catalogue_db.h"
#include "platform/core/seams.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

using test::catalogue_db;
using test::fail_each_statement;
using test::satellite_tables;

// The sql_qx value that makes an entry a folder; the seeded queries and reports carry other words
// in the same column.
const QString folder = u"文件夹"_s;

// The root; folder F with a sub-folder F1, a query entry of each kind of suffix and their design rows (exact and
// with a ".xxx" tail); a design that only sql_stru has; an entry whose name is X with a tail.
void seed(catalogue_db& db)
{
    // The root is its own parent, so a lookup of the children of \root also returns the root
    // itself. The moving test depends on this.
    db.entry(u"\\root"_s, u"\\root"_s, folder, u"LWM00"_s);
    db.entry(u"F"_s, u"\\root"_s, folder);
    db.entry(u"F1"_s, u"F"_s, folder);
    db.entry(u"Q.查询设计"_s, u"F"_s, u"查询"_s);
    db.entry(u"P.统计报表"_s, u"F"_s, u"报表"_s);
    db.entry(u"X.abc"_s, u"\\root"_s, u"查询"_s);
    // The same five names go into each satellite table, folder F included. A rename that touches a
    // table it should leave alone therefore always finds rows to spoil there.
    for (const QString& table : satellite_tables())
        for (const QString& name :
             { u"Q.查询设计"_s, u"Q.查询设计.001"_s, u"P.统计报表"_s, u"P.统计报表.002"_s, u"F"_s })
            db.design(table, name);
    db.design(u"sql_stru"_s, u"Z.查询设计"_s);
    // Task-menu folders: T below the root; A, B and C below F; D and E sharing one code below A.
    db.entry(u"T"_s, u"\\root"_s, folder, u"LWM001"_s);
    // A, B and C hold consecutive codes below one parent, so B has a neighbour on both sides while
    // A is first and C is last.
    db.entry(u"A"_s, u"F"_s, folder, u"LWM001"_s);
    db.entry(u"B"_s, u"F"_s, folder, u"LWM002"_s);
    db.entry(u"C"_s, u"F"_s, folder, u"LWM003"_s);
    // Two siblings with equal codes: exchanging them succeeds but leaves the stored codes looking
    // the same.
    db.entry(u"D"_s, u"A"_s, folder, u"LWM005"_s);
    db.entry(u"E"_s, u"A"_s, folder, u"LWM005"_s);
}

// The host orders the task-menu folders; the order does not matter where these tests use it.
long rows_as_retrieved(grid& worker)
{
    // Leaves the rows in their retrieved order and returns how many there are. create_task_menu
    // takes this function as its ordering callback.
    return worker.row_count();
}

class catalogue_writes : public ::testing::Test
{
protected:
    // The database must be seeded and its parameters copied before connect. The assertion stops a
    // test from running its body on a transaction that never opened.
    void SetUp() override
    {
        seams::reset();
        seed(*db);
        t.params = db->params();
        ASSERT_EQ(t.connect(), 0) << t.sqlerrtext.toStdString();
    }
    // Disconnects before db is destroyed and resets the seams again, so that nothing set by one
    // test reaches the next.
    void TearDown() override
    {
        (void)t.disconnect();
        seams::reset();
    }
    QStringList names(const QString& table) { return db->rows(u"SELECT sql_id FROM %1 ORDER BY sql_id"_s.arg(table)); }

    // Declared before t and so destroyed after it: the database outlives the transaction that uses
    // it.
    std::unique_ptr<catalogue_db> db = std::make_unique<catalogue_db>();
    transaction t;
};

// The names a table holds after renaming from to to: exact rows and rows with a ".xxx" tail follow.
QStringList renamed(QStringList names, const QString& from, const QString& to)
{
    // A tail is a dot and three characters, hence the size check of plus four. Q.查询设计 has 6
    // characters and Q.查询设计.001 has 10, so mid(6) keeps .001 and the result is R.查询设计.001. A
    // longer or shorter tail belongs to another name and stays as it is.
    for (QString& n : names)
        if (n == from || (n.startsWith(from + u'.') && n.size() == from.size() + 4))
            n = to + n.mid(from.size());
    // A new name can belong at another place in the list, while the rows it is compared with come
    // back ordered by sql_id.
    names.sort();
    return names;
}

TEST_F(catalogue_writes, rename_moves_the_design_rows_of_the_entry_kind_only)
{
    // One rename and the satellite tables whose rows must follow it; a table missing from
    // following must keep its old names.
    struct rename
    {
        QString from;
        QString to;
        QStringList following;
    };
    // The query's rows move in sql_stru and sql_all, while the report's and the folder's move in
    // the three sql_type_ tables.
    const std::vector<rename> cases = {
        { u"Q.查询设计"_s, u"R.查询设计"_s, { u"sql_stru"_s, u"sql_all"_s } },
        { u"P.统计报表"_s, u"S.统计报表"_s, { u"sql_type_dmselect"_s, u"sql_type_where"_s, u"sql_type_join"_s } },
        { u"F"_s, u"G"_s, { u"sql_type_dmselect"_s, u"sql_type_where"_s, u"sql_type_join"_s } },
    };
    for (const rename& c : cases) {
        SCOPED_TRACE(c.from.toStdString());
        // Each case needs the untouched seed, because the case before it has already renamed rows.
        // The transaction gets the new database's parameters before it connects again.
        db = std::make_unique<catalogue_db>();
        seed(*db);
        t.params = db->params();
        ASSERT_EQ(t.connect(), 0);
        std::map<QString, QStringList> before;
        for (const QString& table : satellite_tables())
            before[table] = names(table);
        const QStringList catalogue = names(u"sql_type"_s);

        EXPECT_EQ(rename_entry(t, c.from, c.to).end, write_end::done);

        EXPECT_EQ(names(u"sql_type"_s), renamed(catalogue, c.from, c.to));
        for (const QString& table : satellite_tables())
            EXPECT_EQ(names(table), c.following.contains(table) ? renamed(before[table], c.from, c.to) : before[table])
              << table.toStdString();
    }
}

TEST_F(catalogue_writes, renaming_a_folder_hangs_its_children_below_the_new_name)
{
    // F has six direct children of different kinds, and each must point to G afterwards. D and E
    // hang below A, so they are not in the list.
    ASSERT_EQ(rename_entry(t, u"F"_s, u"G"_s).end, write_end::done);
    EXPECT_EQ(db->rows(u"SELECT sql_id FROM sql_type WHERE parenid = 'G' ORDER BY sql_id"_s),
              (QStringList{ u"A"_s, u"B"_s, u"C"_s, u"F1"_s, u"P.统计报表"_s, u"Q.查询设计"_s }));
    EXPECT_TRUE(db->rows(u"SELECT sql_id FROM sql_type WHERE sql_id = 'F' OR parenid = 'F'"_s).isEmpty());
}

TEST_F(catalogue_writes, rename_refuses_a_name_in_use_and_changes_nothing)
{
    struct refused
    {
        QString from;
        QString to;
    };
    // X counts as taken because .abc is a dot and three characters, the shape of a design row's
    // tail. The suffix .查询设计 is a dot and four characters, which is why Q is accepted at the end
    // of this test.
    const std::vector<refused> cases = {
        { u"Q.查询设计"_s, u"Q.查询设计"_s }, // the entry itself
        { u"F"_s, u"F1"_s },                  // another entry
        { u"F"_s, u"Z.查询设计"_s },          // a design only sql_stru has
        { u"F"_s, u"X"_s },                   // an entry named X with a tail
    };
    // One snapshot serves all the cases, since a refusal must leave the database as it was for the
    // next one.
    const QStringList before = db->everything();
    for (const refused& c : cases) {
        EXPECT_EQ(rename_entry(t, c.from, c.to).end, write_end::name_taken) << c.to.toStdString();
        EXPECT_EQ(db->everything(), before);
    }
    // A query entry's name without its suffix is free.
    EXPECT_EQ(rename_entry(t, u"F"_s, u"Q"_s).end, write_end::done);
}

TEST_F(catalogue_writes, rename_refuses_when_a_renamed_design_row_would_not_fit_its_column)
{
    const QStringList before = db->everything();
    // 88 letters and the suffix make 97 bytes; the design row named with ".001" would need 101.
    EXPECT_EQ(rename_entry(t, u"Q.查询设计"_s, QString(88, u'N') + u".查询设计"_s).end, write_end::name_too_long);
    EXPECT_EQ(db->everything(), before);
    // With 87 letters the name takes 96 bytes, counting two for each Chinese character, and its
    // .001 row takes 100, which is accepted. One letter more gives 101 and is refused, so the
    // longest design row decides and not the entry's own name.
    EXPECT_EQ(rename_entry(t, u"Q.查询设计"_s, QString(87, u'N') + u".查询设计"_s).end, write_end::done);
}

TEST_F(catalogue_writes, delete_takes_only_the_entry_own_design_rows_whatever_its_name_holds)
{
    // In a LIKE pattern a_b would also match axb, and a%b would also match aZZb. The victims lose
    // their rows if a name is ever used as a pattern without escaping.
    const QStringList victims = { u"axb.查询设计"_s, u"aZZb.查询设计"_s };
    const QStringList doomed = { u"a_b.查询设计"_s, u"a%b.查询设计"_s };
    for (const QString& name : victims + doomed) {
        db->entry(name, u"F"_s, u"查询"_s);
        for (const QString& table : satellite_tables()) {
            db->design(table, name);
            db->design(table, name + u".001"_s);
        }
    }
    // This name looks like a design row of a_b.查询设计 but is a catalogue entry of its own, so
    // deleting a_b.查询设计 must leave it in sql_type.
    db->entry(u"a_b.查询设计.001"_s, u"F"_s, u"查询"_s);
    for (const QString& name : doomed)
        ASSERT_EQ(delete_entry(t, { .name = name }).end, write_end::done);

    for (const QString& table : satellite_tables()) {
        const QStringList left = names(table);
        for (const QString& name : doomed) {
            EXPECT_FALSE(left.contains(name)) << table.toStdString();
            EXPECT_FALSE(left.contains(name + u".001"_s)) << table.toStdString();
        }
        for (const QString& name : victims) {
            EXPECT_TRUE(left.contains(name)) << table.toStdString();
            EXPECT_TRUE(left.contains(name + u".001"_s)) << table.toStdString();
        }
    }
    const QStringList catalogue = names(u"sql_type"_s);
    EXPECT_TRUE(catalogue.contains(u"a_b.查询设计.001"_s));
    EXPECT_FALSE(catalogue.contains(u"a_b.查询设计"_s));
}

TEST_F(catalogue_writes, deleting_a_folder_removes_its_row_alone)
{
    const QStringList before = db->everything();
    ASSERT_EQ(delete_entry(t, { .name = u"F"_s, .is_folder = true }).end, write_end::done);
    QStringList expected = before;
    // The bar ends the name in the dumped row, so F1 does not match the prefix and stays in the
    // expected list.
    expected.removeIf([](const QString& row) { return row.startsWith(u"F|"_s); });
    EXPECT_EQ(db->everything(), expected);
}

TEST_F(catalogue_writes, create_folder_writes_the_row_and_refuses_a_name_in_use)
{
    // The blanks around B are part of the name. The seed already has a folder B, so success here
    // also shows that the two names are kept apart.
    const new_folder row{
        u" B "_s, u"F"_s, u"u01"_s, u"信息科：张三"_s, u"2003年05月07日"_s, u"TFTFTFFFFF"_s, u"b;"_s
    };
    ASSERT_EQ(create_folder(t, row).end, write_end::done);
    EXPECT_EQ(
      db->rows(u"SELECT * FROM sql_type WHERE sql_id = ' B '"_s),
      QStringList{ u" B |F|文件夹|TFTFTFFFFF|u01|信息科：张三|2003年05月07日|b;|<null>|Tthisdata|Tthisdata|<null>"_s });

    // Taken after the first creation, so the new folder belongs to the state that the refused one
    // must preserve.
    const QStringList before = db->everything();
    new_folder taken = row;
    taken.name = u"Q.查询设计"_s;
    EXPECT_EQ(create_folder(t, taken).end, write_end::name_taken);
    EXPECT_EQ(db->everything(), before);
}

TEST(catalogue_writes_moving, a_task_menu_folder_exchanges_its_code_with_the_neighbouring_sibling)
{
    struct move
    {
        QString name;
        QString parent;
        move_direction direction;
        write_end end;
        QStringList codes; // of the root, T, A, B, C, D and E afterwards
    };
    // The seeded codes in the order of the codes field; cases that exchange nothing, or exchange
    // equal codes, expect this list.
    const QStringList unchanged = { u"LWM00"_s,  u"LWM001"_s, u"LWM001"_s, u"LWM002"_s,
                                    u"LWM003"_s, u"LWM005"_s, u"LWM005"_s };
    const auto up = move_direction::up;
    const auto down = move_direction::down;
    // Moving B up swaps its LWM002 with A's LWM001 and leaves C alone. A has nothing above it and
    // C nothing below it, so those moves end as nothing. F1 has no code to exchange, and the
    // parent nobody has no children. E moving up reports done although D's code is equal.
    const std::vector<move> cases = {
        { u"B"_s,
          u"F"_s,
          up,
          write_end::done,
          { u"LWM00"_s, u"LWM001"_s, u"LWM002"_s, u"LWM001"_s, u"LWM003"_s, u"LWM005"_s, u"LWM005"_s } },
        { u"B"_s,
          u"F"_s,
          down,
          write_end::done,
          { u"LWM00"_s, u"LWM001"_s, u"LWM001"_s, u"LWM003"_s, u"LWM002"_s, u"LWM005"_s, u"LWM005"_s } },
        { u"A"_s, u"F"_s, up, write_end::nothing, unchanged },
        { u"C"_s, u"F"_s, down, write_end::nothing, unchanged },
        { u"F1"_s, u"F"_s, up, write_end::nothing, unchanged },
        // The root row is a sibling of the entries below it: its parent is itself.
        { u"T"_s,
          u"\\root"_s,
          up,
          write_end::done,
          { u"LWM001"_s, u"LWM00"_s, u"LWM001"_s, u"LWM002"_s, u"LWM003"_s, u"LWM005"_s, u"LWM005"_s } },
        // The root item is labelled with the organisation name, which no row has.
        { u"临澜"_s, u"\\root"_s, up, write_end::nothing, unchanged },
        { u"临澜"_s, u"\\root"_s, down, write_end::nothing, unchanged },
        { u"E"_s, u"A"_s, up, write_end::done, unchanged },
        { u"A"_s, u"nobody"_s, down, write_end::nothing, unchanged },
    };
    catalogue_db seeded;
    seed(seeded);
    for (const move& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + (c.direction == up ? " up" : " down"));
        // A copy of the seeded database gives each case the original codes without seeding again.
        catalogue_db db(seeded);
        transaction t;
        t.params = db.params();
        ASSERT_EQ(t.connect(), 0);
        grid worker;
        EXPECT_EQ(move_task_menu(t, worker, d_vorden_tree_parent(), c.parent, c.name, c.direction).end, c.end);
        (void)t.disconnect();
        // Each comparison is 1 for the matching row and 0 for the others, so DESC puts the root
        // first and T second; A to E follow by name, in step with the codes field.
        EXPECT_EQ(db.rows(u"SELECT sql_nono FROM sql_type WHERE sql_id IN ('\\root', 'T', 'A', 'B', 'C', 'D', 'E') "
                          u"ORDER BY sql_id = '\\root' DESC, sql_id = 'T' DESC, sql_id"_s),
                  c.codes);
    }
}

// Every statement of every command in turn fails: the command reports the database's text and leaves the
// catalogue exactly as it was.
TEST(catalogue_writes_failing, any_failing_statement_leaves_the_catalogue_as_it_was)
{
    using action = std::function<write_outcome(transaction&)>;
    // Each action can be run again from the start: it takes its transaction as an argument and
    // builds its grid inside, so no rows are carried over from an earlier run.
    const std::vector<std::pair<const char*, action>> commands = {
        { "rename query", [](transaction& t) { return rename_entry(t, u"Q.查询设计"_s, u"R.查询设计"_s); } },
        { "rename folder", [](transaction& t) { return rename_entry(t, u"F"_s, u"G"_s); } },
        { "change rights", [](transaction& t) { return change_entry_rights(t, u"F"_s, u"TFTFTFFFFF"_s); } },
        { "delete", [](transaction& t) { return delete_entry(t, { .name = u"Q.查询设计"_s }); } },
        { "paste", [](transaction& t) { return move_entry(t, u"F1"_s, u"\\root"_s); } },
        { "create folder",
          [](transaction& t) {
              return create_folder(t, { u"N"_s, u"F"_s, u"u01"_s, u"x"_s, u"2003年05月07日"_s, u"TTTTTFFFFF"_s, {} });
          } },
        { "create task menu",
          [](transaction& t) {
              grid worker;
              const new_folder row{ u"M"_s, u"F"_s, u"u01"_s, u"x"_s, u"2003年05月07日"_s, u"TTTTTFFFFF"_s, {} };
              return create_task_menu(t, row, u"TTTTTFFFFF"_s, worker, d_vorden_tree(), rows_as_retrieved);
          } },
        { "move task menu",
          [](transaction& t) {
              grid worker;
              return move_task_menu(t, worker, d_vorden_tree_parent(), u"F"_s, u"B"_s, move_direction::up);
          } },
    };
    catalogue_db seeded;
    seed(seeded);
    for (const auto& [what, run] : commands)
        EXPECT_GE(fail_each_statement(seeded, what, run, [](catalogue_db& db) { return db.everything(); }), 1) << what;
}

} // namespace
} // namespace zr
