/*
 * Keeps each cell as an eight-byte record whose size field is either a text length or a tag, and
 * sends the payload to the column's byte blocks, wide numbers or values. Rows come first through
 * add_slot, then the setters fill them. A setter goes through writable, which creates a column's
 * cells on the first write, and texts also take space through make_room. Readers branch on the tag
 * and rebuild the value. Overwriting a cell never changes text bytes already stored, which is what
 * lets several cells point at the same ones.
 */
#include "platform/core/cell_store.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace zr {

namespace {

// Copies the exact bits, so -0.0 and NaN come back unchanged; a pointer cast would break the
// aliasing rules.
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

// A non-null address for empty texts: QString::fromUtf8 turns a null pointer into a null string,
// and an empty text would then read as null.
const char empty_text[] = "";

std::uint32_t hash_of(const char* p, size_t n)
{
    std::uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i)
        h = (h ^ static_cast<unsigned char>(p[i])) * 16777619u;
    // Folds high bits into the low nine, the only ones that % remembered looks at.
    return h ^ (h >> 15);
}

} // namespace

const char* cell_store::column::text_of(const cell& x) const
{
    // Must come first: an empty text is stored as {0, 0} even when the column has no byte block to
    // index.
    if (x.size == 0)
        return empty_text;
    return bytes[x.at >> offset_bits].bytes.get() + (x.at & (largest_block - 1));
}

void cell_store::reset(int columns)
{
    // Clearing before resizing gives every column fresh state, so no remembered text points into a
    // freed block. Views handed out by utf8 end here.
    columns_.clear();
    columns_.resize(size_t(std::max(columns, 0)));
    slots_ = 0;
}

std::uint32_t cell_store::add_slot()
{
    const size_t slot = slots_;
    // Slots 256, 8448 and 16640 each start a new block.
    const bool new_block = slot >= first_cells && (slot - first_cells) % block_cells == 0;
    for (column& c : columns_) {
        if (c.cells.empty())
            continue;
        if (new_block)
            c.cells.emplace_back(new cell[block_cells]);
        c.at(slot) = cell{};
    }
    ++slots_;
    return std::uint32_t(slot);
}

cell_store::cell& cell_store::writable(struct column& c, std::uint32_t slot) const
{
    if (c.cells.empty()) {
        c.cells.emplace_back(new cell[first_cells]);
        // Catches up with the slots already added: for 9000 slots, the first 256 and two blocks of
        // 8192. The cells start out null through their member defaults.
        for (size_t made = first_cells; made < slots_; made += block_cells)
            c.cells.emplace_back(new cell[block_cells]);
    }
    return c.at(slot);
}

void cell_store::set_null(std::uint32_t slot, int column)
{
    struct column& c = columns_[size_t(column)];
    // A column without cells already reads as null, so nothing is allocated for it.
    if (!c.cells.empty())
        c.at(slot) = cell{};
}

bool cell_store::make_room(struct column& c, size_t size)
{
    if (size > largest_block)
        return false;
    if (!c.bytes.empty() && c.bytes.back().size - c.bytes.back().used >= size)
        return true;
    if (c.bytes.size() == most_blocks)
        return false;
    // Each new block twice the last one, up to the largest.
    const size_t last = c.bytes.empty() ? 2048 : c.bytes.back().size;
    // Sizes run 4096, 8192 and so on to 262144. A text of 10000 bytes in an empty column gets a
    // block of exactly 10000, and the next block is 20000. What was free in the previous block
    // stays unused.
    const size_t block = std::max(std::min(last * 2, largest_block), size);
    c.bytes.push_back(byte_block{ std::unique_ptr<char[]>(new char[block]), 0, block });
    return true;
}

void cell_store::set_text(std::uint32_t slot, int column, const char* utf8, size_t size)
{
    struct column& c = columns_[size_t(column)];
    if (size == 0) {
        writable(c, slot) = cell{ 0, 0 };
        return;
    }
    cell* remembered_cell = nullptr;
    if (c.sharing && size < shortest_unshared) {
        remembered_cell = &c.recent[hash_of(utf8, size) % remembered];
        ++c.lookups;
        // Equal length and bytes decide, so a hash collision only loses a chance to share. An
        // unused entry carries null_tag as its size and cannot match.
        if (remembered_cell->size == size && std::memcmp(c.text_of(*remembered_cell), utf8, size) == 0) {
            ++c.hits;
            writable(c, slot) = *remembered_cell;
            // Judged once, at lookup 8192 when it is a miss: fewer than 512 hits end sharing for
            // this column until reset.
            return;
        }
        // Mostly different texts: the looking costs more than it saves.
        if (c.lookups == 8192 && c.hits < c.lookups / 16)
            c.sharing = false;
    }
    // No endless recursion: set_value calls back here only after make_room has succeeded, and
    // otherwise keeps the QVariant.
    if (!make_room(c, size)) {
        set_value(slot, column, QVariant(QString::fromUtf8(utf8, qsizetype(size))));
        return;
    }
    byte_block& b = c.bytes.back();
    // Block 2 at offset 100 packs to 2 * 262144 + 100 = 524388. The offset fits its 18 bits
    // because at least one byte was still free in the block.
    const cell made{ std::uint32_t(((c.bytes.size() - 1) << offset_bits) | b.used), std::uint32_t(size) };
    std::memcpy(b.bytes.get() + b.used, utf8, size);
    b.used += size;
    writable(c, slot) = made;
    if (remembered_cell)
        *remembered_cell = made;
}

