#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace zr {

// The cells of a grid, column by column: a text is its UTF-8 bytes in the column's byte arena, a number is kept as a
// number, and only cells of any other kind are kept as values. Cells are addressed by slot, the place a row's
// cells were given when the row came; rows move around the slots, never the cells. Texts are made only when a
// cell is read. What a cell was given is what it gives back, type and all.
//
// Cells and bytes live in blocks that are never moved: growing copies nothing and leaves no freed copies behind,
// and the bytes of a text stay where they are until the store is reset. A column whose cells are all null holds
// no cells until one is given something else.
class cell_store
{
public:
    // Drops every slot and sets the number of columns.
    void reset(int columns);
    size_t slot_count() const { return slots_; }

    // A new slot, all its cells null.
    std::uint32_t add_slot();

    void set_null(std::uint32_t slot, int column);
    void set_text(std::uint32_t slot, int column, const char* utf8, size_t size);
    void set_integer(std::uint32_t slot, int column, long long value);
    void set_real(std::uint32_t slot, int column, double value);
    // Any value; reading the cell gives it back as it was given.
    void set_value(std::uint32_t slot, int column, const QVariant& value);

    bool is_null(std::uint32_t slot, int column) const;
    QVariant value(std::uint32_t slot, int column) const;
    // The cell as text; null is empty.
    QString text(std::uint32_t slot, int column) const;
    // The UTF-8 bytes of a cell that holds a text; false for any other cell.
    bool utf8(std::uint32_t slot, int column, QByteArrayView* bytes) const;
    // Each cell of a column in slot order, the order in which cells and bytes lie in memory: f(slot, bytes) with the
    // UTF-8 bytes of a cell that holds a text, null for any other cell.
    template<class F>
    void each_utf8(int column, F&& f) const
    {
        const struct column& c = columns_[size_t(column)];
        for (size_t slot = 0; slot < slots_; ++slot) {
            const cell& x = c.at(slot);
            if (x.size >= value_tag) {
                f(std::uint32_t(slot), static_cast<const QByteArrayView*>(nullptr));
                continue;
            }
            const QByteArrayView bytes(c.text_of(x), qsizetype(x.size));
            f(std::uint32_t(slot), &bytes);
        }
    }

private:
    // A cell: where a text's bytes are (block and offset) and its length, or a tag saying what `at` means.
    struct cell
    {
        std::uint32_t at = 0;
        std::uint32_t size = null_tag;
    };
    static constexpr std::uint32_t null_tag = 0xFFFFFFFFu;
    static constexpr std::uint32_t small_integer_tag = 0xFFFFFFFEu; // at: the value, as 32 bits
    static constexpr std::uint32_t integer_tag = 0xFFFFFFFDu;       // at: index into wide
    static constexpr std::uint32_t real_tag = 0xFFFFFFFCu;          // at: index into wide
    static constexpr std::uint32_t value_tag = 0xFFFFFFFBu;         // at: index into values

    // Byte blocks: `at` is the block number above offset_bits and the offset below. The first blocks of a column
    // are small, so that a grid of a few rows stays small; a text longer than a block is kept as a value.
    static constexpr unsigned offset_bits = 18;
    static constexpr size_t largest_block = size_t(1) << offset_bits;
    static constexpr size_t most_blocks = size_t(1) << (32 - offset_bits);
    // Cell blocks: a small first one, then blocks of the same size.
    static constexpr size_t first_cells = 256;
    static constexpr size_t block_cells = 8192;

    // Columns such as rights, designers and dates repeat a few short texts over many rows: the last texts seen are
    // remembered by a hash of their bytes, and an equal one points at the same bytes. A column whose texts hardly
    // repeat stops looking after a while.
    static constexpr size_t remembered = 512;
    static constexpr std::uint32_t shortest_unshared = 33;

    struct byte_block
    {
        std::unique_ptr<char[]> bytes;
        size_t used = 0, size = 0;
    };
    struct column
    {
        std::vector<std::unique_ptr<cell[]>> cells;
        std::vector<byte_block> bytes;
        std::vector<std::uint64_t> wide;
        std::vector<QVariant> values;
        std::array<cell, remembered> recent{};
        std::uint32_t lookups = 0, hits = 0;
        bool sharing = true;

        // A cell of a column that holds cells.
        cell& at(size_t slot)
        {
            return slot < first_cells
                     ? cells[0][slot]
                     : cells[1 + (slot - first_cells) / block_cells][(slot - first_cells) % block_cells];
        }
        const cell& at(size_t slot) const
        {
            static const cell null_cell;
            return cells.empty() ? null_cell : const_cast<column*>(this)->at(slot);
        }
        const char* text_of(const cell& x) const;
    };
    static std::uint32_t wide_slot(column& c, const cell& old, std::uint32_t tag);
    // The cell, to be written: a column that held none gets its cells, all null, first.
    cell& writable(column& c, std::uint32_t slot) const;
    // Room for size bytes in the column's last block, a new block when they do not fit; false when the column is
    // full or the text longer than a block.
    static bool make_room(column& c, size_t size);

    std::vector<column> columns_;
    size_t slots_ = 0;
};

} // namespace zr
