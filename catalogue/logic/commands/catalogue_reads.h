#pragma once

#include "platform/core/transaction.h"

#include <QVariant>

#include <optional>

// What the catalogue window reads besides the catalogue's rows.
namespace zr {

// The organisation's name as `report_version` keeps it (number 100), a null value when stored so; none when the
// row is missing or could not be read, since the window then keeps the name it has.
std::optional<QVariant> organisation_name(transaction& t);

} // namespace zr