// Where a number of the cell goes: the place it had, when it had one.
std::uint32_t cell_store::wide_slot(struct column& c, const cell& old, std::uint32_t tag)
{
    // Integers and reals share the wide array, so a cell changing between the two keeps its index.
    if (old.size == tag || (old.size == integer_tag && tag == real_tag) || (old.size == real_tag && tag == integer_tag))
        return old.at;
    c.wide.push_back(0);
    return std::uint32_t(c.wide.size() - 1);
}

void cell_store::set_integer(std::uint32_t slot, int column, long long value)
{
    struct column& c = columns_[size_t(column)];
    cell& x = writable(c, slot);
    // -5 is stored as 4294967291 and read back through int32 as -5; 3000000000 does not fit and
    // goes to wide.
    if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()) {
        x = cell{ std::uint32_t(std::int32_t(value)), small_integer_tag };
        return;
    }
    const std::uint32_t w = wide_slot(c, x, integer_tag);
    c.wide[w] = std::uint64_t(value);
    x = cell{ w, integer_tag };
}

void cell_store::set_real(std::uint32_t slot, int column, double value)
{
    struct column& c = columns_[size_t(column)];
    cell& x = writable(c, slot);
    const std::uint32_t w = wide_slot(c, x, real_tag);
    c.wide[w] = bits_of(value);
    x = cell{ w, real_tag };
}

void cell_store::set_value(std::uint32_t slot, int column, const QVariant& value)
{
    struct column& c = columns_[size_t(column)];
    // Only types that value() rebuilds exactly are unpacked. An int or a bool stays a QVariant,
    // since the integer tags read back as long long.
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
            // A null QString is kept as a value, because as bytes it would come back as an empty,
            // non-null string.
            if (!text.isNull()) {
                const QByteArray bytes = text.toUtf8();
                if (bytes.isEmpty() || make_room(c, size_t(bytes.size()))) {
                    set_text(slot, column, bytes.constData(), size_t(bytes.size()));
                    return;
                }
            }
            break;
        }
        default:
            break;
    }
    cell& old = writable(c, slot);
    // Reuses the cell's own entry, so rewriting such a cell does not grow values.
    if (old.size == value_tag) {
        c.values[old.at] = value;
        return;
    }
    c.values.push_back(value);
    old = cell{ std::uint32_t(c.values.size() - 1), value_tag };
}

bool cell_store::is_null(std::uint32_t slot, int column) const
{
    const struct column& c = columns_[size_t(column)];
    const cell& x = c.at(slot);
    // A stored QVariant can itself be null, so the tag alone does not answer.
    if (x.size == value_tag)
        return c.values[x.at].isNull();
    return x.size == null_tag;
}

QVariant cell_store::value(std::uint32_t slot, int column) const
{
    const struct column& c = columns_[size_t(column)];
    const cell& x = c.at(slot);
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
        default:
            return QVariant(QString::fromUtf8(c.text_of(x), qsizetype(x.size)));
    }
}

QString cell_store::text(std::uint32_t slot, int column) const
{
    const struct column& c = columns_[size_t(column)];
    const cell& x = c.at(slot);
    // Text lengths stay within 262144 and value_tag is the lowest tag, so one comparison tells
    // texts from the rest and spares them a QVariant.
    if (x.size < value_tag)
        return QString::fromUtf8(c.text_of(x), qsizetype(x.size));
    const QVariant v = value(slot, column);
    return v.isNull() ? QString() : v.toString();
}

bool cell_store::utf8(std::uint32_t slot, int column, QByteArrayView* bytes) const
{
    const struct column& c = columns_[size_t(column)];
    const cell& x = c.at(slot);
    // On false, *bytes is left as the caller had it.
    if (x.size >= value_tag)
        return false;
    *bytes = QByteArrayView(c.text_of(x), qsizetype(x.size));
    return true;
}

} // namespace zr
