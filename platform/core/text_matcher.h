#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace zr {

// Finds a text inside UTF-8 bytes as QString::contains(text, Qt::CaseInsensitive) finds it inside the text they
// decode to, without decoding them: each character of the text stands for every character that folds to the same
// one (a, A; k, K and the Kelvin sign), so the bytes are compared as they are stored. Most texts that do not hold it
// are passed over by a plain byte search for the longest part of it whose characters have no other case (Chinese
// characters, digits, punctuation). A text with characters beyond the basic plane or the replacement character is
// compared as QString compares it, decoded. An empty text is found nowhere.
class text_matcher
{
public:
    explicit text_matcher(const QString& text);

    bool empty() const { return text_.isEmpty(); }
    bool found_in(QByteArrayView utf8) const;
    // For a text that is not kept as bytes.
    bool found_in(const QString& text) const;

private:
    // One character of the text: the UTF-8 forms of the characters that stand for it.
    struct element
    {
        std::uint32_t first = 0, count = 0; // into forms_
    };
    struct form
    {
        std::array<char, 4> bytes{};
        std::uint8_t size = 0;
    };
    bool matches_at(const char* p, const char* end) const;

    QString text_;
    bool decode_ = false; // the text holds characters the byte comparison does not cover
    QByteArray exact_;    // the whole text, when none of its characters has another case
    QByteArray anchor_;   // otherwise the longest run of characters without another case
    std::vector<element> elements_;
    std::vector<form> forms_;
    std::array<bool, 256> starts_{}; // the first bytes of the first character's forms
};

} // namespace zr
