#include "platform/grid.h"
#include "platform/sql_dialect.h"
#include "test_databases.h"

#include <gtest/gtest.h>

using namespace zr;

namespace {

const data_object& d_names()
{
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
        ASSERT_TRUE(t_.execute(QStringLiteral("insert into names values (?, ?, ?)"),
                               { QStringLiteral("axb"), QVariant(), QStringLiteral("lwm001") }));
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
    ASSERT_EQ(g.retrieve({ QStringLiteral("nothing") }), 6);
    for (const QString& name : tricky) {
        const long row = g.find(1, name);
        ASSERT_GT(row, 0) << name.toStdString();
        EXPECT_EQ(g.text(row, QStringLiteral("id")), name);
    }
    EXPECT_EQ(g.find(1, QStringLiteral("a%")), 0);
    EXPECT_EQ(g.find(2, QVariant()), g.find(1, QStringLiteral("axb"))); // null equals only null
    EXPECT_TRUE(g.item(g.find(1, QStringLiteral("axb")), 2).isNull());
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
    EXPECT_FALSE(s.error().isEmpty());
    (void)t_.rollback();
}

TEST_P(grid_on, like_patterns_built_from_a_name_match_only_that_name)
{
    const dialect d = t_.sql_dialect();
    const QString sql =
      QStringLiteral("select id from names where id like ?") + like_escape_clause() + QStringLiteral(" order by id");
    struct like_case
    {
        QString name;
        QStringList matches;
    };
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
    auto rows = t_.select(sql, { like_literal(d, QStringLiteral("a_b")) + QStringLiteral(".___") });
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front().at(0).toString(), QStringLiteral("a_b.xyz"));
    // LIKE is case-sensitive everywhere, as task-menu codes need.
    auto codes = t_.select(QStringLiteral("select code from names where code like 'LWM%'"));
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
    const QStringList expected = { QString::fromUtf8("\\ LWM00\\ LWM001\\"),
                                   QString::fromUtf8("\\ LWM00\\00002\\"),
                                   QStringLiteral("a"),
                                   QStringLiteral("b"),
                                   QString::fromUtf8("啊"),
                                   QString::fromUtf8("查询") };
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(g.sort(QStringLiteral("#9 A")));
    EXPECT_FALSE(g.sort(QStringLiteral("id X")));
}

INSTANTIATE_TEST_SUITE_P(databases, grid_on, ::testing::Values("sqlite", "postgresql", "odbc"), [](const auto& info) {
    return std::string(info.param);
});
