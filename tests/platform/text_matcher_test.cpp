/*
 * Holds the byte search of text_matcher against QString: a haystack is searched as UTF-8 bytes and
 * must give the answer of a QString search that ignores case. Expected results are computed, not
 * written down. The tests go from chosen cases over the characters of the basic plane and random
 * mixtures to bytes that are not valid UTF-8.
 */
#include "platform/core/text_matcher.h"

#include <QChar>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

// What the byte search finds must be what QString finds, ignoring case, in the text the bytes decode to.
void expect_as_qstring(const QString& text, const QString& haystack)
{
    // QString finds an empty text in anything, while the matcher must find it nowhere, hence the
    // extra condition.
    const bool expected = !text.isEmpty() && haystack.contains(text, Qt::CaseInsensitive);
    EXPECT_EQ(text_matcher(text).found_in(QByteArrayView(haystack.toUtf8())), expected)
      << "text '" << text.toStdString() << "' in '" << haystack.toStdString() << "'";
}

TEST(text_matcher, finds_what_qstring_finds_ignoring_case)
{
    const std::pair<QString, QString> cases[] = {
        { u"售"_s, u"销售汇总"_s },
        { u"销售"_s, u"月度销售汇总"_s },
        { u"b002"_s, u"B002"_s },
        { u"B002"_s, u"xb00"_s },
        { u"desk"_s, u"DESK"_s },
        { u"k"_s, u"\u212A"_s }, // the Kelvin sign folds to k
        { u"\u212A"_s, u"K"_s },
        { u"s"_s, u"\u017F"_s },  // long s
        { u"ss"_s, u"\u00DF"_s }, // sharp s is not two letters
        { u"Ａ"_s, u"ａｂｃ"_s }, // full-width letters have cases too
        { u"ａ1"_s, u"Ａ1"_s },
        { u"σ"_s, u"ΟΔΟΣ"_s },
        { u"ς"_s, u"σ"_s },
        { u"Я"_s, u"я"_s },
        { u"İ"_s, u"i"_s },
        { u"i"_s, u"İ"_s },
        { u"a%b"_s, u"a%b.统计报表"_s },
        { u"%"_s, u"aZZb"_s },
        { u"_"_s, u"a_b"_s },
        { u"\U00010400"_s, u"\U00010428"_s }, // beyond the basic plane: Deseret
        { u"x\uFFFD"_s, u"x\uFFFD"_s },
        { u"查询设计"_s, u"a.查询设计"_s },
        { u"查询设"_s, u"a.查询"_s },
        { u"abc"_s, u"ab"_s },
        { u""_s, u"abc"_s },
        { u"a"_s, u""_s },
        { u"说明K"_s, u"说明\u212A"_s },
        { u"说明K"_s, u"说明 k"_s },
        // Texts without cases are found by their last byte: at the start, the end, the whole, after near misses.
        { u"统计"_s, u"统计"_s },
        { u"统计"_s, u"统计表"_s },
        { u"统计"_s, u"计统计"_s },
        { u"统计"_s, u"统统计"_s },
        { u"统计"_s, u"计计统"_s },
        { u"计计"_s, u"计统计计"_s },
        { u"123"_s, u"1212123"_s },
        { u"123"_s, u"23123"_s },
        { u"123"_s, u"1223"_s },
        { u"3"_s, u"3"_s },
    };
    for (const auto& [text, haystack] : cases)
        expect_as_qstring(text, haystack);
}

TEST(text_matcher, each_character_stands_for_its_other_cases_as_in_qstring)
{
    for (char32_t u = 1; u < 0x10000; ++u) {
        if (QChar::isSurrogate(u))
            continue;
        const QString c{ QChar(char16_t(u)) };
        const char32_t others[] = {
            u, QChar::toCaseFolded(u), QChar::toUpper(u), QChar::toLower(u), QChar::toTitleCase(u)
        };
        for (char32_t v : others) {
            if (QChar::isSurrogate(v))
                continue;
            // The letters around it put the match in the middle, where neighbouring bytes could
            // spoil it.
            const QString h = u"x"_s + QChar(char16_t(v)) + u"y"_s;
            // Stops at the first difference, as one mistake could otherwise repeat for thousands
            // of characters.
            if (text_matcher(c).found_in(QByteArrayView(h.toUtf8())) != h.contains(c, Qt::CaseInsensitive))
                FAIL() << "U+" << std::hex << unsigned(u) << " in U+" << unsigned(v);
        }
    }
}

TEST(text_matcher, agrees_with_qstring_on_mixed_texts)
{
    // A small alphabet makes matches frequent; its characters take one, two or three bytes, and
    // some change length with their case, as k and the Kelvin sign do.
    const QString alphabet = u"aAkKsS\u212A\u017F\u00DFΣσς销售Ａａ1._%"_s;
    // A fixed seed, so a failure comes back on the next run.
    QRandomGenerator random(7);
    const auto pick = [&](int size) {
        QString s;
        for (int i = 0; i < size; ++i)
            s += alphabet.at(random.bounded(int(alphabet.size())));
        return s;
    };
    // Texts of 1 to 3 characters in haystacks of 0 to 7, so some texts are longer than what they
    // are searched in.
    for (int k = 0; k < 20000; ++k)
        expect_as_qstring(pick(1 + random.bounded(3)), pick(random.bounded(8)));
}

TEST(text_matcher, reads_bytes_that_are_not_utf8_as_qstring_does)
{
    // E6 opens a character of three bytes that is not completed, and FF is no UTF-8 at all; both
    // decode to U+FFFD. The 销 after E6 must still be found, and a searched U+FFFD must match the
    // broken bytes.
    const QByteArray stored = "\xE6\xE9\x94\x80 k\xFF"_ba;
    const QString decoded = QString::fromUtf8(stored);
    for (const QString& text : { u"销"_s, u"K"_s, u" k"_s, u"\uFFFD"_s, u"k\uFFFD"_s })
        EXPECT_EQ(text_matcher(text).found_in(QByteArrayView(stored)), decoded.contains(text, Qt::CaseInsensitive))
          << text.toStdString();
}

} // namespace
} // namespace zr
