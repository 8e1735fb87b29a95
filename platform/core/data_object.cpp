/*
 * Finds a column by exact name, the first of duplicates winning, and wraps one query text for use
 * with every dialect.
 */
#include "platform/core/data_object.h"

#include <utility>

namespace zr {

int data_object::column(const QString& column_name) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == column_name)
            return int(i) + 1;
    return 0;
}

std::function<QString(zr::dialect)> same_query(QString sql)
{
    return [sql = std::move(sql)](zr::dialect) { return sql; };
}

} // namespace zr
