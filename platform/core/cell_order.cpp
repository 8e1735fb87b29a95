#include "platform/core/cell_order.h"

#include <QDateTime>
#include <QStringEncoder>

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

double wall_clock_ms(QDate day, QTime time)
{
    return double(day.toJulianDay()) * 86400000.0 + double(time.msecsSinceStartOfDay());
}

// Whether a text can read as a number at all, asked before the slower parse: it starts with a digit, a sign or a
// point, after any spaces.
bool may_be_number(const QString& s)
{
    for (QChar c : s) {
        if (c == u' ')
            continue;
        return c.isDigit() || c == u'-' || c == u'+' || c == u'.';
    }
    return false;
}

cell_key key_of(const QVariant& v, QStringEncoder& gbk_bytes)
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
        case QMetaType::QDateTime: {
            // As the wall clock reads: a time zone's rules are no business of the order, and are slow to ask.
            const QDateTime at = v.toDateTime();
            return { cell_key::date_time, wall_clock_ms(at.date(), at.time()), {} };
        }
        case QMetaType::QDate:
            return { cell_key::date_time, wall_clock_ms(v.toDate(), QTime(0, 0)), {} };
        default:
            break;
    }
    const QString s = v.toString();
    if (may_be_number(s)) {
        bool is_number = false;
        const double n = s.trimmed().toDouble(&is_number);
        if (is_number && std::isfinite(n))
            return { cell_key::number, n, {} };
    }
    // The bytes gbk::encode gives, by one encoder for every cell rather than one made for each.
    return { cell_key::text, 0, gbk_bytes.encode(s) };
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
    QStringEncoder gbk_bytes("GB18030", QStringConverter::Flag::Stateless);
    for (const QVariant& v : cells)
        keys.push_back(key_of(v, gbk_bytes));
    std::vector<int> order(cells.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = compare(keys[size_t(a)], keys[size_t(b)]);
        return ascending ? c < 0 : c > 0;
    });
    return order;
}

} // namespace zr
