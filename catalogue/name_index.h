#pragma once

#include <QHash>
#include <QString>

#include <vector>

namespace zr {

// The first row (1-based, in the order given) holding each name: what a search from the first row to the last for
// an equal cell finds, answered without the search. Missing (null) names are never found.
class name_index
{
public:
    name_index() = default;
    explicit name_index(const std::vector<QString>& cells) { build(cells); }

    void build(const std::vector<QString>& cells);
    // 0 when no row holds name.
    long first_row(const QString& name) const;
    // Whether some name is held by more than one row.
    bool has_repeats() const { return repeats_; }

    // After the rows were put into another order (new_row[old row] = its new number): valid only when no name
    // repeats, since a repeated name's first row may change with the order.
    void renumber(const std::vector<long>& new_row);
    // Row `row` now holds name instead of old_name, and no earlier row holds name.
    void rename_row(long row, const QString& old_name, const QString& name);

private:
    QHash<QString, long> first_;
    bool repeats_ = false;
};

} // namespace zr
