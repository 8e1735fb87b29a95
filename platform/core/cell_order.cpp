#include "platform/core/cell_order.h"

#include "platform/core/gbk.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zr {

namespace {

// A cell made comparable once, so that sorting many rows compares plain values.
struct cell_key
{
    enum kind_t { null_cell, number, date_time, text } kind = null_cell;
    double value = 0; // numbers; date-times as milliseconds
    QByteArray bytes; // texts in GBK
};

cell_key key_of(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Bool:
            return { cell_key::number, v.toDouble(), {} };
        case QMetaType::QDateTime:
            return { cell_key::date_time, double(v.toDateTime().toMSecsSinceEpoch()), {} };
        case QMetaType::QDate:
            return { cell_key::date_time, double(v.toDate().startOfDay().toMSecsSinceEpoch()), {} };
        default:
            break;
    }
    const QString s = v.toString();
    bool is_number = false;
    const double n = s.trimmed().toDouble(&is_number);
    if (is_number && std::isfinite(n))
        return { cell_key::number, n, {} };
    return { cell_key::text, 0, gbk::encode(s) };
}

int compare(const cell_key& a, const cell_key& b)
{
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    if (a.kind == cell_key::text) {
        const int c = a.bytes.compare(b.bytes);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return a.value < b.value ? -1 : (a.value > b.value ? 1 : 0);
}

} // namespace

std::vector<int> value_order(const std::vector<QVariant>& cells, bool ascending)
{
    std::vector<cell_key> keys;
    keys.reserve(cells.size());
    for (const QVariant& v : cells)
        keys.push_back(key_of(v));
    std::vector<int> order(cells.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = compare(keys[size_t(a)], keys[size_t(b)]);
        return ascending ? c < 0 : c > 0;
    });
    return order;
}

} // namespace zr
