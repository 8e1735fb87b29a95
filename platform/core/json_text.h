#pragma once

#include <QByteArrayView>

#include <string>

namespace zr {

// A JSON string written straight from UTF-8 bytes, quotes included, byte for byte as QJsonDocument writes the same
// text: '"' and '\' escaped, \b \t \n \f \r by name, the other characters below U+0020 as \u00xx, everything else
// (U+2028 and U+2029 among it) as it is, but for U+FEFF, written \ufeff: read raw at a text's start it is taken for a
// byte order mark and dropped (QString::fromUtf8 and QJsonDocument::fromJson both do).
// Bytes that are not UTF-8 (a database may hand any) become U+FFFD as Qt's decoder makes them, so that the output
// is always UTF-8 and always JSON.
void append_json_string(std::string& out, QByteArrayView utf8);

// Whether the bytes are well-formed UTF-8: no overlong form, no surrogate, nothing past U+10FFFF.
bool is_utf8(QByteArrayView bytes);

} // namespace zr
