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
    bool empty() const { return first_.isEmpty(); }

private:
    QHash<QString, long> first_;
};

} // namespace zr
