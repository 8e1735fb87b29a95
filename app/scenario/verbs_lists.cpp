// Scenario verbs of the lists: a click on a column's title and on a row where it stands on screen, and Ctrl+C, each
// delivered to the view as the window system would.
#include "app/scenario/scenario_driver.h"
#include "platform/ui/dw_control.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QJsonArray>
#include <QKeyEvent>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

void mouse_click(QWidget* target, QPoint at)
{
    const QPointF local(at), global(target->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// A number from 1 to most, or a script error.
int place(scenario_driver& d, const QString& text, int most, const QString& what)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 1 || n > most)
        d.fail(u"no %1 %2"_s.arg(what, text));
    return n;
}

// {"sort": null or [column as shown, "asc" or "desc"], "shown": [grid rows from the top down]}
QJsonObject list_state(const dw_control& dw)
{
    const QTableView& view = *dw.table();
    const table_sort sort = dw.tools().sort();
    QJsonArray shown;
    for (int v = 0; v < view.verticalHeader()->count(); ++v)
        shown.append(view.verticalHeader()->logicalIndex(v) + 1);
    const QJsonValue order = sort.given_order() ? QJsonValue()
                                                : QJsonArray{ view.horizontalHeader()->visualIndex(sort.column) + 1,
                                                              sort.order == Qt::AscendingOrder ? u"asc"_s : u"desc"_s };
    return QJsonObject{ { u"sort"_s, order }, { u"shown"_s, shown } };
}

} // namespace

// title-click CLASS CONTROL COLUMN, list-order CLASS CONTROL, click-shown CLASS CONTROL N, copy CLASS CONTROL
void add_list_verbs(driver_verbs& verbs)
{
    verbs.add(u"title-click"_s, 3, [](scenario_driver& d, const QStringList& a) {
        auto& dw = d.control_as<dw_control>(a.at(0), a.at(1));
        QHeaderView& header = *dw.table()->horizontalHeader();
        const int column = header.logicalIndex(place(d, a.at(2), header.count(), u"column"_s) - 1);
        mouse_click(
          header.viewport(),
          QPoint(header.sectionViewportPosition(column) + header.sectionSize(column) / 2, header.height() / 2));
        d.pump();
        d.print(list_state(dw));
    });
    verbs.add(u"list-order"_s, 2, [](scenario_driver& d, const QStringList& a) {
        d.print(list_state(d.control_as<dw_control>(a.at(0), a.at(1))));
    });
    verbs.add(u"click-shown"_s, 3, [](scenario_driver& d, const QStringList& a) {
        auto& dw = d.control_as<dw_control>(a.at(0), a.at(1));
        QTableView& view = *dw.table();
        const int row =
          view.verticalHeader()->logicalIndex(place(d, a.at(2), view.verticalHeader()->count(), u"row"_s) - 1);
        const QModelIndex cell = view.model()->index(row, view.horizontalHeader()->logicalIndex(0));
        view.scrollTo(cell);
        mouse_click(view.viewport(), view.visualRect(cell).center());
        d.pump();
    });
    verbs.add(u"copy"_s, 2, [](scenario_driver& d, const QStringList& a) {
        auto& dw = d.control_as<dw_control>(a.at(0), a.at(1));
        QApplication::clipboard()->clear();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, u"\u0003"_s);
        QApplication::sendEvent(dw.table(), &press);
        d.pump();
        d.print(QJsonObject{ { u"clipboard"_s, QApplication::clipboard()->text() } });
    });
}

} // namespace zr
