/*
 * Checks a grid that retrieves rows from a database, searches, edits and sorts them and stores the
 * changes, and checks a cell container on its own. For each of three connections the fixture
 * connects, creates and fills a table and commits. A grid that reads from it needs its data object
 * and transaction set before retrieve; store then sends its edits, and the commit or rollback
 * after that is the caller's. Grid rows and columns count from 1, with 0 for not found, while the
 * slots and columns of the cell container count from 0.
 */
#include "platform/core/grid.h"
#include "platform/core/sql_dialect.h"
#include "tests/support/test_databases.h"

#include <gtest/gtest.h>

using namespace zr;

namespace {

const data_object& d_names()
{
    // Static, so the pointer handed to set_dataobject stays valid for the whole run. In SQL a null
    // parent compared with :skip is neither true nor false, so without the second condition the
    // row axb would be left out.
    static const data_object o{
        QStringLiteral("d_names"),
        { { QStringLiteral("id"), column_type::text, 100, QStringLiteral("Id"), {}, true },
          { QStringLiteral("parent"), column_type::text, 100, QStringLiteral("Parent"), {}, true },
          { QStringLiteral("code"), column_type::text, 100, QStringLiteral("Code"), {}, true } },
        same_query(QStringLiteral("select id, parent, code from names where parent <> :skip or parent is null")),
        { QStringLiteral("skip") },
        { { 1, true } },
        QStringLiteral("names"),
        { QStringLiteral("id") }
    };
    return o;
}

// Each name holds a character that SQL text or a LIKE pattern could read as syntax: a quote, a
// percent sign, an underscore or a backslash.
const QStringList tricky = { QStringLiteral("O'Brien"),
                             QStringLiteral("100%"),
                             QStringLiteral("a_b"),
                             QStringLiteral("a\\b"),
                             QString::fromUtf8("决策夹'\"") };

class grid_on : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        const QString which = QString::fromLatin1(GetParam());
        db_ = which == u"sqlite" ? test_db::sqlite_database() : test_db::postgresql_database(which == u"odbc");
        ZR_NEED_DATABASE(db_);
        t_.params = db_->params;
        ASSERT_EQ(t_.connect(), 0) << t_.sqlerrtext.toStdString();
        ASSERT_TRUE(t_.execute(
          QStringLiteral("create table names (id varchar(100) primary key, parent varchar(100), code varchar(100))")));
        for (const QString& name : tricky)
            ASSERT_TRUE(t_.execute(QStringLiteral("insert into names values (?, ?, ?)"),
                                   { name, QStringLiteral("root"), name + QStringLiteral(".x") }));
        // axb differs from a_b in the one character that an underscore would match as a wildcard.
        // It is also the one row with a null parent, and its lower-case code shows whether LIKE
        // minds case.
        ASSERT_TRUE(t_.execute(QStringLiteral("insert into names values (?, ?, ?)"),
                               { QStringLiteral("axb"), QVariant(), QStringLiteral("lwm001") }));
        // Committed, so that a rollback in a test does not take the table and its rows away.
        ASSERT_TRUE(t_.commit());
    }
    void TearDown() override { (void)t_.disconnect(); }

    std::unique_ptr<test_db::test_database> db_;
    transaction t_;
};

} // namespace

TEST_P(grid_on, find_compares_values_so_quotes_and_wildcards_are_plain_text)
{
    grid g;
    g.set_dataobject(&d_names());
    g.set_transaction(&t_);
    // No parent is called nothing, so the condition drops no row: five tricky names and axb.
    ASSERT_EQ(g.retrieve({ QStringLiteral("nothing") }), 6);
    for (const QString& name : tricky) {
        const long row = g.find(1, name);
        ASSERT_GT(row, 0) << name.toStdString();
        EXPECT_EQ(g.text(row, QStringLiteral("id")), name);
    }
    EXPECT_EQ(g.find(1, QStringLiteral("a%")), 0);
    EXPECT_EQ(g.find(2, QVariant()), g.find(1, QStringLiteral("axb"))); // null equals only null
    EXPECT_TRUE(g.item(g.find(1, QStringLiteral("axb")), 2).isNull());
    // The last two arguments limit the search to rows 2 to 3, so a match in row 1 would not count.
    EXPECT_EQ(g.find(2, QStringLiteral("root"), 2, 3), 2);
}

