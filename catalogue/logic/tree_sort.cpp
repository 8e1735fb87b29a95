#include "catalogue/logic/tree_sort.h"

#include "platform/core/gbk.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace zr {

namespace {

// Appends the key in the stored encoding; keys are mostly ASCII, which needs no encoder.
void append_encoded(QByteArray& bytes, const QString& key)
{
    for (QChar ch : key)
        if (ch.unicode() >= 0x80) {
            bytes += gbk::encode(key);
            return;
        }
    const qsizetype at = bytes.size();
    bytes.resize(at + key.size());
    char* out = bytes.data() + at;
    for (QChar ch : key)
        *out++ = char(ch.unicode());
}

} // namespace

std::vector<long> byte_order(const std::vector<QString>& keys)
{
    // One block of bytes for all keys, so that a comparison is a memcmp.
    std::vector<qsizetype> start(keys.size() + 1, 0);
    qsizetype total = 0;
    for (const QString& k : keys)
        total += k.size();
    QByteArray bytes;
    bytes.reserve(total + total / 4);
    for (size_t i = 0; i < keys.size(); ++i) {
        append_encoded(bytes, keys[i]);
        start[i + 1] = bytes.size();
    }
    const char* data = bytes.constData();
    std::vector<long> order(keys.size());
    std::iota(order.begin(), order.end(), 1L);
    std::stable_sort(order.begin(), order.end(), [&](long a, long b) {
        const qsizetype xa = start[size_t(a - 1)], xn = start[size_t(a)] - xa;
        const qsizetype ya = start[size_t(b - 1)], yn = start[size_t(b)] - ya;
        const int c = std::memcmp(data + xa, data + ya, size_t(std::min(xn, yn)));
        return c != 0 ? c < 0 : xn < yn;
    });
    return order;
}

namespace {

// Rows without a key parent share one of three keys: the root's, the loop sentinel's or the missing-parent
// sentinel's, in this order of the keys. Rows sharing a key count as one node whose children are all of theirs.
int top_group(const QString& key)
{
    static const QString root = root_key(), loop = loop_key();
    if (key == root)
        return 0;
    return key == loop ? 1 : 2;
}

struct key_tree
{
    std::vector<long> first; // index row (0: none): children of row are child[first[row] .. first[row + 1])
    std::vector<long> child;
};

// Children lists in retrieval order: the order of row-number parts.
key_tree children_of(const std::vector<long>& key_parent)
{
    const size_t n = key_parent.size();
    key_tree t;
    t.first.assign(n + 2, 0);
    for (long p : key_parent)
        ++t.first[size_t(p) + 1];
    std::partial_sum(t.first.begin(), t.first.end(), t.first.begin());
    t.child.resize(n);
    std::vector<long> fill(t.first.begin(), t.first.end() - 1);
    for (size_t r = 0; r < n; ++r)
        t.child[size_t(fill[size_t(key_parent[r])]++)] = long(r) + 1;
    return t;
}

// Puts the task-menu children first, ordered by code and the backslash after it, as their keys compare; false when
// two share a code or a code holds a backslash, where that order is not the keys' order.
bool order_siblings(std::vector<long>& siblings, const catalogue_columns& c, const key_parts& parts)
{
    auto is_task = [&](long r) { return parts.kind[size_t(r - 1)] == part_kind::task_menu; };
    const auto numbers = std::stable_partition(siblings.begin(), siblings.end(), is_task);
    // Row numbers of one rebuild all have the same width, so their retrieval order is their text order; the
    // children of several rows sharing a key arrive as one list per row.
    std::sort(numbers, siblings.end());
    for (auto it = siblings.begin(); it != numbers; ++it)
        if (c.sql_nono[size_t(*it - 1)].contains(u'\\'))
            return false;
    std::stable_sort(siblings.begin(), numbers, [&](long a, long b) {
        return gbk::compare(c.sql_nono[size_t(a - 1)] + u'\\', c.sql_nono[size_t(b - 1)] + u'\\') < 0;
    });
    for (auto it = siblings.begin(); it + 1 < numbers; ++it)
        if (c.sql_nono[size_t(*it - 1)] == c.sql_nono[size_t(*(it + 1) - 1)])
            return false;
    return true;
}

} // namespace

namespace {

// Writes the rows of `siblings` in order, each followed by its subtree; false when some children would not order as
// their keys do.
bool visit(std::vector<long> siblings,
           const key_tree& tree,
           const catalogue_columns& c,
           const key_parts& parts,
           std::vector<long>& order)
{
    if (!order_siblings(siblings, c, parts))
        return false;
    // Each stack entry is a list of rows to visit in turn: a row is written, then its children are visited.
    std::vector<std::pair<std::vector<long>, size_t>> stack;
    stack.emplace_back(std::move(siblings), 0);
    while (!stack.empty()) {
        auto& [rows, next] = stack.back();
        if (next == rows.size()) {
            stack.pop_back();
            continue;
        }
        const long r = rows[next++];
        order.push_back(r);
        const long from = tree.first[size_t(r)], to = tree.first[size_t(r) + 1];
        if (from == to)
            continue;
        std::vector<long> kids(tree.child.begin() + from, tree.child.begin() + to);
        if (!order_siblings(kids, c, parts))
            return false;
        stack.emplace_back(std::move(kids), 0);
    }
    return true;
}

} // namespace

namespace {

// The order of the keys compared whole, made from the outcome when pass 2 did not write them.
std::vector<long> by_whole_keys(const catalogue_columns& c, const key_parts& parts, const ordering_outcome& outcome)
{
    if (c.key.size() == size_t(c.rows()))
        return byte_order(c.key);
    return byte_order(ordering_keys(c, parts, outcome).all());
}

} // namespace

std::vector<long> tree_sort(const catalogue_columns& c, const key_parts& parts, const ordering_outcome& outcome)
{
    const size_t n = size_t(c.rows());
    const bool keys_written = c.key.size() == n;
    const key_tree tree = children_of(outcome.key_parent);
    std::vector<long> order;
    order.reserve(n);
    for (int group = 0; group < 3; ++group) {
        // The rows sharing the group's key come first, in retrieval order, then all their children together.
        std::vector<long> children;
        for (long i = tree.first[0]; i < tree.first[1]; ++i) {
            const long top = tree.child[size_t(i)];
            const int top_of = keys_written ? top_group(c.key[size_t(top - 1)]) : outcome.top_key[size_t(top - 1)];
            if (top_of != group)
                continue;
            order.push_back(top);
            children.insert(children.end(),
                            tree.child.begin() + tree.first[size_t(top)],
                            tree.child.begin() + tree.first[size_t(top) + 1]);
        }
        if (!children.empty() && !visit(std::move(children), tree, c, parts, order))
            return by_whole_keys(c, parts, outcome);
    }
    return order.size() == n ? order : by_whole_keys(c, parts, outcome);
}

} // namespace zr
