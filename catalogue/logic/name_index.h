#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace zr {

// The first row (1-based, in the order given) holding each name: what a search from the first row to the last for
// an equal cell finds, answered without the search. Missing (null) names are never found.
//
// The index refers to the cells it was built over, which must stay as they are while it is used. It keeps only a
// hash and a row number per name, so that building it over a million rows touches no text twice.
class name_index
{
public:
    name_index() = default;
    explicit name_index(const std::vector<QString>& cells) { build(cells); }

    void build(const std::vector<QString>& cells);
    // build over the cells in another order: row k holds cells[order[k - 1] - 1]. Both must stay as they are while
    // the index is used, until read_from.
    void build(const std::vector<QString>& cells, const std::vector<long>& order);
    // 0 when no row holds name.
    long first_row(const QString& name) const;
    // first_row of every name, in one go: the lookups overlap their waits for memory.
    std::vector<long> first_rows(const std::vector<QString>& names) const;
    // Whether some name is held by more than one row.
    bool has_repeats() const { return repeats_; }

    // A name that was held by one row only, and is held by none now: its entry goes. Called while the cells still
    // hold it.
    void forget(const QString& name);
    // A name that no row held is held by row now, the first of its rows.
    void add(const QString& name, long row);
    // The row is gone from the cells (its names forgotten before): the rows after it are numbered one less.
    void drop_row(long row);
    // A row comes before row: row and the rows after it are numbered one more (its name added after).
    void insert_row(long row);

    // The cells were put into another order, now in `cells` (new_row[old row - 1] = its new number), and row 1 may
    // hold another name than before. Valid only without repeated names, since a repeated name's first row may
    // change with the order.
    void renumber(const std::vector<long>& new_row, const std::vector<QString>& cells, const QString& old_first);

    // Cells read where they are kept, as UTF-8 bytes (a grid's column): false for a cell that holds no text.
    using utf8_cells = std::function<bool(long row, QByteArrayView* bytes)>;
    // The same names are read from there from now on; the index stays as it is. The rows need no copy of their
    // names beside the place that keeps them.
    void read_from(utf8_cells cells);
    // renumber, the rows' names read from cells, row 1 now holding first.
    void renumber(const std::vector<long>& new_row, utf8_cells cells, const QString& first, const QString& old_first);

private:
    struct slot
    {
        std::uint32_t hash = 0;
        std::int32_t row = 0; // 0: empty
    };
    static std::uint32_t hash_of(const QString& name);
    void build_rows(size_t rows);
    const QString& cell(long row) const
    {
        return (*cells_)[order_ ? size_t((*order_)[size_t(row - 1)] - 1) : size_t(row - 1)];
    }
    size_t find_slot(const QString& name, std::uint32_t hash) const;
    bool holds(long row, const QString& name, QByteArray* utf8) const;
    void renumber_rows(const std::vector<long>& new_row);
    void put_first(const QString& first, const QString& old_first, size_t old_first_at);
    void insert(std::uint32_t hash, std::int32_t row);
    void erase_at(size_t at);
    void grow();

    const std::vector<QString>* cells_ = nullptr;
    const std::vector<long>* order_ = nullptr; // the order cells_ is read in, when not their own
    utf8_cells utf8_cells_;                    // where the names are read when cells_ is not set
    std::vector<slot> slots_;
    size_t mask_ = 0;
    size_t used_ = 0; // slots holding a row
    bool repeats_ = false;
};

} // namespace zr
