/*
 * Packs a grid cell into two 32-bit numbers, a place and a size, and keeps what does not fit there
 * in arrays of its column. The setters append to these arrays and write the cell; the readers
 * branch on size, a text's length or a tag above longest_text. A filling runs reset(), reserve(),
 * then add_slot() and setters row by row, and fit() last. Overwritten text stays in the arena
 * until reset(), so several cells can point at the same bytes.
 */
#include "platform/cell_store.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace zr {

namespace {

// Copies the bit pattern instead of converting, so reals can lie in the same array as integers and
// -0.0 comes back unchanged.
std::uint64_t bits_of(double v)
{
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

double real_of(std::uint64_t b)
{
    double v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

// fromUtf8() turns a null pointer into a null QString; a real address with length 0 gives an empty
// one that is not null.
const char empty_text[] = "";

std::uint32_t hash_of(const char* p, size_t n)
{
    std::uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i)
        h = (h ^ static_cast<unsigned char>(p[i])) * 16777619u;
    // Folds high bits into the low ones, because set_text() keeps just the low nine (% 512).
    return h ^ (h >> 15);
}

} // namespace

void cell_store::reset(int columns, bool same_rows)
{
    // Measured before the columns are dropped. A column without bytes passes its older figure on,
    // so two reloads in a row after 5000 bytes still reserve 5000.
    std::vector<size_t> last(size_t(std::max(columns, 0)), 0);
    for (size_t c = 0; same_rows && c < columns_.size() && c < last.size(); ++c)
        last[c] = columns_[c].bytes.empty() ? columns_[c].last_bytes : columns_[c].bytes.size();
    columns_.clear();
    columns_.resize(last.size());
    for (size_t c = 0; c < last.size(); ++c)
        columns_[c].last_bytes = last[c];
    slots_ = 0;
}

void cell_store::reserve(size_t count)
{
    for (column& c : columns_) {
        c.cells.reserve(count);
        c.bytes.reserve(c.last_bytes);
    }
}

namespace {

template<class T>
void fit_vector(std::vector<T>& v)
{
    // Spare room up to an eighth is left alone: with 800 elements a capacity of 900 stays, 901 is
    // shrunk.
    if (v.capacity() - v.size() > v.size() / 8)
        v.shrink_to_fit();
}

} // namespace

void cell_store::fit()
{
    for (column& c : columns_) {
        fit_vector(c.cells);
        fit_vector(c.bytes);
        fit_vector(c.wide);
        fit_vector(c.values);
    }
}

std::uint32_t cell_store::add_slot()
{
    for (column& c : columns_)
        c.cells.emplace_back();
    return std::uint32_t(slots_++);
}

void cell_store::set_null(std::uint32_t slot, int column)
{
    columns_[size_t(column)].cells[slot] = cell{};
}

void cell_store::set_text(std::uint32_t slot, int column, const char* utf8, size_t size)
{
    struct column& c = columns_[size_t(column)];
    if (size == 0) {
        c.cells[slot] = cell{ 0, 0 };
        return;
    }
    // Offsets have 32 bits, and a length above longest_text could be read as a tag. set_value()
    // tests the same limits before it calls back, so the two cannot call each other without end.
    if (size > longest_text || c.bytes.size() + size > std::numeric_limits<std::uint32_t>::max()) {
        set_value(slot, column, QVariant(QString::fromUtf8(utf8, qsizetype(size))));
        return;
    }
    cell* remembered_cell = nullptr;
    if (c.sharing && size < shortest_unshared) {
        remembered_cell = &c.recent[hash_of(utf8, size) % remembered];
        ++c.lookups;
        // Equal hashes prove nothing, so length and bytes decide. When the 8192nd lookup misses
        // with fewer than 512 hits so far, sharing ends for the column until reset().
        if (remembered_cell->size == size && std::memcmp(c.bytes.data() + remembered_cell->at, utf8, size) == 0) {
            ++c.hits;
            c.cells[slot] = *remembered_cell;
            return;
        }
        // Mostly different texts: the looking costs more than it saves.
        if (c.lookups == 8192 && c.hits < c.lookups / 16)
            c.sharing = false;
    }
    const cell made{ std::uint32_t(c.bytes.size()), std::uint32_t(size) };
    c.bytes.insert(c.bytes.end(), utf8, utf8 + size);
    c.cells[slot] = made;
    if (remembered_cell)
        *remembered_cell = made;
}

// Where a number of the cell goes: the place it had, when it had one.
std::uint32_t cell_store::wide_slot(struct column& c, const cell& old, std::uint32_t tag)
{
    if (old.size == tag || (old.size == integer_tag && tag == real_tag) || (old.size == real_tag && tag == integer_tag))
        return old.at;
    c.wide.push_back(0);
    return std::uint32_t(c.wide.size() - 1);
}

void cell_store::set_integer(std::uint32_t slot, int column, long long value)
{
    struct column& c = columns_[size_t(column)];
    // A value of this range lies in the cell itself: -1 becomes 0xFFFFFFFF there, while 3000000000
    // goes to wide.
    if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()) {
        c.cells[slot] = cell{ std::uint32_t(std::int32_t(value)), small_integer_tag };
        return;
    }
    // Asked before the cell is overwritten, since its old tag tells whether it already owns a
    // place in wide.
    const std::uint32_t w = wide_slot(c, c.cells[slot], integer_tag);
    c.wide[w] = std::uint64_t(value);
    c.cells[slot] = cell{ w, integer_tag };
}

