#include "catalogue/logic/catalogue_find.h"

#include "catalogue/logic/d_vorden_tool.h"
#include "platform/core/grid.h"
#include "tests/catalogue/sqlite_catalogue.h"
#include "tests/support/seeds.h"

#include <gtest/gtest.h>

#include <QHash>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

namespace field = find_field;

// A small catalogue in a fresh SQLite file, loaded as the catalogue window loads it; the root row comes first, as
// after a rebuild.
class catalogue_to_find : public test::sqlite_catalogue
{
protected:
    // A folder; an empty text is stored as null.
    void add(const QString& id, const QString& parent, const QString& user, const QString& branch, const QString& no)
    {
        ASSERT_TRUE(test::seed_entry(t_,
                                     { .name = id,
                                       .parent = parent,
                                       .kind = u"文件夹"_s,
                                       .rights = {},
                                       .designer = user,
                                       .description = no,
                                       .branch = branch }));
    }

    grid& loaded()
    {
        g_.set_dataobject(&d_vorden_tool());
        g_.set_transaction(&t_);
        EXPECT_GT(g_.retrieve(), 0) << g_.last_error().toStdString();
        rows_.clear();
        for (long r = 1; r <= g_.row_count(); ++r)
            rows_.insert(g_.text(r, vorden_tool_col::sql_id), r);
        return g_;
    }

    // The descriptions read from the file in one pass, as the window's find reads them; then in three parts of at
    // least one row at once, which must find the same.
    find_outcome find(const QString& text, long most)
    {
        const auto row_of = [this](const QString& name) { return rows_.value(name, 0); };
        // The parts' own connections see what is committed.
        EXPECT_TRUE(t_.commit().ok());
        find_outcome one = find_entries(g_, text, most, descriptions_on(t_), row_of);
        const find_outcome parts = find_entries(g_, text, most, descriptions_on(t_, 3, 1), row_of);
        EXPECT_EQ(parts.total, one.total) << text.toStdString();
        EXPECT_EQ(parts.error.isEmpty(), one.error.isEmpty()) << text.toStdString() << parts.error.toStdString();
        EXPECT_EQ(parts.listed.size(), one.listed.size()) << text.toStdString();
        for (size_t i = 0; i < std::min(parts.listed.size(), one.listed.size()); ++i) {
            EXPECT_EQ(parts.listed[i].row, one.listed[i].row) << text.toStdString();
            EXPECT_EQ(parts.listed[i].fields, one.listed[i].fields) << text.toStdString();
        }
        return one;
    }

    grid g_;
    QHash<QString, long> rows_;
};

struct find_case
{
    QString text;
    std::vector<std::pair<QString, unsigned>> listed; // name and what matched
};

TEST_F(catalogue_to_find, finds_every_entry_the_tree_shows_and_says_what_matched)
{
    const QString none;
    add(u"\\root"_s, u"\\root"_s, none, u"根的设计者"_s, u"根目录"_s);
    add(u"SYSTEM"_s, u"\\root"_s, none, none, none);
    add(u"系统参数.查询设计"_s, u"SYSTEM"_s, u"A001"_s, u"王五：系统组"_s, u"内部用"_s);
    add(u"销售"_s, u"\\root"_s, none, none, none);
    add(u"月度销售.查询设计"_s, u"销售"_s, u"B002"_s, u"李四：销售科"_s, u"按月汇总销售额"_s);
    add(u"Ｑｕｅｒｙ.决策设计"_s, u"销售"_s, u"c003"_s, none, u"Kelvin 温度"_s);
    add(u"孤儿.查询设计"_s, u"不存在"_s, none, none, u"父目录已丢失"_s);
    const grid& g = loaded();
    const std::vector<find_case> cases = {
        // Below the reserved system folder, and the folder itself.
        { u"SYSTEM"_s, { { u"SYSTEM"_s, field::name } } },
        { u"system"_s, { { u"SYSTEM"_s, field::name } } },
        { u"系统"_s, { { u"系统参数.查询设计"_s, field::name | field::designer } } },
        // By designer: the user code or the designer text.
        { u"b002"_s, { { u"月度销售.查询设计"_s, field::designer } } },
        { u"李四"_s, { { u"月度销售.查询设计"_s, field::designer } } },
        { u"汇总"_s, { { u"月度销售.查询设计"_s, field::description } } },
        { u"销售"_s,
          { { u"销售"_s, field::name },
            { u"月度销售.查询设计"_s, field::name | field::designer | field::description } } },
        // Full-width letters and the Kelvin sign have cases as QString knows them.
        { u"ｑｕｅｒｙ"_s, { { u"Ｑｕｅｒｙ.决策设计"_s, field::name } } },
        { u"KELVIN"_s, { { u"Ｑｕｅｒｙ.决策设计"_s, field::description } } },
        { u"\u212Aelvin"_s, { { u"Ｑｕｅｒｙ.决策设计"_s, field::description } } },
        // Shown directly below the root.
        { u"丢失"_s, { { u"孤儿.查询设计"_s, field::description } } },
        { u".查询设计"_s,
          { { u"系统参数.查询设计"_s, field::name },
            { u"月度销售.查询设计"_s, field::name },
            { u"孤儿.查询设计"_s, field::name } } },
        // The root row is the root item: its own texts are not shown.
        { u"根"_s, {} },
        { u"root"_s, {} },
        { u"不存在的文字"_s, {} },
        { u"%"_s, {} },
        { u""_s, {} },
    };
    for (const find_case& c : cases) {
        const find_outcome found = find(c.text, 1000);
        std::vector<std::pair<QString, unsigned>> listed;
        for (const find_hit& hit : found.listed)
            listed.emplace_back(g.text(hit.row, vorden_tool_col::sql_id), hit.fields);
        EXPECT_EQ(listed, c.listed) << c.text.toStdString();
        EXPECT_EQ(found.total, long(c.listed.size())) << c.text.toStdString();
    }
}

