/*
 * Pins down the rules the catalogue commands apply before they touch a database: renamed names,
 * column width, creation dialog results, texts for new rows, task menu moves and pasting. Most
 * tests walk a table of inputs and expected values through one function. The dialog tests run a
 * round trip, where one function packs what was typed into a single string and another splits it
 * again. The paste tests answer the rule's questions about rows from a small tree in memory, so no
 * connection is needed.
 */
#include "catalogue/logic/commands/command_rules.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

// The suffix is measured in GBK bytes: in ".查询设计" the dot takes one and the four characters two
// each, which makes 9. A typed name that already ends in the old suffix stays as it is, while
// "R.决策设计" ends in another one and so becomes "R.决策设计.查询设计".
TEST(rename_name, query_entry_keeps_its_kind_suffix_typed_or_not)
{
    struct named
    {
        QString old_name;
        // A folder takes the typed name unchanged, even an empty one, and loses what looked like a
        // suffix: "F.查询设计" becomes "G".
        bool folder;
        QString typed;
        QString expected;
    };
    const std::vector<named> cases = {
        { u"Q.查询设计"_s, false, u"R"_s, u"R.查询设计"_s },
        { u"Q.查询设计"_s, false, u"R.查询设计"_s, u"R.查询设计"_s },
        { u"Q.查询设计"_s, false, u"R.决策设计"_s, u"R.决策设计.查询设计"_s },
        { u"Q.统计报表"_s, false, u"S"_s, u"S.统计报表"_s },
        { u"Q.查询设计"_s, false, u""_s, u".查询设计"_s },
        { u"F"_s, true, u"G"_s, u"G"_s },
        { u"F"_s, true, u""_s, u""_s },
        { u"F.查询设计"_s, true, u"G"_s, u"G"_s },
        // A name of 9 bytes or less is its own suffix.
        { u"abc"_s, false, u"x"_s, u"xabc"_s },
    };
    for (const named& c : cases)
        EXPECT_EQ(renamed_name(c.old_name, c.folder, c.typed), c.expected) << c.old_name.toStdString();
}

TEST(rename_name, design_tables_follow_the_two_known_suffixes)
{
    EXPECT_TRUE(design_in_stru_and_all(u"Q.查询设计"_s));
    EXPECT_TRUE(design_in_stru_and_all(u"Q.决策设计"_s));
    EXPECT_FALSE(design_in_stru_and_all(u"Q.统计报表"_s));
    EXPECT_FALSE(design_in_stru_and_all(u"F"_s));
}

// The limit counts encoded bytes, not characters: 50 times 名 fills the 100 bytes, and one more "a"
// makes 101 although the string has just 51 characters.
TEST(name_column, holds_one_hundred_gbk_bytes)
{
    EXPECT_TRUE(fits_name_column(QString(100, u'a')));
    EXPECT_FALSE(fits_name_column(QString(101, u'a')));
    EXPECT_TRUE(fits_name_column(QString(50, u'名')));
    EXPECT_FALSE(fits_name_column(QString(50, u'名') + u'a'));
    EXPECT_TRUE(fits_name_column(QString()));
}

// A semicolon typed into the name moves the rest into the description: "a;b" gives name "a" and
// description "b;", the last semicolon being the one added when the result is packed. Spaces
// around the name survive the round trip.
TEST(creation_dialogs, folder_result_splits_into_rights_name_and_description)
{
    struct split
    {
        QString result;
        creation_request expected;
    };
    const std::vector<split> cases = {
        { create_dir_result(u"TFTFTFFFFF"_s, u"B"_s), { u"TFTFTFFFFF"_s, u"B"_s, u""_s } },
        { create_dir_result(u"TTTTTFFFFF"_s, u"  B  "_s), { u"TTTTTFFFFF"_s, u"  B  "_s, u""_s } },
        { create_dir_result(u"TTTTTFFFFF"_s, u"a;b"_s), { u"TTTTTFFFFF"_s, u"a"_s, u"b;"_s } },
        { create_dir_result(u"TTTTTFFFFF"_s, u""_s), { u"TTTTTFFFFF"_s, u""_s, u""_s } },
        { create_dir_result(u"TTTTTFFFFF"_s, u"决策夹"_s), { u"TTTTTFFFFF"_s, u"决策夹"_s, u""_s } },
    };
    for (const split& c : cases) {
        const creation_request r = split_create_dir_result(c.result);
        EXPECT_EQ(r.rights, c.expected.rights) << c.result.toStdString();
        EXPECT_EQ(r.name, c.expected.name) << c.result.toStdString();
        EXPECT_EQ(r.description, c.expected.description) << c.result.toStdString();
    }
}

