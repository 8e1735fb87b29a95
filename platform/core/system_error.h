#pragma once

#include <QString>

namespace zr {

// What an errno value means, in Chinese for the errors a file or a folder gives; the system's own text, after the
// number, for any other.
QString system_error_text(int error);

} // namespace zr
