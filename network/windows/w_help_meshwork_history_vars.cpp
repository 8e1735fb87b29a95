// What the history window shows, as the scenario driver's `var` reads it: the chart's series, axes and colours,
// the tables beside it and the summary above it.
#include "network/windows/w_help_meshwork_history.h"

#include "platform/ui/basic_controls.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// The value is cut to whole milliseconds and the format drops what is below a second: 1500.0 gives
// 1970-01-01 00:00:01.
QString time_text(double ms_since_epoch)
{
    // The chart's times are the server's wall clock carried in UTC (server_time_value), never the client's zone.
    return QDateTime::fromMSecsSinceEpoch(qint64(ms_since_epoch), QTimeZone::utc()).toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

} // namespace

// Tries the names in turn and mostly reads the widgets themselves, so that a script sees what is
// on display; site and runs come from the window's members instead. A name that nothing answers
// ends in Undefined, which is not the null given for a known name without a value.
QJsonValue w_help_meshwork_history::instance_var(const QString& name) const
{
    QChart* chart = chart_view_->chart();
    if (name == u"site")
        return QJsonObject{ { u"id"_s, id_ }, { u"id_name"_s, id_name_ } };
    if (name == u"runs")
        return double(runs_.size());
    if (name == u"probe") {
        const std::optional<QString> probe = current_probe();
        // Null stands for the runs of all probes.
        return probe ? QJsonValue(*probe) : QJsonValue();
    }
    if (name == u"series") {
        QJsonObject counts;
        int shaded = 0;
        int maintenance = 0;
        int median = 0, band = 0, stretches = 0;
        for (QAbstractSeries* s : chart->series()) {
            // The count is assigned, not added, so the key is missing while the chart has no such
            // series, and the later of two series under one key would win. Every scatter name
            // other than 不通 counts as lost.
            if (auto* marks = qobject_cast<QScatterSeries*>(s))
                counts[marks->name() == u"不通" ? u"unreachable"_s : u"lost"_s] = double(marks->count());
            else if (auto* l = qobject_cast<QLineSeries*>(s)) {
                // The median may be drawn in several pieces: lines of 5, 0 and 3 points give a
                // median of 8 and 2 stretches.
                median += int(l->count());
                stretches += l->count() > 0 ? 1 : 0;
            } else if (auto* area = qobject_cast<QAreaSeries*>(s)) {
                // Areas are told apart by object name. The band's points are taken from its upper
                // edge alone, so each place in time counts once; an area with neither name counts
                // as shading behind the parent.
                if (area->objectName() == u"band")
                    band += int(area->upperSeries()->count());
                else if (area->objectName() == u"maintenance")
                    ++maintenance;
                else
                    ++shaded;
            }
        }
        counts[u"median"_s] = median;
        counts[u"band"_s] = band;
        counts[u"stretches"_s] = stretches;
        counts[u"behind_parent"_s] = shaded;
        if (maintenance > 0) // only where there is any, so that the charts without keep their counts
            counts[u"maintenance"_s] = maintenance;
        return counts;
    }
    if (name == u"colours") {
        QJsonObject colours;
        for (QAbstractSeries* s : chart->series()) {
            // The name is the key of the answer, so a series without one cannot be reported, and
            // of several with the same name the last one's colour stays.
            if (s->name().isEmpty())
                continue;
            QColor c;
            if (auto* marks = qobject_cast<QScatterSeries*>(s))
                c = marks->color();
            else if (auto* l = qobject_cast<QLineSeries*>(s))
                c = l->pen().color();
            else if (auto* area = qobject_cast<QAreaSeries*>(s))
                c = area->color();
            // The alpha comes first in this form, so transparency can be checked too: red at alpha
            // 128 reads #80ff0000.
            colours[s->name()] = c.name(QColor::HexArgb);
        }
        return colours;
    }
    auto range_and_ticks = [](QCategoryAxis* axis) {
        return QJsonObject{ { u"range"_s, QJsonArray{ axis->min(), axis->max() } },
                            { u"title"_s, axis->titleText() },
                            { u"ticks"_s, QJsonArray::fromStringList(axis->categoriesLabels()) } };
    };
    // Without a category axis the loop ends with no answer, no later name matches, and the result
    // is Undefined; ms_axis behaves the same way.
    if (name == u"time_axis") {
        for (QAbstractAxis* a : chart->axes(Qt::Horizontal))
            if (auto* t = qobject_cast<QCategoryAxis*>(a)) {
                QJsonObject o = range_and_ticks(t);
                // Replaces the raw milliseconds that range_and_ticks put in by readable times.
                o[u"range"_s] = QJsonArray{ time_text(t->min()), time_text(t->max()) };
                return o;
            }
    }
    if (name == u"ms_axis") {
        for (QAbstractAxis* a : chart->axes(Qt::Vertical))
            if (auto* v = qobject_cast<QCategoryAxis*>(a))
                return range_and_ticks(v);
    }
    if (name == u"title")
        return chart->title();
    if (name == u"availability")
        return st_availability->text();
    if (name == u"table_rows")
        return double(runs_table_->rowCount());
    if (name == u"events") {
        QJsonArray columns, rows;
        for (int c = 0; c < events_table_->columnCount(); ++c)
            columns.append(events_table_->horizontalHeaderItem(c)->text());
        for (int r = 0; r < events_table_->rowCount(); ++r) {
            QJsonArray row;
            // QTableWidget gives a null item for a cell never set, so the code that fills the
            // table has to set every cell, empty ones included.
            for (int c = 0; c < events_table_->columnCount(); ++c)
                row.append(events_table_->item(r, c)->text());
            rows.append(row);
        }
        return QJsonObject{ { u"tab"_s, tabs_->tabText(1) }, { u"columns"_s, columns }, { u"rows"_s, rows } };
    }
    if (name == u"table_place") {
        // Rows from 1; the run of the current row by its time, null without one.
        const QModelIndex current = runs_table_->currentIndex();
        const QTableWidgetItem* time = current.isValid() ? runs_table_->item(current.row(), 0) : nullptr;
        QJsonArray selected;
        // Qt promises no order for the selected rows.
        for (const QModelIndex& i : runs_table_->selectionModel()->selectedRows())
            selected.append(i.row() + 1);
        // rowAt(0) is -1 when no row lies at the top edge, so top_row is then 0.
        return QJsonObject{ { u"current"_s, time ? QJsonValue(time->text()) : QJsonValue() },
                            { u"current_row"_s, current.isValid() ? current.row() + 1 : 0 },
                            { u"selected_rows"_s, selected },
                            { u"top_row"_s, runs_table_->rowAt(0) + 1 } };
    }
    if (name == u"table_probes") {
        QJsonArray probes;
        // The probe is expected in the last column, wherever that is.
        for (int r = 0; r < runs_table_->rowCount(); ++r)
            probes.append(runs_table_->item(r, runs_table_->columnCount() - 1)->text());
        return probes;
    }
    if (name == u"table") {
        QJsonArray columns, rows;
        for (int c = 0; c < runs_table_->columnCount(); ++c)
            columns.append(runs_table_->horizontalHeaderItem(c)->text());
        for (int r = 0; r < runs_table_->rowCount(); ++r) {
            QJsonObject row;
            // Each row is keyed by the header texts, so these have to differ from one another; the
            // events above are plain arrays by position.
            for (int c = 0; c < runs_table_->columnCount(); ++c)
                row[columns.at(c).toString()] = runs_table_->item(r, c)->text();
            rows.append(row);
        }
        return QJsonObject{ { u"columns"_s, columns }, { u"rows"_s, rows } };
    }
    return QJsonValue::Undefined;
}

} // namespace zr
