/*
 * Checks the three data objects that read the catalogue, using a small set of entries in SQLite.
 * Each test binds a data object to a grid, retrieves through the fixture's transaction and
 * compares columns or rows. The seed holds near misses beside the task-menu folders, so the
 * filters are tested by what they leave out. One test also stores a changed code and reads it
 * back.
 */
#include "catalogue/logic/d_vorden_tool.h"
#include "catalogue/logic/d_vorden_tree.h"
#include "catalogue/logic/d_vorden_tree_parent.h"
#include "platform/core/grid.h"
#include "platform/core/transaction.h"
#include "tests/catalogue/sqlite_catalogue.h"
#include "tests/support/seeds.h"
#include "tests/support/u8.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

// A catalogue in a fresh SQLite file.
class catalogue_file : public test::sqlite_catalogue
{
protected:
    void SetUp() override
    {
        sqlite_catalogue::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before seeding.
        if (HasFatalFailure())
            return;
        const QString folder = u8("文件夹");
        // T2 is stored before T1, so ordering by code differs from the order of insertion. The
        // entries t, Q and F each miss one condition for a task-menu folder: t has its code in
        // lower case, Q is not a folder and F has no code.
        const std::vector<test::catalogue_entry> rows = {
            { u"\\root"_s, u"\\root"_s, folder, u"LWM00"_s, {} },
            { u"T2"_s, u"\\root"_s, folder, u"LWM002"_s, {} },
            { u"T1"_s, u"\\root"_s, folder, u"LWM001"_s, {} },
            { u"t"_s, u"\\root"_s, folder, u"lwm003"_s, {} },
            { u"Q"_s, u"\\root"_s, u8("查询"), u"LWM004"_s, {} },
            { u"N"_s, u"T1"_s, folder, u"LWMZZ"_s, {} },
            { u"F"_s, u"\\root"_s, folder, {}, {} },
        };
        for (const test::catalogue_entry& r : rows)
            ASSERT_TRUE(test::seed_entry(t_, r));
    }

    QStringList column_names(const data_object& o, bool headers) const
    {
        QStringList names;
        for (const column_def& c : o.columns)
            names << (headers ? c.header : c.name);
        return names;
    }

    // Returns the first three columns of each row joined by bars, for example N|T1|LWMZZ. Grid
    // rows and columns count from 1, and a negative result of retrieve means failure.
    QStringList retrieved(const data_object& o, const QVariantList& args = {})
    {
        grid g;
        g.set_dataobject(&o);
        g.set_transaction(&t_);
        EXPECT_GE(g.retrieve(args), 0) << g.last_error().toStdString();
        QStringList rows;
        for (long r = 1; r <= g.row_count(); ++r)
            rows << g.text(r, 1) + u'|' + g.text(r, 2) + u'|' + g.text(r, 3);
        return rows;
    }
};

TEST_F(catalogue_file, d_vorden_tool_reads_every_row_with_two_working_columns)
{
    const data_object& o = d_vorden_tool();
    EXPECT_EQ(column_names(o, false),
              (QStringList{ u"sql_id"_s,
                            u"parenid"_s,
                            u"sql_qx_nr"_s,
                            u"sql_user"_s,
                            u"sql_branch"_s,
                            u"sql_date"_s,
                            u"compute_0007"_s,
                            u"compute_0008"_s,
                            u"sql_nono"_s,
                            u"sql_no"_s,
                            u"sql_qx"_s }));
    EXPECT_EQ(column_names(o, true),
              (QStringList{ u8("查询名称"),
                            u8("父查询名"),
                            u8("使用权限"),
                            u8("查询设计者"),
                            u8("使用部门"),
                            u8("设计时间"),
                            QString(),
                            QString(),
                            u8("备注"),
                            u8("查询说明"),
                            u"Sql Qx"_s }));
    EXPECT_FALSE(o.updatable());
    grid g;
    g.set_dataobject(&o);
    g.set_transaction(&t_);
    // All seven seeded entries come back, including those the tree objects leave out. The two
    // computed columns start as a backslash and 0.
    ASSERT_EQ(g.retrieve(), 7);
    EXPECT_EQ(g.text(1, 7), u"\\"_s);
    EXPECT_EQ(g.item(1, 8).toLongLong(), 0);
    EXPECT_EQ(g.text(1, 11), u8("文件夹"));
}

TEST_F(catalogue_file, d_vorden_tree_holds_the_task_menu_folders_and_stores_their_codes)
{
    const data_object& o = d_vorden_tree();
    EXPECT_EQ(column_names(o, true), (QStringList{ u"Sql Id"_s, u"Parenid"_s, u"Sql Nono"_s }));
    QStringList rows = retrieved(o);
    // Sorted so that the test does not depend on the order in which this object delivers its rows.
    rows.sort();
    EXPECT_EQ(rows,
              (QStringList{ u"N|T1|LWMZZ"_s, u"T1|\\root|LWM001"_s, u"T2|\\root|LWM002"_s, u"\\root|\\root|LWM00"_s }));

    grid g;
    g.set_dataobject(&o);
    g.set_transaction(&t_);
    ASSERT_EQ(g.retrieve(), 4);
    const long n = g.find(1, u"N"_s);
    ASSERT_GT(n, 0);
    // Column 3 is sql_nono. The new code reaches the table only through store, and the select
    // below reads it in the same transaction, so no commit is needed to see it.
    g.set_item(n, 3, u"LWM003"_s);
    ASSERT_TRUE(g.store().ok()) << g.last_error().toStdString();
    const auto code = t_.select_row(u"SELECT sql_nono FROM sql_type WHERE sql_id = 'N'"_s);
    ASSERT_TRUE(code.ok() && code.value());
    EXPECT_EQ(code.value()->at(0).toString(), u"LWM003"_s);
}

TEST_F(catalogue_file, d_vorden_tree_parent_lists_one_parents_task_menus_by_code)
{
    // The root is listed among its own children because it is its own parent. The rows are not
    // sorted here, since their order by code is part of what is checked.
    EXPECT_EQ(retrieved(d_vorden_tree_parent(), { u"\\root"_s }),
              (QStringList{ u"\\root|\\root|LWM00"_s, u"T1|\\root|LWM001"_s, u"T2|\\root|LWM002"_s }));
    EXPECT_EQ(retrieved(d_vorden_tree_parent(), { u"T1"_s }), QStringList{ u"N|T1|LWMZZ"_s });
    // The argument must be treated as one plain value. No entry has a parent of that name, so the
    // list is empty; pasted into the SQL text, it would change the condition instead.
    EXPECT_EQ(retrieved(d_vorden_tree_parent(), { u"x' OR '1'='1"_s }), QStringList{});
    EXPECT_TRUE(d_vorden_tree_parent().updatable());
    EXPECT_EQ(d_vorden_tree_parent().key_columns, QStringList{ u"sql_id"_s });
}

} // namespace
} // namespace zr
