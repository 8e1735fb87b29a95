/*
 * Checks how a flat list of folder rows becomes a tree. A layout step follows each row's parent,
 * works out paths, levels and an order, and reports the first row whose chain does not reach the
 * root; a second step turns that layout into items to insert. Most cases shuffle or damage the
 * rows and compare the resulting items. The remaining tests cover pictures, the description text
 * and the message for a missing parent.
 */
#include "navigator/logic/main_tool_logic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Qt::StringLiterals;
using namespace zr;

namespace {

// The root names itself as its parent, so a walk up the tree has to stop at this key instead of
// waiting for an empty parent.
main_tool_folder_row root_row()
{
    return { u"\\root"_s, u"\\root"_s, u"LWM00"_s };
}

// The tree as "label<parent:level:picture" per inserted item, in insertion order; "^" is the root item.
std::vector<std::string> tree_of(const std::vector<main_tool_folder_row>& rows)
{
    const main_tool_folder_layout layout = lay_out_main_tool_folders(rows);
    std::vector<std::string> out;
    for (const main_tool_tree_entry& e : main_tool_tree_entries(layout)) {
        // Both e.parent and e.row are indexes into the rows as given, not into the list of
        // entries; a negative parent stands for the root item.
        const QString parent = e.parent < 0 ? u"^"_s : rows[size_t(e.parent)].sql_id;
        // For example, "B<A:3:3" is folder B below A, at level 3 with picture 3.
        out.push_back((rows[size_t(e.row)].sql_id + u'<' + parent + u':' + QString::number(e.level) + u':' +
                       QString::number(e.picture))
                        .toStdString());
    }
    return out;
}

struct tree_case
{
    const char* name;
    std::vector<main_tool_folder_row> rows;
    std::vector<std::string> tree;
    // Lets GoogleTest print a failing case by its name instead of its bytes.
    friend void PrintTo(const tree_case& c, std::ostream* os) { *os << c.name; }
};

class folder_tree : public testing::TestWithParam<tree_case>
{
};

TEST_P(folder_tree, hangs_every_folder_below_its_own_parent)
{
    EXPECT_EQ(tree_of(GetParam().rows), GetParam().tree);
}

// Each case name becomes part of a test name, so it may hold only letters, digits and underscores
// and must be unique in its list. The expected order puts a folder's children right after it,
// before its next sibling. P and Q share the code L01, so only the parent's key, not the path, can
// tell where p1 and q1 belong.
INSTANTIATE_TEST_SUITE_P(
  main_tool,
  folder_tree,
  testing::Values(tree_case{ "three_levels",
                             { root_row(), { u"A"_s, u"\\root"_s, u"L01"_s }, { u"B"_s, u"A"_s, u"L0101"_s } },
                             { "A<^:2:2", "B<A:3:3" } },
                  // As text, "\\L010" sorts between "\\L01" and "\\L01\L0101": C would hang below X.
                  tree_case{ "code_that_is_a_prefix_of_a_sibling_code",
                             { root_row(),
                               { u"X"_s, u"\\root"_s, u"L010"_s },
                               { u"C"_s, u"A"_s, u"L0101"_s },
                               { u"A"_s, u"\\root"_s, u"L01"_s } },
                             { "A<^:2:2", "C<A:3:3", "X<^:2:2" } },
                  tree_case{ "siblings_with_the_same_code_keep_their_own_children",
                             { root_row(),
                               { u"P"_s, u"\\root"_s, u"L01"_s },
                               { u"Q"_s, u"\\root"_s, u"L01"_s },
                               { u"p1"_s, u"P"_s, u"L0101"_s },
                               { u"q1"_s, u"Q"_s, u"L0101"_s } },
                             { "P<^:2:2", "p1<P:3:3", "Q<^:2:2", "q1<Q:3:3" } },
                  tree_case{ "children_retrieved_before_their_parent",
                             { { u"B"_s, u"A"_s, u"L0101"_s }, { u"A"_s, u"\\root"_s, u"L01"_s }, root_row() },
                             { "A<^:2:2", "B<A:3:3" } },
                  tree_case{ "no_root_row_loses_no_folder",
                             { { u"A"_s, u"\\root"_s, u"L01"_s }, { u"B"_s, u"\\root"_s, u"L02"_s } },
                             { "A<^:2:2", "B<^:2:2" } },
                  tree_case{ "a_second_root_row_adds_no_item",
                             { root_row(), { u"A"_s, u"\\root"_s, u"L01"_s }, root_row() },
                             { "A<^:2:2" } }),
  [](const testing::TestParamInfo<tree_case>& info) { return std::string(info.param.name); });

TEST(main_tool, paths_keep_the_text_of_the_codes_from_the_top_down)
{
    const main_tool_folder_layout layout =
      lay_out_main_tool_folders({ root_row(), { u"A"_s, u"\\root"_s, u"L01"_s }, { u"B"_s, u"A"_s, u"L0101"_s } });
    // A path is the parent's path, a backslash and the folder's own code. The root's path is a
    // single backslash without its code, which is why the paths below it begin with two.
    EXPECT_EQ(layout.paths, (std::vector<QString>{ u"\\"_s, u"\\\\L01"_s, u"\\\\L01\\L0101"_s }));
    EXPECT_EQ(layout.levels, (std::vector<int>{ 1, 2, 3 }));
    // Zero means that every row reaches the root; otherwise this is a row number counted from 1.
    EXPECT_EQ(layout.missing_parent_row, 0);
    // Picture numbers start at 1 and list positions at 0, hence the subtraction.
    EXPECT_EQ(main_tool_tree_pictures().at(main_tool_picture_of_level(2) - 1), u"Window!"_s);
    EXPECT_EQ(main_tool_tree_pictures().at(main_tool_picture_of_level(3) - 1), u"Window!"_s);
}

struct broken_case
{
    const char* name;
    std::vector<main_tool_folder_row> rows;
    // Counted from 1 in the order given. In "grandparent_not_loaded" the answer is 1, not 2: B's
    // own parent is there, but its chain breaks further up, and B comes first.
    int missing_parent_row;
    friend void PrintTo(const broken_case& c, std::ostream* os) { *os << c.name; }
};

class broken_chain : public testing::TestWithParam<broken_case>
{
};

TEST_P(broken_chain, names_the_first_row_whose_parent_is_missing_and_builds_no_tree)
{
    const main_tool_folder_layout layout = lay_out_main_tool_folders(GetParam().rows);
    EXPECT_EQ(layout.missing_parent_row, GetParam().missing_parent_row);
    // One broken chain empties the whole layout, so the rows that are sound yield no items either.
    EXPECT_TRUE(layout.order.empty());
    EXPECT_TRUE(main_tool_tree_entries(layout).empty());
}

INSTANTIATE_TEST_SUITE_P(
  main_tool,
  broken_chain,
  testing::Values(
    broken_case{ "parent_not_loaded",
                 { root_row(),
                   { u"A"_s, u"\\root"_s, u"L01"_s },
                   { u"B"_s, u"gone"_s, u"L0201"_s },
                   { u"C"_s, u"gone"_s, u"L0301"_s } },
                 3 },
    broken_case{ "grandparent_not_loaded", { { u"B"_s, u"A"_s, u"L0101"_s }, { u"A"_s, u"gone"_s, u"L01"_s } }, 1 },
    // Following the parents would never end.
    broken_case{ "parents_in_a_loop", { root_row(), { u"A"_s, u"B"_s, u"L01"_s }, { u"B"_s, u"A"_s, u"L02"_s } }, 2 },
    broken_case{ "own_parent", { { u"A"_s, u"A"_s, u"L01"_s } }, 1 }),
  [](const testing::TestParamInfo<broken_case>& info) { return std::string(info.param.name); });

TEST(main_tool, levels_past_twenty_are_shown_and_past_the_picture_list_take_the_last_picture)
{
    std::vector<main_tool_folder_row> rows{ root_row() };
    QString parent = u"\\root"_s;
    QString code;
    // Builds a single chain of folders, each the child of the one before, at levels 2 to 34; with
    // the root at index 0, the folder at level n sits at index n - 1.
    for (int level = 2; level <= 34; ++level) {
        code += u"L"_s;
        const QString name = u"F"_s + QString::number(level);
        rows.push_back({ name, parent, code });
        parent = name;
    }
    const std::vector<main_tool_tree_entry> entries = main_tool_tree_entries(lay_out_main_tool_folders(rows));
    // Levels 2 to 34 make 33 items, as the root row adds none.
    ASSERT_EQ(entries.size(), 33u);
    for (const main_tool_tree_entry& e : entries) {
        EXPECT_EQ(e.level, e.row + 1);
        // The first folder hangs from the root item (-1), each later one from the row just before
        // it.
        EXPECT_EQ(e.parent, e.level == 2 ? -1 : e.row - 1);
        // Level 31 takes picture 31, and so do levels 32 to 34, because the list ends there.
        EXPECT_EQ(e.picture, std::min(e.level, 31));
    }
    EXPECT_EQ(main_tool_tree_pictures().size(), 31);
}

TEST(main_tool, description_of_a_folder_or_a_stand_in_naming_it)
{
    struct
    {
        // When this is null the text is made from the folder's name instead, and only then does
        // the double click matter: it leaves out 全部 before the name.
        QString sql_no;
        bool double_click;
        QString text;
    } cases[] = {
        { u"销售分析"_s, false, u"销售分析"_s },
        { u"销售分析"_s, true, u"销售分析"_s },
        { QString(), false, u"说明：\r\n全部财务"_s },
        { QString(), true, u"说明：\r\n财务"_s },
    };
    for (const auto& c : cases)
        EXPECT_EQ(main_tool_description_text(c.sql_no, u"财务"_s, c.double_click), c.text) << c.double_click;
}

TEST(main_tool, missing_parent_message_names_the_row)
{
    // The number goes into the text unchanged, which fits the layout's count from 1.
    EXPECT_EQ(main_tool_missing_parent_text(3), u"第3行父表列名没有!"_s);
    EXPECT_EQ(main_tool_missing_parent_title(), u"提示信息!"_s);
}

} // namespace
