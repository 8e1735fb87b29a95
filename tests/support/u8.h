#pragma once

#include <QString>

namespace zr {

// Tests that build texts from byte strings (escapes, a character cut in two) read them as UTF-8, whatever the
// compiler's execution character set; the product itself writes u"..."_s.
inline QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace zr
