#include "platform/grid.h"

#include <QDateTime>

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