void cell_store::set_real(std::uint32_t slot, int column, double value)
{
    struct column& c = columns_[size_t(column)];
    const std::uint32_t w = wide_slot(c, c.cells[slot], real_tag);
    c.wide[w] = bits_of(value);
    c.cells[slot] = cell{ w, real_tag };
}

void cell_store::set_value(std::uint32_t slot, int column, const QVariant& value)
{
    switch (value.metaType().id()) {
        case QMetaType::UnknownType:
            set_null(slot, column);
            return;
        case QMetaType::LongLong:
            set_integer(slot, column, value.toLongLong());
            return;
        case QMetaType::Double:
            set_real(slot, column, value.toDouble());
            return;
        case QMetaType::QString: {
            const QString& text = *static_cast<const QString*>(value.constData());
            // A null string is kept as a value; through set_text() it would come back empty but
            // not null.
            if (!text.isNull()) {
                const QByteArray bytes = text.toUtf8();
                if (size_t(bytes.size()) <= longest_text &&
                    columns_[size_t(column)].bytes.size() + size_t(bytes.size()) <=
                      std::numeric_limits<std::uint32_t>::max()) {
                    set_text(slot, column, bytes.constData(), size_t(bytes.size()));
                    return;
                }
            }
            break;
        }
        default:
            break;
    }
    struct column& c = columns_[size_t(column)];
    cell& old = c.cells[slot];
    // A cell that already holds a value keeps its entry, so setting it repeatedly does not grow
    // values.
    if (old.size == value_tag) {
        c.values[old.at] = value;
        return;
    }
    c.values.push_back(value);
    old = cell{ std::uint32_t(c.values.size() - 1), value_tag };
}

bool cell_store::is_null(std::uint32_t slot, int column) const
{
    const cell& x = at(slot, column);
    // A variant can have a type and still be null, so the tag alone does not answer here.
    if (x.size == value_tag)
        return columns_[size_t(column)].values[x.at].isNull();
    return x.size == null_tag;
}

QVariant cell_store::value(std::uint32_t slot, int column) const
{
    const struct column& c = columns_[size_t(column)];
    const cell& x = c.cells[slot];
    switch (x.size) {
        case null_tag:
            return QVariant();
        case small_integer_tag:
            return QVariant(qlonglong(std::int32_t(x.at)));
        case integer_tag:
            return QVariant(qlonglong(c.wide[x.at]));
        case real_tag:
            return QVariant(real_of(c.wide[x.at]));
        case value_tag:
            return c.values[x.at];
        case 0:
            return QVariant(QString::fromUtf8(empty_text, 0));
        default:
            return QVariant(QString::fromUtf8(c.bytes.data() + x.at, qsizetype(x.size)));
    }
}

QString cell_store::text(std::uint32_t slot, int column) const
{
    const struct column& c = columns_[size_t(column)];
    const cell& x = c.cells[slot];
    if (x.size == 0)
        return QString::fromUtf8(empty_text, 0);
    if (x.size <= longest_text)
        return QString::fromUtf8(c.bytes.data() + x.at, qsizetype(x.size));
    const QVariant v = value(slot, column);
    return v.isNull() ? QString() : v.toString();
}

bool cell_store::utf8(std::uint32_t slot, int column, QByteArrayView* bytes) const
{
    const struct column& c = columns_[size_t(column)];
    const cell& x = c.cells[slot];
    // False also for a text so large that it went to values. The view points into the arena: a
    // later set_text() in this column may move it.
    if (x.size > longest_text)
        return false;
    *bytes = x.size == 0 ? QByteArrayView(empty_text, 0) : QByteArrayView(c.bytes.data() + x.at, qsizetype(x.size));
    return true;
}

} // namespace zr
