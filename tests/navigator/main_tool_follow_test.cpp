/*
 * Checks how the navigator reacts to changes in the data behind its tree. The first part gives a
 * single change and a predicate naming the visible folders, and expects a yes or no on whether the
 * tree must be read again. The second part takes a remembered place in the tree, carries it
 * through a rename, and then looks for the folder to select once the old one is gone.
 */
#include "navigator/logic/main_tool_follow.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace Qt::StringLiterals;
using namespace zr;

namespace {

// The navigator shows the root and two folders; 查询.查询设计 and 杂项 are rows of sql_type it does not show.
const main_tool_shown_fn shown = [](const QString& key) {
    return QSet<QString>{ u"\\root"_s, u"税收"_s, u"增值税"_s }.contains(key);
};

// Builds a change with exactly one named row. The false at the end is the flag that the "rows not
// named" case sets to true with an empty list.
data_change one_row(changed_row row, const QString& table = u"sql_type"_s)
{
    return data_change{ table, { std::move(row) }, false };
}

struct touch_case
{
    const char* name;
    data_change change;
    bool touches;
    // GoogleTest finds this through the argument's type and prints the case name instead of the
    // raw bytes of the struct.
    friend void PrintTo(const touch_case& c, std::ostream* os) { *os << c.name; }
};

class change_touching_the_navigator : public testing::TestWithParam<touch_case>
{
};

TEST_P(change_touching_the_navigator, reads_again_only_for_what_it_shows)
{
    EXPECT_EQ(main_tool_change_touches(GetParam().change, shown), GetParam().touches);
}

// The values that make a new row count as a visible folder: the folder kind together with a code.
const std::map<QString, QString> task_menu{ { u"sql_qx"_s, u"文件夹"_s }, { u"sql_nono"_s, u"LWM009"_s } };

// The key 新 is not among the shown ones, so those cases are decided by table and values. A code
// that is present but null means no folder to show, while a code left out is unknown and leads to
// a read to be sure. The hidden row 杂项 stays without effect even when its new parent is shown.
INSTANTIATE_TEST_SUITE_P(
  cases,
  change_touching_the_navigator,
  testing::Values(
    touch_case{ "shown folder renamed", one_row({ .key = u"增值税类"_s, .key_before = u"增值税"_s }), true },
    touch_case{ "shown folder deleted", one_row({ .key = u"增值税"_s, .removed = true }), true },
    touch_case{ "query entry deleted", one_row({ .key = u"查询.查询设计"_s, .removed = true }), false },
    touch_case{ "query entry renamed",
                one_row({ .key = u"报表.查询设计"_s, .key_before = u"查询.查询设计"_s }),
                false },
    touch_case{ "hidden folder moved",
                one_row({ .key = u"杂项"_s, .values = { { u"parenid"_s, u"税收"_s } } }),
                false },
    touch_case{ "rights of a hidden row",
                one_row({ .key = u"杂项"_s, .values = { { u"sql_qx_nr"_s, u"T"_s } } }),
                false },
    touch_case{ "task menu created", one_row({ .key = u"新"_s, .values = task_menu }), true },
    touch_case{ "lower-case code created",
                one_row({ .key = u"新"_s, .values = { { u"sql_qx"_s, u"文件夹"_s }, { u"sql_nono"_s, u"l1"_s } } }),
                true },
    touch_case{ "folder without a code created",
                one_row({ .key = u"新"_s, .values = { { u"sql_qx"_s, u"文件夹"_s }, { u"sql_nono"_s, QString() } } }),
                false },
    touch_case{ "query entry restored", one_row({ .key = u"新"_s, .values = { { u"sql_qx"_s, u"查询"_s } } }), false },
    touch_case{ "folder restored, code unknown",
                one_row({ .key = u"新"_s, .values = { { u"sql_qx"_s, u"文件夹"_s } } }),
                true },
    touch_case{ "task menu of another table", one_row({ .key = u"新"_s, .values = task_menu }, u"sql_stru"_s), false },
    touch_case{ "rows not named", data_change{ u"SQL_TYPE"_s, {}, true }, true }));

TEST(navigator_place, follows_renames_and_falls_back_to_the_nearest_parent_left)
{
    data_change renamed = one_row({ .key = u"税收类"_s, .key_before = u"税收"_s });
    // The chain runs from the current folder up to the root; the second list holds the closed
    // folders.
    const main_tool_tree_place place =
      renamed_place({ { u"增值税"_s, u"税收"_s, u"\\root"_s }, { u"税收"_s, u"规费"_s } }, renamed);
    // The renamed key is replaced in both lists, and the other entries keep their text and
    // position.
    EXPECT_EQ(place.current_chain, (QStringList{ u"增值税"_s, u"税收类"_s, u"\\root"_s }));
    EXPECT_EQ(place.closed, (QStringList{ u"税收类"_s, u"规费"_s }));

    const main_tool_shown_fn after_delete = [](const QString& key) { return key == u"税收类"_s || key == u"\\root"_s; };
    // 增值税 is no longer shown, so the search moves one step up the chain and stops at 税收类.
    EXPECT_EQ(main_tool_current_after(place.current_chain, after_delete), u"税收类"_s);
    // An empty chain has nothing to fall back to and gives a null string, which isNull() tells
    // apart from a merely empty one.
    EXPECT_TRUE(main_tool_current_after({}, after_delete).isNull());
}

} // namespace
