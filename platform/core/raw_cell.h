#pragma once

#include <QVariant>

#include <functional>

namespace zr {

// One cell of a row being read, as the database client holds it; text and bytes point into the client's buffer and
// stay valid only while the row is handed over.
struct raw_cell
{
    enum class kind : unsigned char {
        null,
        integer,
        real,
        text, // UTF-8
        bytes,
    };
    kind type = kind::null;
    long long integer = 0;
    double real = 0;
    const char* data = nullptr;
    long long size = 0;
    // The driver's own value, when the row came through a Qt driver: what the cell is made from.
    const QVariant* driver_value = nullptr;

    // The cell as a value, as a driver would have given it.
    QVariant value() const;
};
// Gets `columns` cells of one row.
using cell_reader = std::function<void(const raw_cell* cells)>;

} // namespace zr
