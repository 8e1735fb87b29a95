#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

// The Q&A board as plain values: what a submitted entry stores, the grouped list, and the window's arithmetic.
namespace zr {

// What the columns of help_type hold, in GBK bytes.
inline constexpr int help_type_question_bytes = 200;
inline constexpr int help_type_content_bytes = 255;

// The question and the content as stored: cut to what their columns hold, never inside a character.
QString help_type_cut_question(const QString& question);
QString help_type_cut_content(const QString& content);

// Submit does anything only with a question and a content.
bool help_type_can_submit(const QString& question, const QString& content);

// One help_type row.
struct help_type_entry
{
    QString help_id;
    QDateTime help_put_time;
    QString help_put_cadre;
    QDateTime help_answer_time;
    QString help_answer;
};

// The entry a submit stores: a question already raised keeps the time of its first entry; a new one is raised
// at the server time, which is also every entry's own time.
help_type_entry help_type_new_entry(const QString& question,
                                    const QString& content,
                                    const QString& cadre_code,
                                    const std::optional<QDateTime>& first_put_time,
                                    const QDateTime& server_time);

// "yyyy年mm月dd日hh时mm分ss秒"; empty for a missing time.
QString help_type_time_text(const QDateTime& time);

// What the list shows of one entry: its time, its author and its content; row is its index in the list.
struct help_type_shown_entry
{
    int row = 0;
    QString time;
    QString cadre;
    QString content;
};

// One question of the list: a header line with the time raised and the question, then its entries.
struct help_type_shown_group
{
    QString time;
    QString question;
    std::vector<help_type_shown_entry> entries;
};

// Groups consecutive entries (already in the list's order: time raised, question, entry time) that share their
// time raised and question.
std::vector<help_type_shown_group> help_type_grouped_list(const std::vector<help_type_entry>& entries);

// A date-time cell as the database hands it over (a date-time, or text in "yyyy-MM-dd HH:mm:ss"); invalid when it
// is neither.
QDateTime help_type_time_value(const QVariant& cell);

// The window's controls that the resize handler moves, in layout units.
struct help_type_layout
{
    int cb_1_x = 0;
    int ddlb_1_x = 0;
    int cb_2_x = 0;
    int cb_2_width = 0;
    int mle_1_x = 0;
    int mle_1_width = 0;
    int dw_1_x = 0;
    int dw_1_y = 0;
    int dw_1_width = 0;
    int dw_1_height = 0;
};

// The list and the content box fill the workspace; the top row is centred and keeps its spacing.
help_type_layout help_type_resized(help_type_layout l, int workspace_width, int workspace_height);

} // namespace zr
