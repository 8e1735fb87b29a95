#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace zr {

// The outcome of a lower-layer call: a value, or the error text that the window shows to the user.
template<typename T>
class result
{
public:
    result(T value)
      : value_(std::move(value))
    {
    }
    static result failure(QString error) { return result(std::move(error), 0); }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const { return *value_; }
    T& value() { return *value_; }
    const T& operator*() const { return *value_; }
    const T* operator->() const { return &*value_; }
    const QString& error() const { return error_; }

private:
    result(QString error, int)
      : error_(std::move(error))
    {
    }
    std::optional<T> value_;
    QString error_;
};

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
