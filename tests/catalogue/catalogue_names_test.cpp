/*
 * Pins down the small text and rights rules the catalogue works by: task-menu codes, kind
 * suffixes, designer keys, the details text and the enabled popup items. These tests call one
 * function with fixed inputs and share no state. The satellite pattern is instead run as a query
 * on a temporary SQLite database, because its escaping only has meaning together with LIKE.
 */
#include "catalogue/logic/catalogue_names.h"
#include "catalogue/logic/selection_rules.h"

#include "catalogue/logic/user_rights.h"
#include "platform/core/transaction.h"
#include "tests/support/u8.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

// The prefix is compared exactly, without trimming or case folding, so " LWM001" and "lwm001" both
// fail, while "LWM" alone is enough. In "LW中" the third byte already belongs to the Chinese
// character, so three characters are not sufficient.
TEST(task_menu_code, is_told_by_the_first_three_bytes)
{
    const struct
    {
        QString code;
        bool task_menu;
    } cases[] = {
        { u"LWM00"_s, true },  { u"LWM"_s, true },      { u"LWMZZ"_s, true }, { u"lwm001"_s, false },
        { u"LW"_s, false },    { QString(), false },    { u""_s, false },     { u" LWM001"_s, false },
        { u8("LW中"), false }, { u8("LWM中文"), true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_task_menu_code(c.code), c.task_menu) << c.code.toStdString();
}

TEST(kind_suffix, is_the_last_nine_bytes_or_the_whole_short_name)
{
    // A Chinese character counts as two bytes here, so ".查询设计" is 1 + 8 = 9 bytes. The five
    // characters of the last case make ten bytes; the cut falls inside the first one, which is
    // dropped whole, leaving eight bytes.
    EXPECT_EQ(kind_suffix(u8("月报.查询设计")), u8(".查询设计"));
    EXPECT_EQ(kind_suffix(u8("a.决策设计")), u8(".决策设计"));
    EXPECT_EQ(kind_suffix(u8("查询设计")), u8("查询设计")); // 8 bytes
    EXPECT_EQ(kind_suffix(u"123456789"_s), u"123456789"_s);
    EXPECT_EQ(kind_suffix(u"0123456789"_s), u"123456789"_s);
    // Nine bytes cannot end inside a character: the cut keeps whole characters only.
    EXPECT_EQ(kind_suffix(u8("中文字符串")), u8("文字符串"));
}

// The entry's own rows and those with a three-character tail, as SQLite's LIKE finds them.
TEST(satellite_pattern, matches_the_name_a_full_stop_and_exactly_three_characters)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    transaction t;
    t.params.database = dir.filePath(u"sat.db"_s);
    // The temporary QFile creates the file and closes it at the end of the statement, so an empty,
    // closed file exists when connect runs.
    QFile(t.params.database).open(QIODevice::WriteOnly);
    ASSERT_EQ(t.connect(), 0) << t.sqlerrtext.toStdString();
    ASSERT_TRUE(t.execute(u"create table sql_stru (sql_id text)"_s).ok());
    // The name holds both LIKE wildcards and a quote. "aXbY'c.xyz" would be found if "_" and "%"
    // were not escaped, "Za_b%'c.xyz" if the pattern were not anchored at the start, and ".中文字"
    // shows that the tail is counted in characters, not bytes.
    const QStringList stored = { u"a_b%'c"_s,      u"a_b%'c.xyz"_s, u8("a_b%'c.中文字"), u"a_b%'c.xy"_s,
                                 u"a_b%'c.wxyz"_s, u"aXbY'c.xyz"_s, u"a_b%'cQxyz"_s,     u"Za_b%'c.xyz"_s };
    for (const QString& name : stored)
        ASSERT_TRUE(t.execute(u"insert into sql_stru values (?)"_s, { name }).ok());
    // The pattern's escapes only work with the escape clause beside it. Binding the pattern as a
    // parameter keeps the quote out of the SQL text, and the ordering makes the list comparison
    // below repeatable.
    const auto found =
      t.select(u"select sql_id from sql_stru where sql_id like ?"_s + like_escape_clause() + u" order by sql_id"_s,
               { satellite_pattern(dialect::sqlite, u"a_b%'c"_s) });
    ASSERT_TRUE(found.ok()) << found.error().toStdString();
    QStringList names;
    for (const auto& row : found.value())
        names << row.at(0).toString();
    EXPECT_EQ(names, (QStringList{ u"a_b%'c.xyz"_s, u8("a_b%'c.中文字") }));
    (void)t.disconnect();
}

TEST(designer_key, runs_to_the_first_colon_with_the_full_width_one_first)
{
    // The colon stays in the key. A full-width colon wins even where a plain one comes earlier:
    // "a:b：c" gives "a:b：", not "a:". Text with neither colon is its own key.
    const struct
    {
        QString text;
        QString key;
    } cases[] = {
        { u8("张三：信息科"), u8("张三：") },
        { u"abc:def"_s, u"abc:"_s },
        { u8("a:b：c"), u8("a:b：") },
        { u8("x：y:z"), u8("x：") },
        { u"nocolon"_s, u"nocolon"_s },
        { QString(), QString() },
        { u"a:b:c"_s, u"a:"_s },
    };
    for (const auto& c : cases)
        EXPECT_EQ(designer_key(c.text), c.key) << c.text.toStdString();
}

