#pragma once

#include <QString>

namespace zr {

// Appends value in decimal, zero-padded to width digits. The rebuild writes a number for every key part and every
// progress step, so this avoids making a text for each number only to copy it.
inline void append_decimal(QString& text, unsigned long value, int width = 0)
{
    char16_t digits[24];
    int d = 0;
    do {
        digits[d++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int pad = width - d; pad > 0; --pad)
        text += u'0';
    while (d > 0)
        text += QChar(digits[--d]);
}

} // namespace zr
