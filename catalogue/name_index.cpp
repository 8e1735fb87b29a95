#include "catalogue/name_index.h"

namespace zr {

void name_index::build(const std::vector<QString>& cells)
{
    first_.clear();
    first_.reserve(qsizetype(cells.size()));
    // From the last row up, so that an earlier row overwrites a later one holding the same name.
    for (size_t i = cells.size(); i-- > 0;)
        if (!cells[i].isNull())
            first_.insert(cells[i], long(i) + 1);
}

long name_index::first_row(const QString& name) const
{
    if (name.isNull())
        return 0;
    return first_.value(name, 0);
}

} // namespace zr
