// JSON strings written from raw UTF-8 bytes: the same bytes QJsonDocument writes for the same text, U+FEFF escaped so
// that a byte order mark at its start is kept, and always a document a JSON parser reads back as the text, whatever
// bytes the database handed over.
#include "platform/core/json_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <string>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

QByteArray every_ascii_byte()
{
    QByteArray all;
    for (int c = 0; c < 0x80; ++c)
        all.append(char(c));
    return all;
}

struct hostile_text
{
    const char* what;
    QByteArray bytes;
};

const hostile_text hostile_texts[] = {
    { "empty", QByteArray() },
    { "every ASCII byte, NUL and DEL among them", every_ascii_byte() },
    { "quotes and backslashes", QByteArray(R"(\"\\" \u0041 \\\" "")") },
    { "line and paragraph separators",
      QByteArray("a\xe2\x80\xa8"
                 "b\xe2\x80\xa9"
                 "c") },
    { "a byte order mark first",
      QByteArray("\xef\xbb\xbf"
                 "x") },
    { "two byte order marks and a bad byte",
      QByteArray("\xef\xbb\xbf\xef\xbb\xbf"
                 "x\xff") },
    { "U+FEFF inside, and its bytes cut short at the end",
      QByteArray("a\xef\xbb\xbf"
                 "b\xef\xbb") },
    { "Chinese, GBK's characters", u"决策目录“查询”\t修改记录：全角，"_s.toUtf8() },
    { "four-byte characters", QByteArray("\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf") },
    { "GBK bytes, not UTF-8", QByteArray("\xc4\xe3\xba\xc3 \xd6\xd0\xce\xc4") },
    { "a lone continuation and a byte never in UTF-8",
      QByteArray("a\x80"
                 "b\xff"
                 "c\xfe") },
    { "a sequence cut short, at the end too",
      QByteArray("\xe4\xb8"
                 "x\xf0\x9f\x98") },
    { "overlong forms", QByteArray("\xc0\x80\xc1\xbf\xe0\x80\xaf\xf0\x80\x80\xaf") },
    { "an encoded surrogate", QByteArray("\xed\xa0\x80\xed\xbf\xbf") },
    { "past U+10FFFF", QByteArray("\xf4\x90\x80\x80\xf5\x80\x80\x80") },
    { "a bad byte after a long ASCII stretch",
      QByteArray("0123456789abcdef\xff"
                 "0123456789") },
};

// The text the bytes hold, a byte order mark at its start kept (QString::fromUtf8 drops one), the bytes that are
// not UTF-8 made U+FFFD.
QString stored_text(const QByteArray& bytes)
{
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decode(bytes);
}

TEST(json_text, writes_what_qjsondocument_writes_and_a_parser_reads_back)
{
    for (const hostile_text& t : hostile_texts) {
        const QString text = stored_text(t.bytes);
        // QJsonDocument writes a document, so the text goes into an array of one value.
        // U+FEFF goes escaped, where QJsonDocument writes it raw.
        const QByteArray qt =
          QJsonDocument(QJsonArray{ text }).toJson(QJsonDocument::Compact).replace("\xef\xbb\xbf", "\\ufeff");
        std::string ours = "[";
        append_json_string(ours, t.bytes);
        ours += "]";
        EXPECT_EQ(QByteArray::fromStdString(ours), qt) << t.what;
        QJsonParseError error;
        const QJsonDocument back = QJsonDocument::fromJson(QByteArray::fromStdString(ours), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << t.what << ": " << error.errorString().toStdString();
        EXPECT_EQ(back.array().at(0).toString(), text) << t.what;
        EXPECT_TRUE(is_utf8(QByteArrayView(ours.data(), qsizetype(ours.size())))) << t.what;
    }
}

TEST(json_text, tells_utf8_from_other_bytes)
{
    for (const hostile_text& t : hostile_texts)
        EXPECT_EQ(is_utf8(t.bytes), stored_text(t.bytes).toUtf8() == t.bytes) << t.what;
}

} // namespace
} // namespace zr
