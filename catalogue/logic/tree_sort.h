#pragma once

#include "catalogue/logic/catalogue_order.h"

#include <QString>

#include <vector>

// The sort of the rebuild: the rows (1-based, retrieval order) in ascending order of their ordering keys compared
// byte by byte in the stored encoding, a key that is a prefix of another first, rows with equal keys in retrieval
// order.
namespace zr {

// By comparing the keys.
std::vector<long> byte_order(const std::vector<QString>& keys);

// The same order without comparing whole keys: every key is its key parent's key and one part, so the order is the
// walk of the key tree with each row's children ordered by their parts (task-menu codes first, then row numbers).
// Falls back to byte_order when a part would not order as its text (a repeated code among siblings, a code holding
// a backslash).
std::vector<long> tree_sort(const catalogue_columns& c, const key_parts& parts, const ordering_outcome& outcome);

} // namespace zr
