// Scenario verbs of the recycle bin's lists, which are read a page at a time.
#include "catalogue/scenario/register_catalogue_verbs.h"
#include "catalogue/windows/w_vorden_tool_trash.h"
#include "host/scenario_verbs.h"
#include "platform/core/grid.h"
#include "platform/ui/dw_control.h"

#include <QItemSelectionModel>
#include <QJsonArray>
#include <QScrollBar>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

const QString bin_class = u"w_vorden_tool_trash"_s;

dw_control& bin_list(scenario_host& d, const QString& name)
{
    (void)d.window_as<w_vorden_tool_trash>(bin_class);
    return d.control_as<dw_control>(bin_class, name);
}

// `bin-scroll dw_1|dw_2`: scrolls the list to its end as the user drags its bar down.
void scroll_to_end(scenario_host& d, const QStringList& a)
{
    QScrollBar* bar = bin_list(d, a.at(0)).table()->verticalScrollBar();
    bar->setValue(bar->maximum());
    d.pump();
}

// `bin-column dw_1|dw_2 COLUMN`: one column of every row the list holds now, as {"count": n, "column": [...]}.
void print_column(scenario_host& d, const QStringList& a)
{
    const grid& g = bin_list(d, a.at(0)).data();
    const int c = g.column(a.at(1));
    if (c < 1)
        d.fail(u"bin-column: %1 has no column %2"_s.arg(a.at(0), a.at(1)));
    QJsonArray cells;
    for (long r = 1; r <= g.row_count(); ++r)
        cells.append(g.text(r, c));
    d.print(QJsonObject{ { u"count"_s, qint64(g.row_count()) }, { u"column"_s, cells } });
}

// `bin-select ROW...`: chooses those rows of the bin (dw_1) together, as clicks with Ctrl held do.
void select_rows(scenario_host& d, const QStringList& a)
{
    dw_control& list = bin_list(d, u"dw_1"_s);
    QTableView* view = list.table();
    view->clearSelection();
    for (const QString& word : a) {
        bool ok = false;
        const int row = word.toInt(&ok);
        if (!ok || row < 1 || row > view->model()->rowCount())
            d.fail(u"bin-select: no row "_s + word);
        view->selectionModel()->select(view->model()->index(row - 1, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        if (list.on_clicked)
            list.on_clicked(row);
    }
    d.pump();
}

} // namespace

void add_bin_verbs(scenario_verb_registry& verbs)
{
    verbs.add(u"bin-select"_s, 1, select_rows);
    verbs.add(u"bin-scroll"_s, 1, scroll_to_end);
    verbs.add(u"bin-column"_s, 2, print_column);
}

} // namespace zr
