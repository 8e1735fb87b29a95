/*
 * Checks that value_order returns the indexes of cells of mixed types in sorted order, in both
 * directions.
 */
#include "platform/core/cell_order.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace zr;
using namespace Qt::StringLiterals;

TEST(value_order, null_comes_first_numbers_by_value_then_times_then_texts_and_equal_cells_keep_their_order)
{
    const std::vector<QVariant> cells = {
        u"b"_s,                                    // 0
        QVariant(),                                // 1
        u"12"_s,                                   // 2: a text that reads as a number
        7,                                         // 3
        QDateTime(QDate(2027, 1, 3), QTime(9, 0)), // 4
        u"b"_s,                                    // 5: equal to 0
        u"nan"_s,                                  // 6: not a number a person would mean
        2.5,                                       // 7
        u"12"_s,                                   // 8: equal to 2
    };
    EXPECT_EQ(value_order(cells, true), (std::vector<int>{ 1, 7, 3, 2, 8, 4, 0, 5, 6 }));
    // Only the groups turn round. Equal cells stay as they came, 0 before 5 and 2 before 8, so
    // this is not the ascending list read backwards.
    EXPECT_EQ(value_order(cells, false), (std::vector<int>{ 6, 0, 5, 4, 2, 8, 3, 7, 1 }));
}