TEST_F(catalogue_to_find, lists_the_first_hits_and_counts_the_rest)
{
    add(u"\\root"_s, u"\\root"_s, {}, {}, {});
    ASSERT_TRUE(t_.execute(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1234) "
                           "INSERT INTO sql_type (sql_id, parenid, sql_user, sql_no) "
                           "SELECT 'E' || i, '\\root', 'U' || (i % 7), '批量说明' || i FROM n"_s)
                  .ok());
    loaded();
    const find_outcome found = find(u"批量"_s, 1000);
    ASSERT_EQ(found.listed.size(), 1000u);
    EXPECT_EQ(found.total, 1234);
    EXPECT_EQ(found.listed.front().row, 2);
    EXPECT_EQ(found.listed.back().row, 1001);
    EXPECT_EQ(found.listed.back().fields, field::description);
    // Fewer than asked for: all listed.
    const find_outcome some = find(u"说明123"_s, 1000);
    EXPECT_EQ(some.total, 6); // 123 and 1230 .. 1234
    EXPECT_EQ(long(some.listed.size()), some.total);
}

// The rows hold no description; find reads the table's, as it stands now, for the entries the grid holds.
TEST_F(catalogue_to_find, reads_the_descriptions_from_the_table)
{
    add(u"\\root"_s, u"\\root"_s, {}, {}, {});
    add(u"甲"_s, u"\\root"_s, {}, u"共同科"_s, u"旧的说明，共同"_s);
    add(u"乙"_s, u"\\root"_s, {}, u"共同科"_s, u"另一条说明"_s);
    const grid& g = loaded();
    for (long r = 1; r <= g.row_count(); ++r)
        EXPECT_TRUE(g.item(r, vorden_tool_col::sql_no).isNull()) << r;
    // Every entry found by its designer: the listed rows still tell a match in their description.
    const find_outcome all = find(u"共同"_s, 1000);
    ASSERT_EQ(all.listed.size(), 2u);
    EXPECT_EQ(all.listed[0].fields, field::designer | field::description);
    EXPECT_EQ(all.listed[1].fields, field::designer);
    ASSERT_TRUE(t_.execute(u"UPDATE sql_type SET sql_no = '新的说明' WHERE sql_id = '甲'"_s).ok());
    add(u"丙"_s, u"\\root"_s, {}, {}, u"新来的说明"_s); // not in the grid: not listed
    const find_outcome now = find(u"新"_s, 1000);
    ASSERT_EQ(now.listed.size(), 1u);
    EXPECT_EQ(g.text(now.listed[0].row, vorden_tool_col::sql_id), u"甲"_s);
    EXPECT_EQ(now.listed[0].fields, field::description);
    EXPECT_EQ(find(u"旧的"_s, 1000).total, 0);
    EXPECT_EQ(find(u"说明"_s, 1000).total, 2);
    // A table that cannot be read: told, nothing found.
    ASSERT_TRUE(t_.execute(u"ALTER TABLE sql_type DROP COLUMN sql_no"_s).ok());
    const find_outcome failed = find(u"甲"_s, 1000);
    EXPECT_FALSE(failed.error.isEmpty());
    EXPECT_EQ(failed.total, 0);
    EXPECT_TRUE(failed.listed.empty());
}

} // namespace
} // namespace zr
