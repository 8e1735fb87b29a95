#pragma once

#include "platform/core/transaction.h"

#include <QVariant>

#include <optional>

// What the catalogue window reads besides the catalogue's rows.
namespace zr {

// The organisation's name as `report_version` keeps it (number 100), a null value when stored so; none when the
// row is missing or could not be read, since the window then keeps the name it has.
std::optional<QVariant> organisation_name(transaction& t);

// The number of the change log's last row, 0 while it has none; none when it could not be read. Every command that
// changes the catalogue writes one row, so that the number tells whether anything but the window's own command wrote
// since the window last read the catalogue.
std::optional<long long> last_log_number(transaction& t);

} // namespace zr
