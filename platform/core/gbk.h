#pragma once

#include <QByteArray>
#include <QString>

// Text lengths, positions and cuts counted in bytes of the GBK code page, as stored text is measured.
// A character GBK cannot encode counts as many bytes as GB18030 gives it. A cut never splits a character:
// it stops before the first character that does not fit whole.
namespace zr::gbk {

QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);

// Bytes one character takes, for the code point at text[index] (a surrogate pair counts as one character).
int char_bytes(const QString& text, qsizetype index);

long long length(const QString& text);
// The longest start of text that fits in n bytes.
QString left(const QString& text, long long n);
// The longest end of text that fits in n bytes.
QString right(const QString& text, long long n);
// From byte position start (1-based), at most n bytes (n < 0: to the end). A character that straddles the
// start position is left out, as is one that straddles the end.
QString mid(const QString& text, long long start, long long n = -1);
// Byte position (1-based) of the first occurrence of what at or after byte position start; 0 when absent.
long long pos(const QString& text, const QString& what, long long start = 1);

// Byte by byte comparison of the GBK forms: negative, zero or positive.
int compare(const QString& a, const QString& b);

} // namespace zr::gbk
