/*
 * Shows a grid in a Qt table view and writes its contents out as JSON. The grid holds the data:
 * reads and edits go through the model to it, and its change signals come back through the model
 * to the views. The grid counts rows and columns from 1 and Qt from 0, so the shift by one happens
 * at this border, also for the row given to the click handlers. The model may show a subset or
 * another order of the columns, while the dump reads the grid directly and is not affected by
 * that.
 */
#include "platform/ui/dw_control.h"

#include <QDateTime>
#include <QHeaderView>
#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace zr {

// Qt wants the begin call before the data changes and the end call after it, so each pair of grid
// signals is tied to one pair of model calls. A begin without its end would leave the views out of
// step with the rows.
grid_table_model::grid_table_model(grid& g, QObject* parent)
  : QAbstractTableModel(parent)
  , grid_(g)
{
    connect(&grid_, &grid::about_to_reset, this, [this] { beginResetModel(); });
    connect(&grid_, &grid::rows_reset, this, [this] { endResetModel(); });
    // Grid row 3 is model row 2, so first and last are both 2 for one inserted row.
    connect(
      &grid_, &grid::about_to_insert_row, this, [this](long row) { beginInsertRows({}, int(row - 1), int(row - 1)); });
    // The insertion must be closed before the headers are announced, since only then do the views
    // count the new row.
    connect(&grid_, &grid::row_inserted, this, [this](long row) {
        endInsertRows();
        renumber_from(row + 1);
    });
    connect(
      &grid_, &grid::about_to_delete_row, this, [this](long row) { beginRemoveRows({}, int(row - 1), int(row - 1)); });
    connect(&grid_, &grid::row_deleted, this, [this](long row) {
        endRemoveRows();
        // The row that followed the deleted one now has its number, so renumbering starts at row
        // itself, not at row + 1.
        renumber_from(row);
    });
    // Searches the view columns because the grid column may be hidden, moved or shown more than
    // once; a hidden one emits nothing.
    connect(&grid_, &grid::cell_changed, this, [this](long row, int column) {
        for (int v = 0; v < columnCount(); ++v)
            if (grid_column(v) == column)
                emit dataChanged(index(int(row - 1), v), index(int(row - 1), v));
    });
}

// Does nothing when row lies past the end, as after deleting the last row, where the range would
// run backwards.
void grid_table_model::renumber_from(long row)
{
    // The vertical header shows row numbers, which move below an inserted or deleted row.
    if (row <= grid_.row_count())
        emit headerDataChanged(Qt::Vertical, int(row - 1), int(grid_.row_count() - 1));
}

int grid_table_model::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent must report none.
    return parent.isValid() ? 0 : int(grid_.row_count());
}

int grid_table_model::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return display_.empty() ? grid_.column_count() : int(display_.size());
}

// Maps a 0-based view column to a 1-based grid column. With display columns {3, 1}, view column 0
// gives 3, 1 gives 1 and 2 gives 0, meaning no column. With no display list it only adds 1 and
// checks no range.
int grid_table_model::grid_column(int view_column) const
{
    if (display_.empty())
        return view_column + 1;
    return view_column >= 0 && view_column < int(display_.size()) ? display_[size_t(view_column)] : 0;
}

QVariant grid_table_model::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int column = grid_column(index.column());
    const QVariant v = grid_.item(index.row() + 1, column);
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        // The editor gets the same text as the display, so seconds are shown and milliseconds are
        // not.
        if (v.metaType().id() == QMetaType::QDateTime)
            return v.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
        return v;
    }
    // The rule sees the raw cell value, not the formatted text, and is looked up by grid column,
    // so it follows the column when the display order changes.
    if (role == Qt::ForegroundRole) {
        const auto rule = colors_.find(column);
        if (rule != colors_.end())
            return rule->second(v);
    }
    return {};
}

// Emits no dataChanged() itself; that comes only from the grid's cell_changed signal. The result
// of set_item() tells the view whether the edit was taken.
bool grid_table_model::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    return grid_.set_item(index.row() + 1, grid_column(index.column()), value);
}

