#include "catalogue/logic/commands/catalogue_reads.h"

#include "catalogue/logic/catalogue_statements.h"

using namespace Qt::StringLiterals;

namespace zr {

std::optional<QVariant> organisation_name(transaction& t)
{
    const bound_sql statement = catalogue_sql::organisation_name(t.sql_dialect());
    const auto found = t.select_row(statement.sql, statement.values);
    if (!found.ok() || !found.value() || found.value()->isEmpty())
        return std::nullopt;
    return found.value()->at(0);
}

} // namespace zr
