#pragma once

#include "platform/core/grid.h"

#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>

#include <vector>

namespace zr {

// The free-form presentation of the version rows over dw_1's grid: the header with the title (and, in the
// ordinary view, the red hint), then one block per row. The ordinary view (d_help_version) shows the number
// and the running version as text and lets the description be edited; the editing view (d_help_version_sys)
// edits both, the description first in the tab order. Edits go straight into the grid.
class help_version_view final : public QScrollArea
{
    Q_OBJECT

public:
    help_version_view(grid& versions, bool editing_view, QVariant running_version, QWidget* parent = nullptr);

    QString hint() const;
    // As when the user types text over the field of column in row; false when that field takes no input.
    bool type(long row, int column, const QString& text);
    // The editable fields of a row, as column numbers, in the order the tab key visits them.
    std::vector<int> tab_order(long row) const;
    // What the view shows: the title, the hint (ordinary view), and per row its labels, the texts of its fields
    // and the editable fields in tab order.
    QJsonObject dump() const;

private:
    struct row_fields
    {
        QWidget* block = nullptr;
        QStringList labels;
        QLabel* number_label = nullptr;   // ordinary view
        QLineEdit* number_edit = nullptr; // editing view
        QLabel* running_label = nullptr;  // ordinary view
        QPlainTextEdit* text_edit = nullptr;
    };

    void rebuild();
    void chain_tab_order();
    QWidget* make_header();
    row_fields make_row(long row);
    void show_cell(long row, int column);
    void user_edited(long row, int column, const QString& text);

    grid& versions_;
    bool editing_view_;
    QVariant running_version_;
    QLabel* title_ = nullptr;
    QLabel* hint_ = nullptr;
    std::vector<row_fields> rows_;
    bool updating_ = false;
};

} // namespace zr