TEST(creation_dialogs, task_menu_result_splits_at_its_first_two_semicolons)
{
    // Fixes the packed form itself. With it "a;b" becomes "TTTTTFFFFF;a;b;", and what follows the
    // second semicolon, "b;", is the description.
    EXPECT_EQ(create_m_result(u"C"_s), u"TTTTTFFFFF;C;"_s);
    struct split
    {
        QString typed;
        creation_request expected;
    };
    const std::vector<split> cases = {
        { u"C"_s, { u"TTTTTFFFFF"_s, u"C"_s, u""_s } },
        { u" C "_s, { u"TTTTTFFFFF"_s, u" C "_s, u""_s } },
        { u"a;b"_s, { u"TTTTTFFFFF"_s, u"a"_s, u"b;"_s } },
        { u""_s, { u"TTTTTFFFFF"_s, u""_s, u""_s } },
    };
    for (const split& c : cases) {
        const creation_request r = split_create_m_result(create_m_result(c.typed));
        EXPECT_EQ(r.rights, c.expected.rights) << c.typed.toStdString();
        EXPECT_EQ(r.name, c.expected.name) << c.typed.toStdString();
        EXPECT_EQ(r.description, c.expected.description) << c.typed.toStdString();
    }
}

// Blankness is a separate question from trimming: the dialog results keep " C " with its spaces,
// so a caller has to ask here whether anything but spaces was typed.
TEST(creation_dialogs, a_name_of_spaces_only_is_blank)
{
    EXPECT_TRUE(is_blank_name(u""_s));
    EXPECT_TRUE(is_blank_name(u"   "_s));
    EXPECT_FALSE(is_blank_name(u" a "_s));
}

TEST(new_rows, date_text_and_task_menu_codes)
{
    EXPECT_EQ(catalogue_date_text(QDate(2003, 5, 7)), u"2003年05月07日"_s);
    EXPECT_EQ(catalogue_date_text(QDate(2024, 12, 31)), u"2024年12月31日"_s);
    // Three digits are a minimum width, not a limit: 3 is padded to 003, and 1000 keeps its four
    // digits.
    EXPECT_EQ(task_menu_code(0), u"LWM000"_s);
    EXPECT_EQ(task_menu_code(3), u"LWM003"_s);
    EXPECT_EQ(task_menu_code(999), u"LWM999"_s);
    EXPECT_EQ(task_menu_code(1000), u"LWM1000"_s);
    // The root is shown under the name of the office but stored as "\root". A label equal to the
    // root's label is translated, any other is stored as it stands.
    EXPECT_EQ(stored_folder_name(u"临澜市地方税务局"_s, u"临澜市地方税务局"_s), u"\\root"_s);
    EXPECT_EQ(stored_folder_name(u"A"_s, u"临澜市地方税务局"_s), u"A"_s);
}

