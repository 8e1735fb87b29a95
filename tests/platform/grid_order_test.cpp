#include "platform/core/grid.h"

#include <QDateTime>

#include <map>

#include <gtest/gtest.h>

using namespace zr;
using namespace Qt::StringLiterals;

namespace {

const data_object& d_mixed()
{
    static const data_object o{ u"d_mixed"_s,
                                { { u"tag"_s, column_type::text, 1, u"Tag"_s },
                                  { u"t"_s, column_type::text, 10, u"T"_s },
                                  { u"i"_s, column_type::integer, 0, u"I"_s },
                                  { u"d"_s, column_type::decimal, 0, u"D"_s },
                                  { u"dt"_s, column_type::datetime, 0, u"Dt"_s } },
                                same_query(u"select 1"_s),
                                {},
                                {},
                                {},
                                {} };
    return o;
}

QVariant day(int year)
{
    return QDateTime(QDate(year, 1, 1), QTime(0, 0));
}

} // namespace

// Null comes before every value, the empty text, zero, negative numbers and the earliest time included; a
// descending key turns that round. Rows that are equal on every key keep their order.
TEST(grid_order, null_sorts_before_everything)
{
    const std::vector<std::pair<QString, QString>> cases = {
        { u"t A"_s, u"CEDBA"_s }, // the first key is text: compared as GBK bytes, null apart
        { u"t D"_s, u"ABDCE"_s },  { u"i A"_s, u"CDBEA"_s },      { u"i D"_s, u"AEBDC"_s },
        { u"d A"_s, u"BCDEA"_s },  { u"d A, t A"_s, u"CBDEA"_s }, // text as a later key
        { u"dt A"_s, u"CEDBA"_s }, { u"t A, i D"_s, u"ECDBA"_s }, // two nulls are equal: the next key decides
    };
    const QVariant null;
    for (const auto& [order, expected] : cases) {
        grid g;
        g.set_dataobject(&d_mixed());
        g.append_retrieved({ u"A"_s, u"b"_s, 5LL, 1.5, day(2024) });
        g.append_retrieved({ u"B"_s, u"a"_s, 0LL, null, day(2000) });
        g.append_retrieved({ u"C"_s, null, null, null, null });
        g.append_retrieved({ u"D"_s, u""_s, -3LL, -0.5, day(1900) });
        g.append_retrieved({ u"E"_s, null, 2LL, 0.0, null });
        ASSERT_TRUE(g.sort(order)) << order.toStdString();
        QString tags;
        for (long r = 1; r <= g.row_count(); ++r)
            tags += g.text(r, 1);
        EXPECT_EQ(tags.toStdString(), expected.toStdString()) << order.toStdString();
    }
}

// A column of deferred texts reads as its texts: through item, text, find and sort, after rows move, are inserted or
// deleted; set_item writes over one cell, and a retrieval or reset ends the deferral.
TEST(grid_deferred, texts_follow_their_rows_until_written_or_replaced)
{
    grid g;
    g.set_dataobject(&d_mixed());
    for (const char* tag : { "A", "B", "C" })
        g.append_retrieved({ QString::fromLatin1(tag), u"x"_s, 1LL, 1.0, day(2024) });
    long made = 0;
    g.set_deferred_texts(2, [&made](long r) {
        ++made;
        return u"key%1"_s.arg(4 - r); // A: key3, B: key2, C: key1
    });
    EXPECT_EQ(made, 0);
    EXPECT_EQ(g.item(1, 2), QVariant(u"key3"_s));
    EXPECT_EQ(g.text(3, u"t"_s), u"key1"_s);
    EXPECT_EQ(g.find(2, u"key2"_s), 2);
    ASSERT_TRUE(g.sort(u"t A"_s));
    QString tags;
    for (long r = 1; r <= g.row_count(); ++r)
        tags += g.text(r, 1) + g.text(r, 2);
    EXPECT_EQ(tags, u"Ckey1Bkey2Akey3"_s);
    ASSERT_TRUE(g.reorder({ 3, 1, 2 }));
    EXPECT_EQ(g.text(1, 2), u"key3"_s);
    EXPECT_EQ(g.insert_row(1), 1);
    EXPECT_TRUE(g.item(1, 2).isNull());
    EXPECT_EQ(g.text(2, 2), u"key3"_s);
    ASSERT_TRUE(g.set_item(2, 2, u"own"_s));
    ASSERT_TRUE(g.set_item(3, 3, 7LL)); // another column leaves the deferred cell as it was
    EXPECT_EQ(g.text(2, 2), u"own"_s);
    EXPECT_EQ(g.text(3, 2), u"key1"_s);
    ASSERT_TRUE(g.delete_row(2));
    EXPECT_EQ(g.text(2, 2), u"key1"_s);
    EXPECT_EQ(g.text(3, 2), u"key2"_s);
    g.reset();
    g.append_retrieved({ u"D"_s, u"plain"_s, 1LL, 1.0, day(2024) });
    EXPECT_EQ(g.text(1, 2), u"plain"_s);
    g.set_deferred_texts(9, [](long) { return u"never"_s; }); // no such column: nothing changes
    EXPECT_EQ(g.text(1, 2), u"plain"_s);
}

// Reading a column where its cells lie gives each row as it stands now its own cell, once: after a sort, an insert
// and a delete, for null cells, numbers and deferred texts too.
TEST(grid_cells, are_read_where_they_lie_each_with_its_row)
{
    grid g;
    g.set_dataobject(&d_mixed());
    const QVariant null;
    g.append_retrieved({ u"A"_s, u"销售"_s, 5LL, 1.5, day(2024) });
    g.append_retrieved({ u"B"_s, null, 0LL, null, null });
    g.append_retrieved({ u"C"_s, u"a"_s, null, null, null });
    g.append_retrieved({ u"D"_s, u""_s, -3LL, -0.5, null });
    ASSERT_TRUE(g.sort(u"tag D"_s)); // D C B A
    ASSERT_TRUE(g.delete_row(2));    // D B A
    EXPECT_EQ(g.insert_row(1), 1);   // new D B A
    ASSERT_TRUE(g.set_item(1, 2, u"新"_s));
    const auto read = [&g](int column) {
        std::map<long, QString> cells;
        g.each_utf8(column, [&](long r, QByteArrayView bytes) {
            EXPECT_FALSE(cells.count(r)) << r;
            cells[r] = bytes.isNull() ? u"null"_s : QString::fromUtf8(bytes);
        });
        return cells;
    };
    EXPECT_EQ(read(2), (std::map<long, QString>{ { 1, u"新"_s }, { 2, u""_s }, { 3, u"null"_s }, { 4, u"销售"_s } }));
    EXPECT_EQ(read(3), (std::map<long, QString>{ { 1, u"null"_s }, { 2, u"-3"_s }, { 3, u"0"_s }, { 4, u"5"_s } }));
    g.set_deferred_texts(2, [](long r) { return u"key%1"_s.arg(r); });
    ASSERT_TRUE(g.reorder({ 4, 3, 2, 1 }));
    EXPECT_EQ(read(2),
              (std::map<long, QString>{ { 1, u"key4"_s }, { 2, u"key3"_s }, { 3, u"key2"_s }, { 4, u"key1"_s } }));
}
