/*
 * Keeps a hash from each name to its first row, so a lookup needs no scan of the rows.
 */
#include "catalogue/name_index.h"

namespace zr {

void name_index::build(const std::vector<QString>& cells)
{
    first_.clear();
    first_.reserve(qsizetype(cells.size()));
    repeats_ = false;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].isNull())
            continue;
        // operator[] adds a new name with row 0, which no real row has: cells a, null, a give a
        // row 1 and set repeats_.
        long& row = first_[cells[i]];
        if (row == 0)
            row = long(i) + 1;
        else
            repeats_ = true;
    }
}

long name_index::first_row(const QString& name) const
{
    if (name.isNull())
        return 0;
    return first_.value(name, 0);
}

void name_index::renumber(const std::vector<long>& new_row)
{
    for (auto it = first_.begin(); it != first_.end(); ++it)
        it.value() = new_row[size_t(it.value() - 1)];
}

void name_index::rename_row(long row, const QString& old_name, const QString& name)
{
    if (old_name == name)
        return;
    const auto it = first_.constFind(old_name);
    // The old name may belong to another row, whose entry must stay.
    if (it != first_.constEnd() && it.value() == row)
        first_.erase(it);
    if (!name.isNull())
        first_.insert(name, row);
}

} // namespace zr
