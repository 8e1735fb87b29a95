#pragma once

#include "platform/core/grid.h"
#include "platform/ui/control_base.h"
#include "platform/ui/table_tools.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStackedWidget>
#include <QTableView>

#include <functional>
#include <map>
#include <optional>
#include <set>

namespace zr {

// The table presentation of a grid: headers, scroll bars, per-column text colours, chosen editable columns. It
// passes the grid's announcements on as the model's own, so views see each change begin and end.
class grid_table_model final : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit grid_table_model(grid& g, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Grid column numbers in display order; empty: every column in data-object order.
    void set_display_columns(std::vector<int> columns);
    void set_text_color_rule(int column, std::function<QColor(const QVariant&)> rule);
    void set_editable_columns(std::set<int> columns);
    int grid_column(int view_column) const;

private:
    void renumber_from(long row);

    grid& grid_;
    std::vector<int> display_;
    std::map<int, std::function<QColor(const QVariant&)>> colors_;
    std::set<int> editable_;
};

// A data window control: a grid bound to a data object, shown as a table unless a feature puts its own
// presentation over it (free-form and grouped layouts). Hidden data windows are the same control, invisible.
class dw_control final : public control
{
    Q_OBJECT

public:
    dw_control(library_window& owner, const QString& name);
    QString kind() const override;

    grid& data() { return grid_; }
    const grid& data() const { return grid_; }
    void set_dataobject(const data_object* object);
    grid_table_model& table_model() { return *model_; }
    QTableView* table() const { return table_; }
    // Sorting, copying, tooltips of cut-off cells and the first fit of the columns, which every list has.
    table_tools& tools() const { return *tools_; }
    // Replaces the table with another presentation of the same grid.
    void set_presentation(QWidget* presentation);
    QWidget* presentation() const;

    std::function<void(long row)> on_clicked;
    std::function<void(long row)> on_dclicked;

    QJsonObject dump() const override;

private:
    grid grid_;
    QStackedWidget* stack_;
    QTableView* table_;
    grid_table_model* model_;
    table_tools* tools_;
};

// Grid cells as JSON values: null, numbers, text, date-times as "yyyy-MM-dd HH:mm:ss".
QJsonValue json_cell(const QVariant& v);
// A text that may be null, as a JSON value.
QJsonValue json_text(const std::optional<QString>& v);

} // namespace zr
