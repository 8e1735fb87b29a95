#pragma once

#include <QString>

// What the signed-in user's rights flags allow in the catalogue.
namespace zr {

// Position 10 of the rights flags is "T".
bool is_administrator(const QString& rights_flags);

} // namespace zr
