/*
 * Finds a text in UTF-8 bytes or in a QString, ignoring case, and for most input without decoding
 * the bytes. The constructor turns each character into the UTF-8 forms of the characters that fold
 * to the same value, and picks the quickest search the text allows. found_in then decodes,
 * compares exact bytes, or looks for an anchor and tries the forms at each possible start. An
 * empty text is never found.
 */
#include "platform/core/text_matcher.h"

#include <QChar>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

namespace zr {

namespace {

// What each character of the basic plane folds to, and the characters that fold to each value.
struct fold_table
{
    std::vector<char16_t> fold;
    std::vector<std::pair<char16_t, char16_t>> by_fold; // (folded, character), sorted
};

// Built once, at the first call, and shared by later matchers. Surrogates fold to themselves and
// are kept out of by_fold, as they have no UTF-8 form alone.
const fold_table& folds()
{
    static const fold_table table = [] {
        fold_table t;
        t.fold.resize(0x10000);
        t.by_fold.reserve(0x10000);
        for (char32_t u = 0; u < 0x10000; ++u) {
            if (QChar::isSurrogate(u)) {
                t.fold[u] = char16_t(u);
                continue;
            }
            t.fold[u] = char16_t(QChar::toCaseFolded(u));
            t.by_fold.emplace_back(t.fold[u], char16_t(u));
        }
        std::sort(t.by_fold.begin(), t.by_fold.end());
        return t;
    }();
    return table;
}

// Returns the number of bytes used, 1 to 3, which is enough for the basic plane. U+4E2D gives E4
// B8 AD: 4 from the top four bits, then 38 and 2D from two groups of six.
int utf8_of(char16_t u, std::array<char, 4>& out)
{
    if (u < 0x80) {
        out[0] = char(u);
        return 1;
    }
    if (u < 0x800) {
        out[0] = char(0xC0 | (u >> 6));
        out[1] = char(0x80 | (u & 0x3F));
        return 2;
    }
    out[0] = char(0xE0 | (u >> 12));
    out[1] = char(0x80 | ((u >> 6) & 0x3F));
    out[2] = char(0x80 | (u & 0x3F));
    return 3;
}

// Found by the needle's last byte, then the rest compared: in Chinese text a character's first byte repeats every few
// bytes, while its last one is any of 64, so a search for the first byte stops again and again.
bool holds(QByteArrayView haystack, const QByteArray& needle)
{
    // The needle must not be empty, since its last byte is taken below; found_in checks that
    // first.
    const size_t n = size_t(needle.size());
    if (size_t(haystack.size()) < n)
        return false;
    const char* const end = haystack.data() + haystack.size();
    const char last = needle.back();
    // Starts at the first place where a last byte can stand, so p - (n - 1) never falls before the
    // haystack.
    for (const char* p = haystack.data() + (n - 1); p < end; ++p) {
        p = static_cast<const char*>(std::memchr(p, last, size_t(end - p)));
        if (!p)
            return false;
        if (std::memcmp(p - (n - 1), needle.constData(), n - 1) == 0)
            return true;
    }
    return false;
}

} // namespace

text_matcher::text_matcher(const QString& text)
  : text_(text)
{
    const fold_table& t = folds();
    qsizetype run_from = 0, best_from = 0, best_size = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Characters beyond the basic plane, and the replacement character that stands for bytes that are not UTF-8,
        // are left to the decoded text.
        if (QChar::isSurrogate(c) || c == 0xFFFD) {
            decode_ = true;
            return;
        }
        // The order compares just the folded value, so the 0 plays no part. The range holds at
        // least c itself; for "k" it holds "K", "k" and the Kelvin sign U+212A, of 1, 1 and 3
        // bytes.
        const auto [from, to] = std::equal_range(t.by_fold.begin(),
                                                 t.by_fold.end(),
                                                 std::pair<char16_t, char16_t>(t.fold[c], 0),
                                                 [](const auto& a, const auto& b) { return a.first < b.first; });
        element e{ std::uint32_t(forms_.size()), std::uint32_t(to - from) };
        for (auto f = from; f != to; ++f) {
            form x;
            x.size = std::uint8_t(utf8_of(f->second, x.bytes));
            forms_.push_back(x);
        }
        elements_.push_back(e);
        // A character with several forms ends the run; the longest run of single-form ones is
        // kept, the earlier on a tie. In "价格A表单号" the runs have 2 and 3 characters, so best_from
        // is 3 and best_size 3.
        if (e.count != 1)
            run_from = i + 1;
        else if (i + 1 - run_from > best_size) {
            best_from = run_from;
            best_size = i + 1 - run_from;
        }
    }
    if (elements_.empty())
        return;
    // With one form per character, case plays no part and a plain byte search answers everything.
    if (best_size == text.size())
        exact_ = text.toUtf8();
    else if (best_size > 0)
        anchor_ = text.mid(best_from, best_size).toUtf8();
    const element& first = elements_.front();
    for (std::uint32_t f = first.first; f < first.first + first.count; ++f)
        starts_[static_cast<unsigned char>(forms_[f].bytes[0])] = true;
}

bool text_matcher::matches_at(const char* p, const char* end) const
{
    for (const element& e : elements_) {
        const form* matched = nullptr;
        // The first form that fits can be taken without trying others, because no character's
        // UTF-8 bytes begin another's. Forms differ in length, so p moves by the size of the one
        // matched.
        for (std::uint32_t f = e.first; f < e.first + e.count && !matched; ++f) {
            const form& x = forms_[f];
            if (end - p >= x.size && std::memcmp(p, x.bytes.data(), x.size) == 0)
                matched = &x;
        }
        if (!matched)
            return false;
        p += matched->size;
    }
    return true;
}

bool text_matcher::found_in(QByteArrayView utf8) const
{
    if (text_.isEmpty())
        return false;
    if (decode_)
        return QString::fromUtf8(utf8).contains(text_, Qt::CaseInsensitive);
    if (!exact_.isEmpty())
        return holds(utf8, exact_);
    // Each match contains the anchor's bytes, so their absence settles it; their presence proves
    // nothing yet, and the scan below decides.
    if (!anchor_.isEmpty() && !holds(utf8, anchor_))
        return false;
    const char* const end = utf8.data() + utf8.size();
    for (const char* p = utf8.data(); p < end; ++p)
        if (starts_[static_cast<unsigned char>(*p)] && matches_at(p, end))
            return true;
    return false;
}

bool text_matcher::found_in(const QString& text) const
{
    return !text_.isEmpty() && text.contains(text_, Qt::CaseInsensitive);
}

} // namespace zr
