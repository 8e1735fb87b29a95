/*
 * Holds the board's rules as functions on plain values, without a database or a window. A submit
 * is first tested for having both texts, then turned into a row whose texts are cut to their
 * columns. For display, sorted rows are folded into groups by time raised and question, with the
 * times already formatted. The resize arithmetic takes a layout by value and returns the changed
 * copy. No state is kept between calls.
 */
#include "helpdesk/logic/help_type_logic.h"

#include "platform/core/gbk.h"
#include "platform/core/sql_dialect.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// Missing times sort first, as empty values do.
int compare_times(const QDateTime& a, const QDateTime& b)
{
    // Validity is compared as 0 or 1: missing against valid gives -1, and two missing times give
    // 0, so they count as equal and can share a group.
    if (!a.isValid() || !b.isValid())
        return int(a.isValid()) - int(b.isValid());
    if (a == b)
        return 0;
    return a < b ? -1 : 1;
}

} // namespace

QString help_type_cut_question(const QString& question)
{
    return gbk::left(question, help_type_question_bytes);
}

QString help_type_cut_content(const QString& content)
{
    return gbk::left(content, help_type_content_bytes);
}

bool help_type_can_submit(const QString& question, const QString& content)
{
    return !question.isEmpty() && !content.isEmpty();
}

help_type_entry help_type_new_entry(const QString& question,
                                    const QString& content,
                                    const QString& cadre_code,
                                    const std::optional<QDateTime>& first_put_time,
                                    const QDateTime& server_time)
{
    help_type_entry e;
    e.help_id = help_type_cut_question(question);
    // All entries of a question carry the same put time, which is what lets the sorted list group
    // them; only help_answer_time tells when this entry was made.
    e.help_put_time = first_put_time ? *first_put_time : server_time;
    e.help_put_cadre = cadre_code;
    e.help_answer_time = server_time;
    e.help_answer = help_type_cut_content(content);
    return e;
}

QString help_type_time_text(const QDateTime& time)
{
    if (!time.isValid())
        return {};
    // Quoted characters are copied literally, so 5 March 2024, 09:07:02 becomes
    // 2024年03月05日09时07分02秒.
    return time.toString(u"yyyy'年'MM'月'dd'日'HH'时'mm'分'ss'秒'"_s);
}

std::vector<help_type_shown_group> help_type_grouped_list(const std::vector<help_type_entry>& entries)
{
    std::vector<help_type_shown_group> groups;
    const help_type_entry* previous = nullptr;
    // Only neighbours are compared: for questions A, A, B, A with equal times the result is three
    // groups, A with two entries, B and A again. Unsorted input therefore splits a question.
    for (size_t i = 0; i < entries.size(); ++i) {
        const help_type_entry& e = entries[i];
        if (!previous || compare_times(previous->help_put_time, e.help_put_time) != 0 || previous->help_id != e.help_id)
            groups.push_back({ help_type_time_text(e.help_put_time), e.help_id, {} });
        // The first entry has no previous and so opens a group, which guarantees that back()
        // exists here. The row index counts from 0 over the whole list, not within the group.
        groups.back().entries.push_back(
          { int(i), help_type_time_text(e.help_answer_time), e.help_put_cadre, e.help_answer });
        previous = &e;
    }
    return groups;
}

QDateTime help_type_time_value(const QVariant& cell)
{
    // The server's wall clock, whichever driver read it: times of one board compare alike, and one in a gap of the
    // client's daylight saving stays the time it names.
    if (cell.metaType().id() == QMetaType::QDateTime)
        return server_time_value(cell);
    return server_time_value(cell.toString().trimmed());
}

help_type_layout help_type_resized(help_type_layout l, int workspace_width, int workspace_height)
{
    // A workspace smaller than a control's origin gives width or height 0 instead of a negative
    // size.
    l.dw_1_width = std::max(0, workspace_width - l.dw_1_x);
    l.dw_1_height = std::max(0, workspace_height - l.dw_1_y);
    l.mle_1_width = std::max(0, workspace_width - l.mle_1_x);
    // The span runs from the left edge of cb_1 to the right edge of cb_2. With cb_1_x 100, cb_2_x
    // 500, cb_2_width 100 and a workspace of 800, span is 500 and d is 150; cb_2 moves to 550 and
    // ends at 650, leaving 150 on both sides.
    const int span = l.cb_2_x + l.cb_2_width - l.cb_1_x;
    // Integer division truncates toward zero, as the half of a narrow window's (negative) margin is taken.
    const int d = (workspace_width - span) / 2;
    // Both offsets are measured from the old cb_1_x, so cb_1_x itself must be overwritten last.
    l.cb_2_x = d + l.cb_2_x - l.cb_1_x;
    l.ddlb_1_x = d + l.ddlb_1_x - l.cb_1_x;
    l.cb_1_x = d;
    return l;
}

} // namespace zr