TEST_P(grid_on, store_writes_changes_with_the_original_keys)
{
    grid g;
    g.set_dataobject(&d_names());
    g.set_transaction(&t_);
    ASSERT_EQ(g.retrieve({ QStringLiteral("nothing") }), 6);
    const long obrien = g.find(1, QStringLiteral("O'Brien"));
    g.set_item(obrien, 1, QStringLiteral("O'Neil")); // a key change is found by the old key
    g.set_item(obrien, 3, QStringLiteral("it's 50%_off"));
    // Done after the edits, because a deletion moves the rows below it up and the number in obrien
    // could then point at another row.
    g.delete_row(g.find(1, QStringLiteral("a_b")));
    const long added = g.insert_row(0);
    g.set_item(added, 1, QStringLiteral("new'one"));
    g.set_item(added, 2, QStringLiteral("root"));
    ASSERT_TRUE(g.store()) << g.last_error().toStdString();
    ASSERT_TRUE(t_.commit());
    EXPECT_FALSE(g.has_changes());

    auto rows = t_.select(QStringLiteral("select id, code from names order by id"));
    ASSERT_TRUE(rows);
    QStringList ids;
    for (const auto& r : rows.value())
        ids << r.at(0).toString();
    EXPECT_FALSE(ids.contains(QStringLiteral("O'Brien")));
    EXPECT_FALSE(ids.contains(QStringLiteral("a_b")));
    EXPECT_TRUE(ids.contains(QStringLiteral("O'Neil")));
    EXPECT_TRUE(ids.contains(QStringLiteral("new'one")));
    EXPECT_TRUE(ids.contains(QStringLiteral("axb"))); // "a_b" as a pattern would have matched it
    auto code = t_.select_row(QStringLiteral("select code from names where id = ?"), { QStringLiteral("O'Neil") });
    // The first half says that the query ran, the second that it found a row; reading at(0) needs
    // both.
    ASSERT_TRUE(code && code.value());
    EXPECT_EQ(code.value()->at(0).toString(), QStringLiteral("it's 50%_off"));
}

TEST_P(grid_on, failed_store_reports_the_database_error)
{
    grid g;
    g.set_dataobject(&d_names());
    g.set_transaction(&t_);
    ASSERT_EQ(g.retrieve({ QStringLiteral("nothing") }), 6);
    const long added = g.insert_row(0);
    g.set_item(added, 1, QStringLiteral("axb")); // the key exists
    const status s = g.store();
    EXPECT_FALSE(s);
    // The text comes from the returned status, before the rollback. PostgreSQL refuses further
    // statements in a transaction after one has failed, so the rollback is what makes the
    // connection usable again.
    EXPECT_FALSE(s.error().isEmpty());
    (void)t_.rollback();
}

TEST_P(grid_on, like_patterns_built_from_a_name_match_only_that_name)
{
    const dialect d = t_.sql_dialect();
    // The clause has to name the same escape character that like_literal puts into the pattern, so
    // the two are used together.
    const QString sql =
      QStringLiteral("select id from names where id like ?") + like_escape_clause() + QStringLiteral(" order by id");
    struct like_case
    {
        QString name;
        QStringList matches;
    };
    // Unescaped, the pattern a_b would return three ids: a_b, a\b and axb.
    const like_case cases[] = {
        { QStringLiteral("a_b"), { QStringLiteral("a_b") } },
        { QStringLiteral("100%"), { QStringLiteral("100%") } },
        { QStringLiteral("a\\b"), { QStringLiteral("a\\b") } },
    };
    for (const like_case& c : cases) {
        auto rows = t_.select(sql, { like_literal(d, c.name) });
        ASSERT_TRUE(rows) << rows.error().toStdString();
        QStringList got;
        for (const auto& r : rows.value())
            got << r.at(0).toString();
        EXPECT_EQ(got, c.matches) << c.name.toStdString();
    }
    // The satellite pattern: the name, a full stop and exactly three characters.
    ASSERT_TRUE(t_.execute(QStringLiteral("insert into names (id) values ('a_b.xyz'), ('a_b.xy'), ('a_b.wxyz'), "
                                          "('axb.xyz')")));
    // Only the name is escaped; the three underscores are added afterwards so that they stay
    // wildcards. a_b.xy is one character short, a_b.wxyz one too long, and axb.xyz fails on the
    // literal underscore.
    auto rows = t_.select(sql, { like_literal(d, QStringLiteral("a_b")) + QStringLiteral(".___") });
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front().at(0).toString(), QStringLiteral("a_b.xyz"));
    // LIKE is case-sensitive everywhere, as task-menu codes need.
    auto codes = t_.select(QStringLiteral("select code from names where code like 'LWM%'"));
    // SQLite's own LIKE ignores ASCII case by default and would return lwm001 here.
    ASSERT_TRUE(codes);
    EXPECT_TRUE(codes->empty());
}

