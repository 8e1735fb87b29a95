#include "catalogue/logic/name_index.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

long linear_first_row(const std::vector<QString>& cells, const QString& name)
{
    if (name.isNull())
        return 0;
    for (size_t i = 0; i < cells.size(); ++i)
        if (!cells[i].isNull() && cells[i] == name)
            return long(i) + 1;
    return 0;
}

// The cells in a random order; new_row[old row - 1] is each one's new number.
std::vector<QString> shuffled(const std::vector<QString>& cells, std::vector<long>* new_row)
{
    const size_t n = cells.size();
    std::vector<long> order(n);
    std::iota(order.begin(), order.end(), 1L);
    std::shuffle(order.begin(), order.end(), *QRandomGenerator::global());
    new_row->assign(n, 0);
    std::vector<QString> sorted;
    for (size_t k = 0; k < n; ++k) {
        (*new_row)[size_t(order[k] - 1)] = long(k) + 1;
        sorted.push_back(cells[size_t(order[k] - 1)]);
    }
    return sorted;
}

TEST(name_index, finds_the_first_row_as_a_search_from_the_top_does)
{
    const std::vector<QString> cells = { u"a"_s, u"b"_s, QString(), u"a"_s, u""_s, u"O'Brien"_s, u"b"_s };
    const name_index index(cells);
    EXPECT_TRUE(index.has_repeats());
    for (const QString& name : { u"a"_s, u"b"_s, u""_s, u"O'Brien"_s, u"c"_s, QString() })
        EXPECT_EQ(index.first_row(name), linear_first_row(cells, name)) << name.toStdString();
    EXPECT_FALSE(name_index(std::vector<QString>{ u"x"_s, u"y"_s }).has_repeats());
    EXPECT_EQ(name_index().first_row(u"x"_s), 0);
}

// Built over cells read in another order, with most names repeated (as parents are), the index answers as a
// search of the cells in that order would.
TEST(name_index, is_built_over_cells_in_another_order)
{
    QRandomGenerator random(7);
    for (int round = 0; round < 20; ++round) {
        const size_t n = 1 + random.bounded(800);
        std::vector<QString> cells;
        for (size_t i = 0; i < n; ++i)
            cells.push_back(random.bounded(10) == 0 ? QString() : u"p%1"_s.arg(random.bounded(40)));
        std::vector<long> new_row;
        const std::vector<QString> in_order = shuffled(cells, &new_row);
        std::vector<long> order(n);
        for (size_t i = 0; i < n; ++i)
            order[size_t(new_row[i] - 1)] = long(i) + 1;
        name_index index;
        index.build(cells, order);
        for (int k = 0; k <= 41; ++k) {
            const QString name = k == 41 ? QString() : u"p%1"_s.arg(k);
            ASSERT_EQ(index.first_row(name), linear_first_row(in_order, name)) << round << ' ' << k;
        }
    }
}

// After the rebuild's sort and the organisation name written into row 1, the index must still answer every name
// as a search of the sorted cells would, whatever collisions the table holds.
TEST(name_index, follows_the_rows_into_their_new_order)
{
    QRandomGenerator random(5);
    for (int round = 0; round < 30; ++round) {
        const size_t n = 1 + random.bounded(1500);
        std::vector<QString> cells;
        for (size_t i = 0; i < n; ++i)
            cells.push_back(u"name%1"_s.arg(i * 7919 % 100003));
        name_index index(cells);
        ASSERT_FALSE(index.has_repeats());
        std::vector<long> new_row;
        std::vector<QString> sorted = shuffled(cells, &new_row);
        const QString old_first = sorted[0];
        // Row 1 takes the organisation name: sometimes a new one, sometimes one a later row holds too.
        sorted[0] = round % 3 == 0 ? sorted[n / 2] : (round % 3 == 1 ? u"ORG"_s : old_first);
        index.renumber(new_row, sorted, old_first);
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ(index.first_row(cells[i]), linear_first_row(sorted, cells[i])) << round << " " << i;
        ASSERT_EQ(index.first_row(u"ORG"_s), linear_first_row(sorted, u"ORG"_s));
    }
}

// The same with the names read from where they are kept, as UTF-8 bytes, once the index is built: after a
// renumbering, and after being pointed there as it stands.
TEST(name_index, reads_the_names_from_their_bytes)
{
    QRandomGenerator random(11);
    for (int round = 0; round < 20; ++round) {
        const size_t n = 1 + random.bounded(800);
        std::vector<QString> cells;
        for (size_t i = 0; i < n; ++i)
            cells.push_back((i % 2 ? u"查询%1"_s : u"F%1"_s).arg(i * 7919 % 100003));
        name_index index(cells);
        name_index unmoved(cells);
        std::vector<QByteArray> bytes;
        for (const QString& c : cells)
            bytes.push_back(c.toUtf8());
        unmoved.read_from([&bytes](long row, QByteArrayView* b) {
            *b = bytes[size_t(row - 1)];
            return true;
        });
        std::vector<long> new_row;
        std::vector<QString> sorted = shuffled(cells, &new_row);
        const QString old_first = sorted[0];
        sorted[0] = round % 3 == 0 ? sorted[n / 2] : (round % 3 == 1 ? u"机构"_s : old_first);
        std::vector<QByteArray> sorted_bytes;
        for (const QString& c : sorted)
            sorted_bytes.push_back(c.toUtf8());
        index.renumber(
          new_row,
          [&sorted_bytes](long row, QByteArrayView* b) {
              *b = sorted_bytes[size_t(row - 1)];
              return true;
          },
          sorted[0],
          old_first);
        for (size_t i = 0; i < n; ++i) {
            ASSERT_EQ(index.first_row(cells[i]), linear_first_row(sorted, cells[i])) << round << " " << i;
            ASSERT_EQ(unmoved.first_row(cells[i]), long(i) + 1) << round << " " << i;
        }
        ASSERT_EQ(index.first_row(u"机构"_s), linear_first_row(sorted, u"机构"_s));
        ASSERT_EQ(index.first_row(u"F"_s), 0);
    }
}

// Rows put in between, one at a time, as a command that writes them does: each name is found at its row, far more
// names than the index was built for.
TEST(name_index, follows_rows_put_in_between)
{
    std::vector<QString> cells = { u"a"_s, u"b"_s, u"c"_s };
    name_index index(cells);
    for (int k = 0; k < 200; ++k) {
        const long before = 1 + long(QRandomGenerator::global()->bounded(qsizetype(cells.size()) + 1));
        const QString name = u"n%1"_s.arg(k);
        cells.insert(cells.begin() + (before - 1), name);
        index.insert_row(before);
        index.add(name, before);
    }
    for (const QString& name : cells)
        ASSERT_EQ(index.first_row(name), linear_first_row(cells, name)) << name.toStdString();
    EXPECT_EQ(index.first_row(u"missing"_s), 0);
}

} // namespace
} // namespace zr
