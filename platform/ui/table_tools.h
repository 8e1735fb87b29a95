#pragma once

#include <QHeaderView>
#include <QObject>
#include <QPoint>
#include <QVariant>

#include <functional>
#include <vector>

class QAction;
class QTableView;

namespace zr {

// How a list is sorted: by a column (numbered as the model numbers it) ascending or descending, or in the order its
// rows were given (column -1), which is the first view of every list.
struct table_sort
{
    int column = -1;
    Qt::SortOrder order = Qt::AscendingOrder;

    bool given_order() const { return column < 0; }
    bool operator==(const table_sort&) const = default;
};

// What every list offers a person, attached to a table view:
// - a click on a column's title sorts by its cells' values ascending, a second descending, a third brings the given
//   order back, with the indicator in the title. Only what is shown moves: the rows keep their numbers in the model
//   (the view's vertical sections move), so the current row, the selection and whatever a window reads by row stay
//   the same rows. A new set of rows is sorted as the last one was. The rows' header numbers the rows as shown.
// - Ctrl+C and the context menu's 复制 copy the selected cells (or the current one) as tab-separated lines under the
//   columns' titles, in the order shown; a cell holding a tab, a line break or a leading quote is quoted as
//   spreadsheets quote it.
// - the tooltip of a cell whose text does not fit shows the whole text.
// - when the view is first shown with rows, the columns take the width of their titles and contents, judged on a
//   bounded number of rows and each held to a bounded width; widths set before (restored ones, say) are kept when
//   keep_column_widths() was called.
class table_tools final : public QObject
{
    Q_OBJECT

public:
    // A cell's value for sorting: row and column as the model numbers them.
    using value_source = std::function<QVariant(int row, int column)>;

    // Attaches to view, owned by it. Without a value source, cells are sorted by their edit role's data.
    explicit table_tools(QTableView* view, value_source values = {});
    // The tools attached to view; null when none.
    static table_tools* of(const QTableView* view);

    // The sort shown, to keep between starts; sort_changed tells each change, from a click or from set_sort.
    table_sort sort() const { return sort_; }
    // Sorts as given (a column out of range means the given order) and says so by sort_changed. Rows that come
    // later are sorted so too. A title row restored by QHeaderView::restoreState sorts as its indicator says.
    void set_sort(table_sort sort);
    // Sorts as chosen once more, for a view whose rows were put in one by one rather than reset (a table widget
    // filled again).
    void sort_again() { apply_sort(); }

    // The text Ctrl+C puts on the clipboard.
    QString copy_text() const;
    void copy() const;
    QAction* copy_action() const { return copy_; }

    // The whole text of the cell at pos (viewport coordinates) when it is cut off; empty otherwise.
    QString clipped_text(QPoint pos) const;

    void fit_columns();
    // The widths the columns have now stay: no fit when the view is first shown.
    void keep_column_widths() { fitted_ = true; }

signals:
    void sort_changed(zr::table_sort sort);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void take_sort(table_sort sort);
    void apply_sort();
    void show_in_order(const std::vector<int>& rows);
    void fit_when_rows_come();
    bool show_context_menu(QPoint global_pos);

    QTableView* view_;
    value_source values_;
    table_sort sort_;
    QAction* copy_;
    std::vector<QMetaObject::Connection> model_links_;
    bool fitted_ = false;
    bool shown_ = false;
};

// The rows' header of a list: it numbers the rows from the top as shown, 1, 2, 3 whatever the order, where the model
// numbers them itself; a model's own row titles stay.
class row_position_header final : public QHeaderView
{
    Q_OBJECT

public:
    explicit row_position_header(QWidget* parent);
    QString section_text(int logical) const;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logical) const override;
};

// A cell's text as a tab-separated line can hold it.
QString tsv_cell(const QString& text);

} // namespace zr
