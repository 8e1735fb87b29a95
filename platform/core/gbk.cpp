/*
 * Measures, cuts, searches and compares text by its width in GBK or GB18030 bytes while the
 * strings themselves stay UTF-16. width_at is the base: it gives a character's bytes and its QChar
 * units, and the loops advance by those units, so a surrogate pair is not split. Byte positions
 * count from 1, and a cut that would fall inside a character moves to a character boundary.
 */
#include "platform/core/gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>

namespace zr::gbk {

namespace {

bool is_ascii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

int code_point_bytes(char32_t cp)
{
    if (cp < 0x80)
        return 1;
    if (cp > 0xFFFF)
        return 4;
    // GB18030 gives two bytes to every character GBK has and four to the rest of the BMP.
    const QString s = QString::fromUcs4(&cp, 1);
    QStringEncoder enc("GBK");
    const QByteArray b = enc.encode(s);
    // A character outside GBK can show as an error, an empty result or a "?"; each of them leads
    // to the GB18030 width.
    if (!enc.hasError() && !b.isEmpty() && b != "?")
        return int(b.size());
    QStringEncoder wide("GB18030");
    return int(QByteArray(wide.encode(s)).size());
}

int width_at(const QString& text, qsizetype i, qsizetype* units)
{
    const QChar c = text.at(i);
    if (c.unicode() < 0x80) {
        *units = 1;
        return 1;
    }
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        *units = 2;
        return 4;
    }
    *units = 1;
    static thread_local char16_t cached_char = 0;
    static thread_local int cached_width = 0;
    // Consecutive equal characters skip building the encoders again. The initial 0 cannot pass for
    // a cached character, as those below 0x80 have already returned.
    if (cached_char != c.unicode()) {
        cached_char = c.unicode();
        cached_width = code_point_bytes(c.unicode());
    }
    return cached_width;
}

} // namespace

QByteArray encode(const QString& text)
{
    if (is_ascii(text))
        return text.toLatin1();
    QStringEncoder enc("GB18030");
    return enc.encode(text);
}

QString decode(const QByteArray& bytes)
{
    QStringDecoder dec("GB18030");
    return dec.decode(bytes);
}

int char_bytes(const QString& text, qsizetype index)
{
    qsizetype units = 0;
    return width_at(text, index, &units);
}

long long length(const QString& text)
{
    long long n = 0;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype units = 0;
        n += width_at(text, i, &units);
        i += units;
    }
    return n;
}

// A character that does not fit whole is dropped: "a中b" with n = 2 gives "a", and n of 0 or less
// gives an empty text.
QString left(const QString& text, long long n)
{
    long long used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype units = 0;
        const int w = width_at(text, i, &units);
        if (used + w > n)
            break;
        used += w;
        i += units;
    }
    return text.left(i);
}

QString right(const QString& text, long long n)
{
    const long long total = length(text);
    if (n >= total)
        return text;
    if (n <= 0)
        return QString();
    // Skip whole characters until what remains fits.
    long long skipped = 0;
    qsizetype i = 0;
    // "a中b" is 4 bytes; with n = 2 both "a" and "中" are skipped, as 3 bytes would still be too
    // many, leaving "b".
    while (i < text.size() && total - skipped > n) {
        qsizetype units = 0;
        skipped += width_at(text, i, &units);
        i += units;
    }
    return text.mid(i);
}

QString mid(const QString& text, long long start, long long n)
{
    if (start < 1)
        start = 1;
    long long at = 1; // byte position of character i
    qsizetype i = 0;
    // A start inside a character moves on to the next one: in "a中b", start 3 is the second byte of
    // "中", so the result begins at "b".
    while (i < text.size() && at < start) {
        qsizetype units = 0;
        at += width_at(text, i, &units);
        i += units;
    }
    const QString rest = text.mid(i);
    return n < 0 ? rest : left(rest, n);
}

long long pos(const QString& text, const QString& what, long long start)
{
    const QString tail = mid(text, start);
    const qsizetype found = tail.indexOf(what);
    if (found < 0)
        return 0;
    // The bytes before the tail plus those before the match, counted from 1: "中" in "中a中" from 2
    // gives 5 - 3 + 1 + 1 = 4.
    return length(text) - length(tail) + length(tail.left(found)) + 1;
}

// Orders by encoded bytes, not by UTF-16 units; when one text is the beginning of the other, the
// shorter comes first.
int compare(const QString& a, const QString& b)
{
    if (is_ascii(a) && is_ascii(b)) {
        // Same bytes as the encoded forms, without encoding.
        const qsizetype n = std::min(a.size(), b.size());
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t x = a.at(i).unicode(), y = b.at(i).unicode();
            if (x != y)
                return x < y ? -1 : 1;
        }
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }
    const QByteArray x = encode(a), y = encode(b);
    const int c = std::memcmp(x.constData(), y.constData(), size_t(std::min(x.size(), y.size())));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

} // namespace zr::gbk
