/*
 * Two single-value reads on the caller's transaction, which they neither commit nor roll back; a
 * failed read comes back as an empty optional, without its error text.
 */
#include "catalogue/logic/commands/catalogue_reads.h"

#include "catalogue/logic/catalogue_statements.h"
#include "catalogue/logic/journal_statements.h"
#include "platform/core/sql_statement.h"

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

std::optional<long long> last_log_number(transaction& t)
{
    const auto last = select_row(t, journal_sql::last_log_number(t.sql_dialect()));
    if (!last.ok())
        return std::nullopt;
    // No row, an empty row and a null value all count as a log without entries, giving 0.
    if (!last.value() || last.value()->isEmpty() || last.value()->at(0).isNull())
        return 0;
    return last.value()->at(0).toLongLong();
}

} // namespace zr