TEST_P(grid_on, sort_compares_gbk_bytes)
{
    grid g;
    g.set_dataobject(&d_names());
    for (const char* text : { "b", "查询", "a", "\\ LWM00\\00002\\", "\\ LWM00\\ LWM001\\", "啊" }) {
        const long r = g.insert_row(0);
        g.set_item(r, 1, QString::fromUtf8(text));
    }
    ASSERT_TRUE(g.sort(QStringLiteral("#1 A")));
    QStringList order;
    for (long r = 1; r <= g.row_count(); ++r)
        order << g.text(r, 1);
    // The first two differ after the second backslash, where a space (0x20) comes before a zero
    // (0x30). Chinese follows ASCII because its lead bytes are above 0x80, and 啊 is B0A1 in GBK,
    // before 查 at B2E9.
    const QStringList expected = { QString::fromUtf8("\\ LWM00\\ LWM001\\"),
                                   QString::fromUtf8("\\ LWM00\\00002\\"),
                                   QStringLiteral("a"),
                                   QStringLiteral("b"),
                                   QString::fromUtf8("啊"),
                                   QString::fromUtf8("查询") };
    EXPECT_EQ(order, expected);
    // A column number past the third and a direction other than A or D are both refused.
    EXPECT_FALSE(g.sort(QStringLiteral("#9 A")));
    EXPECT_FALSE(g.sort(QStringLiteral("id X")));
}

// Runs each TEST_P of grid_on once per name, the one defined further down included, because the
// tests are generated at start-up. The name becomes part of the test's name and so may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(databases, grid_on, ::testing::Values("sqlite", "postgresql", "odbc"), [](const auto& info) {
    return std::string(info.param);
});

namespace {

const data_object& d_typed()
{
    // Columns are filled by position: n and t are selected twice, so the last two columns read the
    // number as text and the text as a number.
    static const data_object o{ QStringLiteral("d_typed"),
                                { { QStringLiteral("t"), column_type::text, 50, QStringLiteral("T") },
                                  { QStringLiteral("n"), column_type::integer, 0, QStringLiteral("N") },
                                  { QStringLiteral("d"), column_type::decimal, 0, QStringLiteral("D") },
                                  { QStringLiteral("ts"), column_type::datetime, 0, QStringLiteral("Ts") },
                                  { QStringLiteral("n_text"), column_type::text, 20, QStringLiteral("N as text") },
                                  { QStringLiteral("t_number"), column_type::integer, 0, QStringLiteral("T as n") } },
                                same_query(QStringLiteral("select t, n, d, ts, n, t from typed order by k")),
                                {},
                                {},
                                {},
                                {} };
    return o;
}

} // namespace

// Each cell becomes what its column's type makes of it, the same over every connection, whether the rows come from
// the client library's own buffers or through the driver: texts (the empty one apart from null), whole numbers
// beyond 32 bits and beyond a double's, decimals, times, a number in a text column and a text in a number column.
TEST_P(grid_on, retrieved_cells_are_what_the_column_type_makes_of_them)
{
    ASSERT_TRUE(t_.execute(QStringLiteral("create table typed (k integer primary key, t varchar(50), n bigint, "
                                          "d numeric(10, 2), ts timestamp)")));
    const QDateTime at(QDate(2024, 5, 6), QTime(7, 8, 9));
    ASSERT_TRUE(
      t_.execute(QStringLiteral("insert into typed values (1, ?, 42, 1.5, ?)"), { QString::fromUtf8("决策 夹"), at }));
    ASSERT_TRUE(t_.execute(QStringLiteral("insert into typed values (2, '', null, null, null)")));
    ASSERT_TRUE(t_.execute(QStringLiteral("insert into typed values (3, null, 1099511627776, -0.25, null)")));
    ASSERT_TRUE(t_.execute(QStringLiteral("insert into typed values (4, '17', -7, 0, null)")));
    // This number is 2^62 + 1. A double has 53 significant bits and would round it to 2^62, so a
    // detour through double shows as a wrong last digit. The text has a leading space, which the
    // text column keeps and the integer column skips.
    ASSERT_TRUE(t_.execute(
      QStringLiteral("insert into typed values (5, ' 4611686018427387905', 4611686018427387905, 2.5, null)")));
    grid g;
    g.set_dataobject(&d_typed());
    g.set_transaction(&t_);
    ASSERT_EQ(g.retrieve(), 5) << g.last_error().toStdString();

    const QVariant null;
    // A text that is no number gives 0 in an integer column, and so does the empty text; only null
    // stays null.
    const std::vector<std::vector<QVariant>> expected = {
        { QString::fromUtf8("决策 夹"), 42LL, 1.5, at, QStringLiteral("42"), 0LL },
        { QStringLiteral(""), null, null, null, null, 0LL },
        { null, 1099511627776LL, -0.25, null, QStringLiteral("1099511627776"), null },
        { QStringLiteral("17"), -7LL, 0.0, null, QStringLiteral("-7"), 17LL },
        // beyond a double's whole numbers: kept exactly, from a number and from a text alike
        { QStringLiteral(" 4611686018427387905"),
          4611686018427387905LL,
          2.5,
          null,
          QStringLiteral("4611686018427387905"),
          4611686018427387905LL },
    };
    for (long r = 1; r <= 5; ++r)
        for (int c = 1; c <= 6; ++c) {
            const QVariant want = expected[size_t(r - 1)][size_t(c - 1)];
            const QVariant got = g.item(r, c);
            SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
            EXPECT_EQ(got.isNull(), want.isNull());
            if (want.isNull())
                continue;
            // QVariant finds an int and a qlonglong of the same value equal, so the type needs its
            // own check.
            EXPECT_EQ(got.metaType(), want.metaType()) << got.typeName();
            EXPECT_EQ(got, want) << got.toString().toStdString();
        }
    EXPECT_TRUE(g.text(2, 1).isEmpty());
    EXPECT_EQ(g.find(1, QStringLiteral("")), 2);
    EXPECT_EQ(g.find(1, QString::fromUtf8("决策 夹")), 1);
    EXPECT_EQ(g.find(5, 42LL), 1); // a number and its text are equal
}