QVariant grid_table_model::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    const data_object* o = grid_.dataobject();
    const int column = grid_column(section);
    // Also catches the 0 that grid_column() returns for a column not shown.
    if (!o || column < 1 || column > int(o->columns.size()))
        return {};
    return o->columns[size_t(column - 1)].header;
}

Qt::ItemFlags grid_table_model::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && editable_.count(grid_column(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

// A full reset, because the number and meaning of the columns may change; views drop their
// selection and current cell.
void grid_table_model::set_display_columns(std::vector<int> columns)
{
    beginResetModel();
    display_ = std::move(columns);
    endResetModel();
}

void grid_table_model::set_text_color_rule(int column, std::function<QColor(const QVariant&)> rule)
{
    colors_[column] = std::move(rule);
}

// Takes grid column numbers and replaces the former set. Until it is called no column is editable,
// whatever the table's edit triggers are.
void grid_table_model::set_editable_columns(std::set<int> columns)
{
    editable_ = std::move(columns);
}

// The base is built first and takes the stack as its widget, which is why stack_ can be read back
// from widget().
dw_control::dw_control(library_window& owner, const QString& name)
  : control(owner, name, new QStackedWidget)
  , stack_(static_cast<QStackedWidget*>(widget()))
{
    table_ = new QTableView;
    model_ = new grid_table_model(grid_, this);
    table_->setModel(model_);
    // Rows sort by the grid's values, date-times as times rather than as the text shown.
    tools_ =
      new table_tools(table_, [this](int row, int column) { return grid_.item(row + 1, model_->grid_column(column)); });
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    // The stack becomes the table's parent here and owns it from then on.
    stack_->addWidget(table_);
    // The handler is looked up at each click, so it may be set, replaced or cleared after
    // construction.
    connect(table_, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (on_clicked)
            on_clicked(i.row() + 1);
    });
    connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (on_dclicked)
            on_dclicked(i.row() + 1);
    });
}

void dw_control::set_dataobject(const data_object* object)
{
    grid_.set_dataobject(object);
}

// The stack takes ownership of the widget. The table stays in the stack as a hidden page, still
// attached to the model, so table() remains usable.
void dw_control::set_presentation(QWidget* presentation)
{
    stack_->addWidget(presentation);
    stack_->setCurrentWidget(presentation);
}

QWidget* dw_control::presentation() const
{
    return stack_->currentWidget();
}

QJsonValue json_cell(const QVariant& v)
{
    // Tested first, since an invalid value would otherwise reach the default case and come out as
    // an empty string instead of null.
    if (v.isNull())
        return QJsonValue(QJsonValue::Null);
    switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return QJsonValue(v.toLongLong());
        case QMetaType::Double:
            return QJsonValue(v.toDouble());
        case QMetaType::Bool:
            return QJsonValue(v.toBool());
        case QMetaType::QDateTime:
            return QJsonValue(v.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s));
        default:
            return QJsonValue(v.toString());
    }
}

// Keeps a missing text apart from an empty one: nullopt gives null, an empty string gives "".
QJsonValue json_text(const std::optional<QString>& v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

// Lists the data object's columns in their own order, including those the table hides. Without a
// data object the name is an empty string and the columns are empty.
QJsonObject dw_control::dump() const
{
    QJsonArray columns, rows;
    const data_object* o = grid_.dataobject();
    if (o)
        for (const column_def& c : o->columns)
            columns.append(c.name);
    for (long r = 1; r <= grid_.row_count(); ++r) {
        QJsonArray row;
        for (int c = 1; c <= grid_.column_count(); ++c)
            row.append(json_cell(grid_.item(r, c)));
        rows.append(row);
    }
    return QJsonObject{ { u"dataobject"_s, o ? o->name : QString() }, { u"columns"_s, columns }, { u"rows"_s, rows } };
}

QString dw_control::kind() const
{
    return u"grid"_s;
}

} // namespace zr
