#include "catalogue/logic/name_index.h"

#include "catalogue/logic/prefetch.h"

#include <QHashFunctions>

namespace zr {

std::uint32_t name_index::hash_of(const QString& name)
{
    // 0 marks nothing; every name hashes to something else.
    const std::uint32_t h = std::uint32_t(qHash(name, size_t(0x9e3779b9)));
    return h == 0 ? 1 : h;
}

void name_index::build(const std::vector<QString>& cells)
{
    cells_ = &cells;
    order_ = nullptr;
    build_rows(cells.size());
}

void name_index::build(const std::vector<QString>& cells, const std::vector<long>& order)
{
    cells_ = &cells;
    order_ = &order;
    build_rows(order.size());
}

void name_index::build_rows(size_t rows)
{
    utf8_cells_ = nullptr;
    repeats_ = false;
    size_t size = 16;
    while (size < rows * 2)
        size *= 2;
    slots_.assign(size, slot{});
    mask_ = size - 1;
    used_ = 0;
    for (size_t i = 0; i < rows; ++i) {
        const QString& name = cell(long(i) + 1);
        if (name.isNull())
            continue;
        const std::uint32_t h = hash_of(name);
        const size_t at = find_slot(name, h);
        if (slots_[at].row != 0)
            repeats_ = true;
        else {
            slots_[at] = slot{ h, std::int32_t(i + 1) };
            ++used_;
        }
    }
}

// Whether row holds name; utf8 keeps the name's bytes once they are needed.
bool name_index::holds(long row, const QString& name, QByteArray* utf8) const
{
    if (cells_)
        return cell(row) == name;
    QByteArrayView bytes;
    if (!utf8_cells_ || !utf8_cells_(row, &bytes))
        return false;
    if (utf8->isEmpty() && !name.isEmpty())
        *utf8 = name.toUtf8();
    return bytes == QByteArrayView(*utf8);
}

// The slot holding name, or the empty slot where it would go.
size_t name_index::find_slot(const QString& name, std::uint32_t hash) const
{
    size_t at = hash & mask_;
    QByteArray utf8;
    for (;;) {
        const slot& s = slots_[at];
        if (s.row == 0 || (s.hash == hash && holds(s.row, name, &utf8)))
            return at;
        at = (at + 1) & mask_;
    }
}

void name_index::read_from(utf8_cells cells)
{
    cells_ = nullptr;
    order_ = nullptr;
    utf8_cells_ = std::move(cells);
}

long name_index::first_row(const QString& name) const
{
    if (name.isNull() || slots_.empty())
        return 0;
    return slots_[find_slot(name, hash_of(name))].row;
}

std::vector<long> name_index::first_rows(const std::vector<QString>& names) const
{
    std::vector<long> rows(names.size(), 0);
    if (slots_.empty())
        return rows;
    // A lookup waits for its slot and then for the name in it. The slot of the name `ahead` places on, and the
    // name in the slot of the one half as far, are fetched while the current one is compared.
    constexpr size_t ahead = 16;
    std::vector<std::uint32_t> hashes(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        hashes[i] = names[i].isNull() ? 0 : hash_of(names[i]);
    for (size_t i = 0; i < names.size(); ++i) {
        if (i + ahead < names.size())
            prefetch(&slots_[hashes[i + ahead] & mask_]);
        if (i + ahead / 2 < names.size()) {
            const slot& s = slots_[hashes[i + ahead / 2] & mask_];
            if (s.row != 0 && cells_)
                prefetch(&cell(s.row));
        }
        if (hashes[i] != 0)
            rows[i] = slots_[find_slot(names[i], hashes[i])].row;
    }
    return rows;
}

void name_index::forget(const QString& name)
{
    if (name.isNull() || slots_.empty())
        return;
    const size_t at = find_slot(name, hash_of(name));
    if (slots_[at].row != 0)
        erase_at(at);
}

void name_index::add(const QString& name, long row)
{
    if (name.isNull() || slots_.empty())
        return;
    const std::uint32_t h = hash_of(name);
    const size_t at = find_slot(name, h);
    if (slots_[at].row == 0) {
        slots_[at] = slot{ h, std::int32_t(row) };
        if (++used_ * 2 > slots_.size())
            grow();
    } else if (slots_[at].row > row)
        slots_[at].row = std::int32_t(row);
}

// Names added since the build keep the table at most half full, so that every run of slots ends.
void name_index::grow()
{
    std::vector<slot> old = std::move(slots_);
    slots_.assign(old.size() * 2, slot{});
    mask_ = slots_.size() - 1;
    used_ = 0;
    for (const slot& s : old)
        if (s.row != 0)
            insert(s.hash, s.row);
}

void name_index::insert_row(long row)
{
    for (slot& s : slots_)
        if (s.row >= row)
            ++s.row;
}

void name_index::drop_row(long row)
{
    for (slot& s : slots_)
        if (s.row > row)
            --s.row;
}

void name_index::insert(std::uint32_t hash, std::int32_t row)
{
    size_t at = hash & mask_;
    while (slots_[at].row != 0)
        at = (at + 1) & mask_;
    slots_[at] = slot{ hash, row };
    ++used_;
}

// Removes the slot and moves later slots of the same run back, so that every lookup still finds its name.
void name_index::erase_at(size_t at)
{
    slots_[at] = slot{};
    --used_;
    for (size_t next = (at + 1) & mask_; slots_[next].row != 0; next = (next + 1) & mask_) {
        const size_t home = slots_[next].hash & mask_;
        // The entry may move into the hole when its home is not between the hole and its place.
        const bool movable = at <= next ? (home <= at || home > next) : (home <= at && home > next);
        if (movable) {
            slots_[at] = slots_[next];
            slots_[next] = slot{};
            at = next;
        }
    }
}

void name_index::renumber_rows(const std::vector<long>& new_row)
{
    for (slot& s : slots_)
        if (s.row != 0)
            s.row = std::int32_t(new_row[size_t(s.row - 1)]);
}

// Row 1 holds first now instead of old_first, whose slot was old_first_at before the renumbering.
void name_index::put_first(const QString& first, const QString& old_first, size_t old_first_at)
{
    if (first == old_first)
        return;
    if (old_first_at < slots_.size() && slots_[old_first_at].row == 1)
        erase_at(old_first_at);
    if (first.isNull())
        return;
    const std::uint32_t h = hash_of(first);
    const size_t at = find_slot(first, h);
    // Row 1 comes before any other row holding the name.
    if (slots_[at].row != 0)
        slots_[at].row = 1;
    else
        insert(h, 1);
}

void name_index::renumber(const std::vector<long>& new_row, const std::vector<QString>& cells, const QString& old_first)
{
    // Without repeats the old first row is the only row of its name.
    const size_t first_at = old_first.isNull() ? slots_.size() : find_slot(old_first, hash_of(old_first));
    renumber_rows(new_row);
    cells_ = &cells;
    order_ = nullptr;
    utf8_cells_ = nullptr;
    if (cells.empty())
        return;
    put_first(cells[0], old_first, first_at);
}

void name_index::renumber(const std::vector<long>& new_row,
                          utf8_cells cells,
                          const QString& first,
                          const QString& old_first)
{
    const size_t first_at = old_first.isNull() ? slots_.size() : find_slot(old_first, hash_of(old_first));
    renumber_rows(new_row);
    read_from(std::move(cells));
    if (new_row.empty())
        return;
    put_first(first, old_first, first_at);
}

} // namespace zr
