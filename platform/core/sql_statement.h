#pragma once

#include "platform/core/typed_binds.h"

#include <QString>
#include <QVariantList>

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

} // namespace zr
