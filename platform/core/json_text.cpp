#include "platform/core/json_text.h"

#include <QString>
#include <QStringDecoder>

#include <cstring>

namespace zr {

namespace {

// The characters below U+0020 with a short escape of their own; the others are written \u00xx.
char short_escape(unsigned char c)
{
    switch (c) {
        case '\b':
            return 'b';
        case '\t':
            return 't';
        case '\n':
            return 'n';
        case '\f':
            return 'f';
        case '\r':
            return 'r';
        default:
            return 0;
    }
}

// U+FEFF, written escaped: a reader that takes it raw at a text's start for a byte order mark drops it (Qt's does).
bool is_bom(const char* p, const char* end)
{
    return static_cast<unsigned char>(*p) == 0xef && end - p >= 3 && static_cast<unsigned char>(p[1]) == 0xbb &&
           static_cast<unsigned char>(p[2]) == 0xbf;
}

void append_escaped(std::string& out, QByteArrayView text)
{
    static constexpr char hex[] = "0123456789abcdef";
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        // The plain stretch up to the next byte that needs an escape is copied in one go.
        const char* run = p;
        while (p < end && static_cast<unsigned char>(*p) >= 0x20 && *p != '"' && *p != '\\' && !is_bom(p, end))
            ++p;
        out.append(run, size_t(p - run));
        if (p == end)
            break;
        if (is_bom(p, end)) {
            out.append("\\ufeff");
            p += 3;
            continue;
        }
        const auto c = static_cast<unsigned char>(*p++);
        out.push_back('\\');
        if (c == '"' || c == '\\') {
            out.push_back(char(c));
        } else if (const char named = short_escape(c)) {
            out.push_back(named);
        } else {
            const char code[] = { 'u', '0', '0', hex[c >> 4], hex[c & 0xf] };
            out.append(code, sizeof code);
        }
    }
}

// The length of the UTF-8 sequence at p (at most end - p bytes), or 0 when it is not one.
int sequence_length(const unsigned char* p, const unsigned char* end)
{
    const unsigned char c = p[0];
    const auto follows = [&](int i) { return p + i < end && (p[i] & 0xc0) == 0x80; };
    if (c >= 0xc2 && c <= 0xdf)
        return follows(1) ? 2 : 0;
    if (c >= 0xe0 && c <= 0xef) {
        if (!follows(1) || !follows(2))
            return 0;
        if ((c == 0xe0 && p[1] < 0xa0) || (c == 0xed && p[1] >= 0xa0)) // overlong, or a surrogate
            return 0;
        return 3;
    }
    if (c >= 0xf0 && c <= 0xf4) {
        if (!follows(1) || !follows(2) || !follows(3))
            return 0;
        if ((c == 0xf0 && p[1] < 0x90) || (c == 0xf4 && p[1] >= 0x90)) // overlong, or past U+10FFFF
            return 0;
        return 4;
    }
    return 0;
}

} // namespace

bool is_utf8(QByteArrayView bytes)
{
    auto p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto end = p + bytes.size();
    while (p < end) {
        // Eight ASCII bytes at a time: most texts are mostly ASCII, or have long stretches of it.
        while (end - p >= 8) {
            unsigned long long word;
            std::memcpy(&word, p, sizeof word);
            if (word & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p == end)
            break;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const int n = sequence_length(p, end);
        if (n == 0)
            return false;
        p += n;
    }
    return true;
}

void append_json_string(std::string& out, QByteArrayView utf8)
{
    out.push_back('"');
    if (is_utf8(utf8)) {
        append_escaped(out, utf8);
    } else {
        // A byte order mark at the start is a character of the stored text like any other, and stays.
        QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        const QByteArray mended = QString(decode(utf8)).toUtf8();
        append_escaped(out, mended);
    }
    out.push_back('"');
}

} // namespace zr
