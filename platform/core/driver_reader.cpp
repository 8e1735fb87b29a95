/*
 * Walks a finished query forward and hands each row to a callback as an array of raw cells.
 * cell_of sorts a driver value into integer, real, bytes or text, and the cell points into buffers
 * owned by read_driver_rows. Those buffers are overwritten by the next row, so the callback must
 * copy what it wants to keep.
 */
#include "platform/core/driver_reader.h"

#include "platform/core/connection.h"

#include <QSqlError>
#include <QSqlRecord>

#include <algorithm>
#include <limits>
#include <vector>

namespace zr {

namespace {

// A driver's value as a raw cell; text and bytes are kept in *hold while the row is handed over.
void cell_of(const QVariant& v, raw_cell* cell, QByteArray* hold)
{
    *cell = raw_cell();
    if (v.isNull())
        return;
    switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            cell->type = raw_cell::kind::integer;
            cell->integer = v.toLongLong();
            return;
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            // An unsigned value above 9223372036854775807 does not fit the signed integer field
            // and goes on as decimal text instead.
            if (v.toULongLong() <= quint64(std::numeric_limits<qint64>::max())) {
                cell->type = raw_cell::kind::integer;
                cell->integer = v.toLongLong();
                return;
            }
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            cell->type = raw_cell::kind::real;
            cell->real = v.toDouble();
            return;
        case QMetaType::QByteArray:
            *hold = v.toByteArray();
            cell->type = raw_cell::kind::bytes;
            cell->data = hold->constData();
            cell->size = hold->size();
            return;
        default:
            break;
    }
    *hold = v.toString().toUtf8();
    cell->type = raw_cell::kind::text;
    cell->data = hold->constData();
    cell->size = hold->size();
}

} // namespace

result<long> read_driver_rows(QSqlQuery& query, int columns, const cell_reader& row)
{
    // When the query has fewer columns than asked for, the cells beyond them keep their default
    // state in each row.
    const int available = std::min(columns, query.record().count());
    // A negative count is raised to 0, as it would turn into a huge size when converted to size_t.
    std::vector<raw_cell> cells(size_t(std::max(columns, 0)));
    std::vector<QByteArray> hold(size_t(std::max(columns, 0)));
    std::vector<QVariant> values(size_t(std::max(columns, 0)));
    long rows = 0;
    while (query.next()) {
        for (int c = 0; c < available; ++c) {
            // The value is stored, not just passed on, because driver_value points at it while the
            // callback runs.
            values[size_t(c)] = query.value(c);
            cell_of(values[size_t(c)], &cells[size_t(c)], &hold[size_t(c)]);
            cells[size_t(c)].driver_value = &values[size_t(c)];
        }
        row(cells.data());
        ++rows;
    }
    // next() returns false both at the end and on an error, so only lastError tells a complete
    // read from a broken one.
    if (query.lastError().isValid())
        return result<long>::failure(driver_error_text(query.lastError()));
    return success(rows);
}

} // namespace zr
