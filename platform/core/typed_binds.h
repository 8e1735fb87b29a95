#pragma once

#include <QVariant>

#include <vector>

namespace zr {

// The type a bound value goes to the server as. PostgreSQL cannot always tell a bare parameter's type from the
// statement (a value only compared with NULL has none), and a statement it cannot type aborts the transaction: the
// caller that names each value's type is sure its statement runs.
enum class bind_type : unsigned char {
    text,
    integer,
};

// Bound values for "?" placeholders, in order, each with its type.
struct typed_binds
{
    QVariantList values;
    std::vector<bind_type> types;

    // A null QVariant goes as the type's null.
    typed_binds& add(const QVariant& value, bind_type type)
    {
        values << value;
        types.push_back(type);
        return *this;
    }
    typed_binds& text(const QString& value) { return add(value, bind_type::text); }
    typed_binds& integer(long long value) { return add(value, bind_type::integer); }
};

} // namespace zr