TEST(move_task_menu, neighbour_row_and_bounds)
{
    struct move
    {
        // r is the row to move and n the number of rows, both counted from 1. The result is the
        // row to change places with, or 0 when there is none: at either end, or when r is 0
        // because no row is chosen.
        long r;
        long n;
        move_direction d;
        long expected;
    };
    const std::vector<move> cases = {
        { 2, 3, move_direction::up, 1 },   { 2, 3, move_direction::down, 3 }, { 1, 3, move_direction::up, 0 },
        { 3, 3, move_direction::down, 0 }, { 3, 3, move_direction::up, 2 },   { 1, 3, move_direction::down, 2 },
        { 0, 3, move_direction::up, 0 },   { 0, 3, move_direction::down, 0 }, { 1, 1, move_direction::down, 0 },
    };
    for (const move& c : cases)
        EXPECT_EQ(move_neighbour(c.r, c.n, c.d), c.expected) << c.r << " of " << c.n;
}

// Rows 1 root, 2 A, 3 B, 4 A1 below A, 5 A11 below A1, 6 X below a parent that no row has.
class paste_walk : public ::testing::Test
{
protected:
    // Each pair is a name and its parent's name. The root row carries its label, so looking up
    // "\root" finds no row and an upward walk ends there.
    std::vector<std::pair<QString, QString>> rows = {
        { u"临澜"_s, u"\\root"_s }, { u"A"_s, u"\\root"_s }, { u"B"_s, u"\\root"_s },
        { u"A1"_s, u"A"_s },        { u"A11"_s, u"A1"_s },   { u"X"_s, u"gone"_s },
    };
    catalogue_lookup lookup()
    {
        catalogue_lookup l;
        l.rows = long(rows.size());
        // Rows count from 1 and 0 means not found: A1 at index 3 is row 4. The lambdas read the
        // fixture's rows through this, so a lookup must not outlive the test.
        l.row_of = [this](const QString& name) {
            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i].first == name)
                    return long(i + 1);
            return 0L;
        };
        // Needs a row that exists, as row 0 would index far outside the vector.
        l.parent_of = [this](long row) { return rows[size_t(row - 1)].second; };
        return l;
    }
    paste_check paste(const QString& cut, const QString& cut_parent, long target_row, const QString& kind = u"文件夹"_s)
    {
        const QString label = rows[size_t(target_row - 1)].first;
        // The target is given both as stored and as shown. For row 1 the label becomes "\root",
        // which lets the rule compare it with the parent the cut entry came from.
        paste_request r{ cut, cut_parent, stored_folder_name(label, u"临澜"_s), label, kind, target_row };
        return check_paste(r, lookup());
    }
};

TEST_F(paste_walk, cases_that_end_before_the_database)
{
    EXPECT_EQ(paste(u""_s, u""_s, 3), paste_check::nothing_cut);
    EXPECT_EQ(paste(u"  "_s, u""_s, 3), paste_check::nothing_cut);
    EXPECT_EQ(paste(u"A"_s, u"\\root"_s, 3, u"查询"_s), paste_check::not_a_folder);
    EXPECT_EQ(paste(u"A1"_s, u"A"_s, 2), paste_check::already_there);
    EXPECT_EQ(paste(u"A"_s, u"\\root"_s, 1), paste_check::already_there);
    EXPECT_EQ(paste(u"A"_s, u"B"_s, 2), paste_check::inside_cut_entry);
    // Row 5 is A11, whose parents are A1 and then A, so the cut entry turns up two steps above the
    // target.
    EXPECT_EQ(paste(u"A"_s, u"B"_s, 5), paste_check::inside_cut_entry);
}

TEST_F(paste_walk, cases_that_go_on)
{
    EXPECT_EQ(paste(u"A"_s, u"\\root"_s, 3), paste_check::go_on);
    EXPECT_EQ(paste(u"A1"_s, u"A"_s, 1), paste_check::go_on);
    EXPECT_EQ(paste(u"A1"_s, u"A"_s, 3), paste_check::go_on);
    // The walk from X reaches a parent no row has: X cannot lie inside A.
    EXPECT_EQ(paste(u"A"_s, u"\\root"_s, 6), paste_check::go_on);
}

} // namespace
} // namespace zr
