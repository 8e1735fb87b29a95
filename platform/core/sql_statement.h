#pragma once

#include "platform/core/result.h"
#include "platform/core/transaction.h"
#include "platform/core/typed_binds.h"

#include <QString>
#include <QVariantList>

#include <optional>
#include <type_traits>
#include <vector>

// A statement as a module's statements file makes it for one dialect: its text with "?" placeholders and the values
// bound to them, in the order they stand. The algorithms run what they are handed and write no SQL themselves.
namespace zr {

// A statement with its bound values, added to in the order they stand in it.
struct bound_sql
{
    QString sql;
    QVariantList values;
    bound_sql& add(const QString& text, const QVariantList& more = {})
    {
        sql += text;
        values += more;
        return *this;
    }
    bound_sql& add(const bound_sql& more) { return add(more.sql, more.values); }
};

// The same with each value's type named (typed_binds.h), for the readers that hand PostgreSQL typed parameters.
struct typed_sql
{
    QString sql;
    typed_binds binds;
};

// The statement run on t, its count of rows left out; failed with the database's text.
status execute(transaction& t, const bound_sql& statement);
// The statements run in order up to the first that fails.
status execute_all(transaction& t, const std::vector<bound_sql>& statements);
// The first row of a query, none when it has none.
result<std::optional<row_values>> select_row(transaction& t, const bound_sql& statement);
// Every row of a query.
result<std::vector<row_values>> select(transaction& t, const bound_sql& statement);

// The value of a result row's column named by a statement's column enum.
template<typename Column>
requires std::is_enum_v<Column> QVariant value_at(const QVariantList& row, Column column)
{
    return row.value(static_cast<int>(column));
}

} // namespace zr
