#pragma once

#include <QVariant>

#include <vector>

namespace zr {

// The order of a column's cells by value, for sorting a list by that column without moving its rows: null first,
// then numbers by value (a text that reads wholly as a number counts as one), then date-times by time, then other
// texts by their GBK bytes, which puts the common Chinese characters in pinyin order, as the grids' own sort does.
// Equal cells keep the given order, descending too. The result holds the cells' positions, first to last.
std::vector<int> value_order(const std::vector<QVariant>& cells, bool ascending);

} // namespace zr
