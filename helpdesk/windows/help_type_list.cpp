/*
 * Draws the questions and answers of a grid as a scrolling page, with a header per question and an
 * editable box per answer. Data goes both ways: rebuild turns the grid's rows into groups and then
 * widgets, while typing in a box writes straight back into the grid row it came from. The grid is
 * held by reference and has to outlive the list.
 */
#include "helpdesk/windows/help_type_list.h"

#include "helpdesk/logic/help_type_data.h"
#include "platform/core/grid.h"
#include "platform/ui/look.h"
#include "platform/ui/units.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

using col = help_type_type_column;

QLabel* colored_label(const QString& text, const QColor& color)
{
    auto* label = new QLabel(text);
    QPalette p = label->palette();
    // Labels draw their text in the WindowText role; the edit box further down uses Text instead.
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    label->setFont(look::font(u"宋体"_s, 9));
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

// Grid rows count from 1 and the vector from 0, with no row skipped, so entry 0 is row 1. Writing
// answers back relies on this match.
std::vector<help_type_entry> entries_of(const grid& g)
{
    std::vector<help_type_entry> entries;
    for (long r = 1; r <= g.row_count(); ++r)
        entries.push_back({ g.text(r, col::help_id),
                            help_type_time_value(g.item(r, col::help_put_time)),
                            g.text(r, col::help_put_cadre),
                            help_type_time_value(g.item(r, col::help_answer_time)),
                            g.text(r, col::help_answer) });
    return entries;
}

} // namespace

help_type_list::help_type_list(grid& g, QWidget* parent)
  : QScrollArea(parent)
  , grid_(g)
{
    setWidgetResizable(true);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Only changes to the set of rows rebuild the page. Single cell changes are left out on
    // purpose of the editing path: a rebuild at each keystroke would replace the box being typed
    // in.
    connect(&grid_, &grid::rows_reset, this, &help_type_list::rebuild);
    connect(&grid_, &grid::row_inserted, this, &help_type_list::rebuild);
    connect(&grid_, &grid::row_deleted, this, &help_type_list::rebuild);
    // The grid may already hold rows, for which no signal will come.
    rebuild();
}

QWidget* help_type_list::entry_widget(const help_type_shown_entry& e)
{
    const QColor dark_blue = look::rgb(0, 0, 128);
    auto* box = new QWidget;
    auto* layout = new QGridLayout(box);
    layout->addWidget(colored_label(u"时间"_s, dark_blue), 0, 0);
    layout->addWidget(colored_label(e.time, dark_blue), 0, 1);
    layout->addWidget(colored_label(u"答复人员"_s, dark_blue), 0, 2);
    layout->addWidget(colored_label(e.cadre, dark_blue), 0, 3);
    layout->setColumnStretch(4, 1);
    auto* content = new QPlainTextEdit(e.content);
    QPalette p = content->palette();
    p.setColor(QPalette::Text, dark_blue);
    content->setPalette(p);
    content->setFont(look::font(u"宋体"_s, 9));
    content->setFixedHeight(units::to_px_y(360));
    // Back from the entry's index to the grid's row number: index 2 is row 3. The number can be
    // captured because inserting, deleting or resetting rows rebuilds the boxes with new numbers.
    const long row = e.row + 1;
    // Connected after the box has its text, so filling it does not write to the grid.
    connect(content, &QPlainTextEdit::textChanged, this, [this, content, row] {
        grid_.set_item(row, col::help_answer, content->toPlainText());
    });
    // Spans all five columns, including the empty stretching one that keeps the labels to the
    // left.
    layout->addWidget(content, 1, 0, 1, 5);
    return box;
}

void help_type_list::rebuild()
{
    shown_ = help_type_grouped_list(entries_of(grid_));
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    const QColor dark_red = look::rgb(128, 0, 0);
    for (const help_type_shown_group& g : shown_) {
        auto* header = new QWidget;
        auto* line = new QHBoxLayout(header);
        line->addWidget(colored_label(g.time, dark_red));
        line->addWidget(colored_label(g.question, dark_red), 1);
        column->addWidget(header);
        for (const help_type_shown_entry& e : g.entries)
            column->addWidget(entry_widget(e));
    }
    // Takes up spare height, so a short list stays at the top instead of spreading out.
    column->addStretch(1);
    setWidget(page); // deletes the previous page
}

} // namespace zr
