#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace zr {

// The outcome of a lower-layer call: a value, or the error text that the window shows to the user. Both are built
// explicitly (success(v), result<T>::failure(text)), so an error text can never turn into a value by conversion;
// reading the value of a failure stops the program instead of reading nothing.
template<typename T>
class [[nodiscard]] result
{
public:
    explicit result(T value)
      : value_(std::move(value))
    {
    }
    static result failure(QString error) { return result(std::move(error), 0); }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const { return checked(); }
    T& value() { return const_cast<T&>(checked()); }
    const T& operator*() const { return checked(); }
    const T* operator->() const { return &checked(); }
    const QString& error() const { return error_; }

private:
    result(QString error, int)
      : error_(std::move(error))
    {
    }
    const T& checked() const
    {
        if (!value_)
            qFatal("the value of a failed result was read: %s", qUtf8Printable(error_));
        return *value_;
    }
    std::optional<T> value_;
    QString error_;
};

// A successful result holding value.
template<typename T>
result<T> success(T value)
{
    return result<T>(std::move(value));
}

struct done
{
};

// A result that carries no value.
using status = result<done>;
inline status ok_status()
{
    return status(done{});
}
inline status fail(QString error)
{
    return status::failure(std::move(error));
}

} // namespace zr
