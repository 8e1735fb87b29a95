/*
 * Checks the question list's logic without widgets or a database: cutting text to its columns,
 * building a new entry, grouping entries for display, turning times to and from text, and placing
 * the controls. Each test passes plain values in and compares what comes back, so no state is
 * shared and the order of the tests does not matter.
 */
#include "helpdesk/logic/help_type_logic.h"

#include "platform/core/gbk.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace zr;

namespace {

// The limits are GBK bytes, 200 for the question and 255 for the content, while QString counts
// UTF-16 units. A cut that would split a two-byte character drops it whole: 128 such characters
// are 256 bytes, and the content keeps 127 of them, 254 bytes, not 255.
TEST(help_type, question_and_content_are_cut_to_their_columns_never_inside_a_character)
{
    const QString han100 = QString(100, QChar(0x95EE)); // 问, two bytes each
    struct
    {
        const char* name;
        QString text;
        QString question;
        QString content;
    } cases[] = {
        { "short", u"需求a"_s, u"需求a"_s, u"需求a"_s },
        { "question_column_full", han100, han100, han100 },
        // 201 bytes: the last character would straddle byte 200.
        { "odd_start", u"a"_s + han100, u"a"_s + QString(99, QChar(0x95EE)), u"a"_s + han100 },
        { "content_column_full",
          QString(127, QChar(0x95EE)) + u"a"_s,
          QString(100, QChar(0x95EE)),
          QString(127, QChar(0x95EE)) + u"a"_s },
        { "content_straddles", QString(128, QChar(0x95EE)), han100, QString(127, QChar(0x95EE)) },
        { "ascii", QString(300, u'x'), QString(200, u'x'), QString(255, u'x') },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(help_type_cut_question(c.text), c.question) << c.name;
        EXPECT_EQ(help_type_cut_content(c.text), c.content) << c.name;
        // The lengths are measured as well, so an expected text that was itself too long for its
        // column would show up here.
        EXPECT_LE(zr::gbk::length(help_type_cut_question(c.text)), help_type_question_bytes) << c.name;
        EXPECT_LE(zr::gbk::length(help_type_cut_content(c.text)), help_type_content_bytes) << c.name;
    }
}

// A null question and an empty one are both refused.
TEST(help_type, submit_needs_a_question_and_a_content)
{
    EXPECT_TRUE(help_type_can_submit(u"问"_s, u"答"_s));
    EXPECT_FALSE(help_type_can_submit(QString(), u"答"_s));
    EXPECT_FALSE(help_type_can_submit(u""_s, u"答"_s));
    EXPECT_FALSE(help_type_can_submit(u"问"_s, QString()));
}

// Without an earlier raised time the entry takes the current time for both of its times. With one,
// it keeps that time and only the answer time is new, which lets the entries of a question stay in
// one group.
TEST(help_type, later_entries_keep_the_time_the_question_was_raised)
{
    const QDateTime raised(QDate(2024, 3, 1), QTime(9, 0, 0));
    const QDateTime now(QDate(2024, 3, 2), QTime(10, 30, 5));

    const help_type_entry first = help_type_new_entry(u"问题"_s, u"内容"_s, u"000123"_s, std::nullopt, raised);
    EXPECT_EQ(first.help_put_time, raised);
    EXPECT_EQ(first.help_answer_time, raised);
    EXPECT_EQ(first.help_put_cadre, u"000123"_s);

    const help_type_entry second = help_type_new_entry(u"问题"_s, u"再答"_s, u"000456"_s, raised, now);
    EXPECT_EQ(second.help_id, u"问题"_s);
    EXPECT_EQ(second.help_put_time, raised);
    EXPECT_EQ(second.help_answer_time, now);
    EXPECT_EQ(second.help_put_cadre, u"000456"_s);
    EXPECT_EQ(second.help_answer, u"再答"_s);
}

// Month, day and the parts of the time are padded to two digits, and an invalid time gives an
// empty text.
TEST(help_type, times_show_with_chinese_units)
{
    EXPECT_EQ(help_type_time_text(QDateTime(QDate(2024, 3, 2), QTime(15, 4, 5))), u"2024年03月02日15时04分05秒"_s);
    EXPECT_EQ(help_type_time_text(QDateTime()), QString());
}

// A group is one question text together with one raised time. 丙 and 乙 share t1 but differ in text,
// and the last 乙 has the text but was raised at t2, so four entries make three groups.
TEST(help_type, list_groups_each_question_under_its_header_line)
{
    const QDateTime t1(QDate(2024, 1, 1), QTime(8, 0, 1));
    const QDateTime t2(QDate(2024, 1, 2), QTime(9, 30));
    // In list order. Two questions raised at the same moment still get a header line each.
    const std::vector<help_type_entry> entries{
        { u"丙"_s, t1, u"u3"_s, t1, u"丙一"_s },
        { u"乙"_s, t1, u"u1"_s, t1, u"乙一"_s },
        { u"乙"_s, t1, u"u2"_s, t2, u"乙二"_s },
        { u"乙"_s, t2, u"u2"_s, t2, u"又一个乙"_s },
    };
    const std::vector<help_type_shown_group> groups = help_type_grouped_list(entries);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].question, u"丙"_s);
    EXPECT_EQ(groups[1].question, u"乙"_s);
    EXPECT_EQ(groups[1].time, u"2024年01月01日08时00分01秒"_s);
    ASSERT_EQ(groups[1].entries.size(), 2u);
    // The row is the entry's place in the whole list counted from 0, not its place in the group:
    // 乙二 is second in its group and third in the list.
    EXPECT_EQ(groups[1].entries[1].row, 2);
    EXPECT_EQ(groups[1].entries[1].time, u"2024年01月02日09时30分00秒"_s);
    EXPECT_EQ(groups[1].entries[1].cadre, u"u2"_s);
    EXPECT_EQ(groups[1].entries[1].content, u"乙二"_s);
    EXPECT_EQ(groups[2].time, u"2024年01月02日09时30分00秒"_s);
}

