#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>
#include <vector>

namespace zr {

// The cells of a grid, column by column: a text is its UTF-8 bytes in the column's byte arena, a number is kept as a
// number, and only cells of any other kind are kept as values. Cells are addressed by slot, the place a row's
// cells were given when the row came; rows move around the slots, never the cells. Texts are made only when a
// cell is read. What a cell was given is what it gives back, type and all.
class cell_store
{
public:
    // Drops every slot and sets the number of columns. For the same rows again (a reload), the space of the last
    // filling is taken at once on the next reserve.
    void reset(int columns, bool same_rows);
    void reserve(size_t count);
    // Gives back the room that growing left over, once the slots are all there.
    void fit();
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

private:
    // A cell: a text's offset into the arena and its length, or a tag saying what `at` means.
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
    static constexpr std::uint32_t longest_text = 0xFFFFFF00u;

    // Columns such as rights, designers and dates repeat a few short texts over many rows: the last texts seen are
    // remembered by a hash of their bytes, and an equal one points at the same bytes. A column whose texts hardly
    // repeat stops looking after a while.
    static constexpr size_t remembered = 512;
    static constexpr std::uint32_t shortest_unshared = 33;

    struct column
    {
        std::vector<cell> cells;
        std::vector<char> bytes;
        std::vector<std::uint64_t> wide;
        std::vector<QVariant> values;
        std::array<cell, remembered> recent{};
        std::uint32_t lookups = 0, hits = 0;
        bool sharing = true;
        size_t last_bytes = 0; // how many bytes the last filling needed: reserved for the next one
    };
    const cell& at(std::uint32_t slot, int column) const { return columns_[size_t(column)].cells[slot]; }
    std::uint32_t wide_slot(column& c, const cell& old, std::uint32_t tag);

    std::vector<column> columns_;
    size_t slots_ = 0;
};

} // namespace zr
