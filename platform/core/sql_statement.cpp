/*
 * Hands a statement's text and bound values on to a transaction, to run it or to select one row or
 * many, so that callers pass the two as one.
 */
#include "platform/core/sql_statement.h"

namespace zr {

status execute(transaction& t, const bound_sql& statement)
{
    const auto r = t.execute(statement.sql, statement.values);
    return r ? ok_status() : fail(r.error());
}

// Stops at the first failure and returns it; an empty list succeeds.
status execute_all(transaction& t, const std::vector<bound_sql>& statements)
{
    for (const bound_sql& statement : statements)
        if (status s = execute(t, statement); !s)
            return s;
    return ok_status();
}

result<std::optional<row_values>> select_row(transaction& t, const bound_sql& statement)
{
    return t.select_row(statement.sql, statement.values);
}

result<std::vector<row_values>> select(transaction& t, const bound_sql& statement)
{
    return t.select(statement.sql, statement.values);
}

} // namespace zr