// The value may arrive as a date and time or as text, and both must give the same moment; a null
// value gives an invalid time.
TEST(help_type, server_time_is_read_as_the_database_hands_it_over)
{
    const QDateTime t(QDate(2024, 5, 6), QTime(7, 8, 9));
    EXPECT_EQ(help_type_time_value(QVariant(t)), t);
    EXPECT_EQ(help_type_time_value(QVariant(u"2024-05-06 07:08:09"_s)), t);
    EXPECT_FALSE(help_type_time_value(QVariant()).isValid());
}

// The row spans 2277 + 279 = 2556 units, and half of what the workspace leaves is its left margin.
// At 3056 that is 500 / 2 = 250, at 3057 it is 501 / 2, again 250, and at 2001 it is -555 / 2 =
// -277.
TEST(help_type, top_row_is_centred_and_keeps_its_spacing)
{
    help_type_layout l;
    l.cb_1_x = 0;
    l.ddlb_1_x = 293;
    l.cb_2_x = 2277;
    l.cb_2_width = 279;
    l.mle_1_x = 0;
    l.dw_1_x = 0;
    l.dw_1_y = 256;
    struct
    {
        int workspace_width;
        int cb_1_x;
    } cases[] = {
        { 3056, 250 },
        { 3057, 250 },
        // Narrower than the row: the negative half margin is truncated toward zero.
        { 2001, -277 },
    };
    for (const auto& c : cases) {
        const help_type_layout r = help_type_resized(l, c.workspace_width, 1500);
        EXPECT_EQ(r.cb_1_x, c.cb_1_x) << c.workspace_width;
        EXPECT_EQ(r.ddlb_1_x - r.cb_1_x, 293) << c.workspace_width;
        EXPECT_EQ(r.cb_2_x - r.cb_1_x, 2277) << c.workspace_width;
        EXPECT_EQ(r.dw_1_width, c.workspace_width);
        // The list takes the height below its own top edge, 1500 - 256 = 1244 here.
        EXPECT_EQ(r.dw_1_height, 1500 - 256);
        EXPECT_EQ(r.mle_1_width, c.workspace_width);
    }
}

} // namespace