// A cell gives back what it was given, type and all, however the cells are kept; the value it had when retrieved
// is what the update is keyed on.
TEST(grid_cells, give_back_what_they_were_given)
{
    grid g;
    g.set_dataobject(&d_names());
    // The integers test type and width apart: 7 comes as an int and as a 64-bit number,
    // -2147483648 is the lowest 32-bit value but given as 64-bit, and 4294967296 is 2^32, too wide
    // for 32 bits.
    const std::vector<QVariant> values = { QVariant(7),
                                           QVariant(7LL),
                                           QVariant(4294967296LL),
                                           QVariant(-2147483648LL),
                                           QVariant(2.5),
                                           QVariant(true),
                                           QVariant(QStringLiteral("text")),
                                           QVariant(QString::fromUtf8("查询")),
                                           QVariant(QString()),
                                           QVariant(QStringLiteral("")),
                                           QVariant(QByteArray("\x01\x02", 2)),
                                           QVariant(QDateTime(QDate(2000, 1, 2), QTime(3, 4, 5))),
                                           QVariant() };
    for (const QVariant& v : values) {
        const long r = g.insert_row();
        ASSERT_TRUE(g.set_item(r, 2, v));
        ASSERT_TRUE(g.set_item(r, 2, v)); // written twice: the second takes the first one's place
        const QVariant got = g.item(r, 2);
        EXPECT_EQ(got.metaType(), v.metaType()) << v.typeName();
        EXPECT_EQ(got, v) << v.typeName();
        EXPECT_EQ(got.isNull(), v.isNull()) << v.typeName();
    }
    // One cell goes from text to double to integer, and each write has to replace the kind of
    // value as well. The last one, 2^40, does not fit in 32 bits.
    ASSERT_TRUE(g.set_item(1, 3, QStringLiteral("before")));
    ASSERT_TRUE(g.set_item(1, 3, 12.5));
    EXPECT_EQ(g.item(1, 3), QVariant(12.5));
    ASSERT_TRUE(g.set_item(1, 3, 1LL << 40));
    EXPECT_EQ(g.item(1, 3), QVariant(1LL << 40));
}

// A column that stayed null holds no cells; the first cell written to it, after however many rows, gives it cells
// for every row, and the rows that come after get theirs. Row counts at the edges of the blocks of cells.
TEST(cell_store, a_column_that_stayed_null_takes_any_cell_later)
{
    for (const std::uint32_t rows : { 1u, 255u, 256u, 257u, 8448u, 8449u, 16641u }) {
        cell_store s;
        s.reset(2);
        for (std::uint32_t r = 0; r < rows; ++r) {
            s.add_slot();
            s.set_integer(r, 0, r);
            s.set_null(r, 1);
        }
        // With one row both are 0: the integer then replaces the text, which is why middle is
        // tested before last below. With 257 rows they are 256 and 128.
        const std::uint32_t last = rows - 1, middle = rows / 2;
        // The first write to column 1 lands on the last slot, so the slots before it must get
        // cells that read as null.
        s.set_text(last, 1, "x", 1);
        s.set_integer(middle, 1, 5);
        // The index returned equals rows, as slots count from 0. Column 0 of this slot is neither
        // written nor read.
        const std::uint32_t added = s.add_slot();
        s.set_real(added, 1, 2.5);
        for (std::uint32_t r = 0; r <= added; ++r) {
            const QVariant want = r == added    ? QVariant(2.5)
                                  : r == middle ? QVariant(5LL)
                                  : r == last   ? QVariant(QStringLiteral("x"))
                                                : QVariant();
            ASSERT_EQ(s.value(r, 1), want) << rows << " rows, row " << r;
            ASSERT_EQ(s.is_null(r, 1), want.isNull()) << rows << " rows, row " << r;
        }
        EXPECT_EQ(s.value(last, 0), QVariant(qlonglong(last)));
    }
}