TEST(administrator, needs_a_t_at_position_ten)
{
    // Only the tenth character decides, and it must be a capital T: nine Ts are too short, and a T
    // in the first nine places does not help.
    EXPECT_TRUE(is_administrator(u"FFFFFFFFFT"_s));
    EXPECT_TRUE(is_administrator(u"TTTTTTTTTTTTTTT"_s));
    EXPECT_FALSE(is_administrator(u"TTTTTTTTTF"_s));
    EXPECT_FALSE(is_administrator(u"TTTTTTTTT"_s));
    EXPECT_FALSE(is_administrator(QString()));
    EXPECT_FALSE(is_administrator(u"TTTTTTTTTt"_s));
}

TEST(details_text, lists_designer_rights_date_and_description)
{
    // The members are filled by position: rights, user code, designer, date, description. The text
    // puts the designer before the user code, with a tab between them.
    const entry_details row{ u"TTF"_s, u"u01"_s, u8("张三：科"), u8("2003年05月07日"), u"line1\r\nline2"_s };
    EXPECT_EQ(details_text(u"A"_s, row),
              u8("A\r\n设计者:张三：科\tu01\r\n使用权限:TTF\r\n设计时间:2003年05月07日\r\n说明：\r\nline1\r\nline2"));
    // Empty details still print each label, whereas an entry without details gives just its name
    // and a line end.
    EXPECT_EQ(details_text(u"A"_s, entry_details{}), u8("A\r\n设计者:\t\r\n使用权限:\r\n设计时间:\r\n说明：\r\n"));
    EXPECT_EQ(details_text(u"gone"_s, std::nullopt), u"gone\r\n"_s);
}

TEST(popup_states, follow_the_six_rules_in_order)
{
    struct facts_case
    {
        const char* situation;
        popup_facts facts;
        QStringList enabled;
    };
    // Each set of facts is copied from an earlier one and changed, so an edit to one of them also
    // reaches the sets derived from it.
    popup_facts designer_leaf;
    designer_leaf.user_is_designer = true;
    popup_facts designer_folder_with_children = designer_leaf;
    designer_folder_with_children.has_child = true;
    designer_folder_with_children.is_folder = true;
    popup_facts granted_folder_cut = designer_folder_with_children;
    granted_folder_cut.rights_granted = true;
    granted_folder_cut.cut_pending = true;
    popup_facts granted_query_cut;
    granted_query_cut.rights_granted = true;
    granted_query_cut.cut_pending = true;
    popup_facts admin_folder_children;
    admin_folder_children.administrator = true;
    admin_folder_children.is_folder = true;
    admin_folder_children.has_child = true;
    popup_facts admin_task_menu = admin_folder_children;
    admin_task_menu.is_task_menu = true;
    // A task menu without children keeps m_d; with has_child left true, as in the root's facts
    // below, m_d is not expected.
    admin_task_menu.has_child = false;
    popup_facts admin_root = admin_folder_children;
    admin_root.is_task_menu = true;
    admin_root.is_root_item = true;
    popup_facts admin_query;
    admin_query.administrator = true;
    popup_facts nobody_folder;
    nobody_folder.is_folder = true;

    // The lists are compared in order, so enabled() must return the items in one fixed sequence.
    // The two cut-pending cases differ in m_p and m_f, which the folder has and the query lacks.
    const facts_case cases[] = {
        { "designer, no child", designer_leaf, { u"m_m"_s, u"m_r"_s, u"m_d"_s } },
        { "designer's folder with children", designer_folder_with_children, { u"m_f"_s } },
        { "rights granted on a folder, cut pending", granted_folder_cut, { u"m_t"_s, u"m_p"_s, u"m_f"_s } },
        { "rights granted on a query, cut pending", granted_query_cut, { u"m_t"_s } },
        { "administrator, folder with children",
          admin_folder_children,
          { u"m_m"_s, u"m_r"_s, u"m_t"_s, u"m_p"_s, u"m_f"_s } },
        { "administrator, task-menu folder",
          admin_task_menu,
          { u"m_m"_s, u"m_d"_s, u"m_p"_s, u"m_f"_s, u"m_c"_s, u"m_u"_s, u"m_o"_s } },
        { "administrator, root", admin_root, { u"m_p"_s, u"m_f"_s, u"m_c"_s, u"m_u"_s, u"m_o"_s } },
        { "administrator, query entry", admin_query, { u"m_m"_s, u"m_r"_s, u"m_d"_s, u"m_t"_s } },
        { "nobody, folder", nobody_folder, { u"m_f"_s } },
        { "nobody, query", popup_facts{}, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(popup_states(c.facts).enabled(), c.enabled) << c.situation;
}

} // namespace
} // namespace zr
