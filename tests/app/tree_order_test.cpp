/*
 * Checks two text rules without a database or a window: how flat lists of entries become the
 * display order of a tree, and how a designer text is cut to its key.
 */
#include "app/stand_in_host.h"
#include "platform/core/designer_key.h"

#include <gtest/gtest.h>

using namespace zr;

namespace {
// One row per index across ids, parents and keys; order holds 1-based row numbers in display
// order. In the first case 3, 4, 2, 1 reads \root, B (LWM001), A (LWM002), then A's child C.
struct tree_case
{
    const char* what;
    std::vector<QString> ids, parents, keys;
    std::vector<long> order;
};
QString s(const char* t)
{
    return QString::fromUtf8(t);
}
} // namespace

TEST(host_tree_sort, parents_before_children_siblings_by_order_key)
{
    const tree_case cases[] = {
        { "children before parents in the input",
          { s("C"), s("A"), s("\\root"), s("B") },
          { s("A"), s("\\root"), s("\\root"), s("\\root") },
          { s("LWM003"), s("LWM002"), s("LWM00"), s("LWM001") },
          { 3, 4, 2, 1 } },
        { "a missing parent stands at the top after the others",
          { s("\\root"), s("X"), s("A") },
          { s("\\root"), s("gone"), s("\\root") },
          { s("LWM00"), s("LWM001"), s("LWM002") },
          { 1, 3, 2 } },
        { "a loop of parents stands at the top after the orphans",
          { s("P"), s("Q"), s("\\root"), s("O") },
          { s("Q"), s("P"), s("\\root"), s("gone") },
          { s("LWM002"), s("LWM001"), s("LWM00"), s("LWM009") },
          { 3, 4, 2, 1 } },
    };
    for (const tree_case& c : cases)
        EXPECT_EQ(tree_order(c.ids, c.parents, c.keys), c.order) << c.what;
}

// A full-width colon wins even behind an ASCII one, and a text without either is its own key.
TEST(host_rights, designer_key_takes_the_full_width_colon_first)
{
    EXPECT_EQ(designer_key(s("张三：信息中心")), s("张三："));
    EXPECT_EQ(designer_key(s("abc:def")), s("abc:"));
    EXPECT_EQ(designer_key(s("a:b：c")), s("a:b："));
    EXPECT_EQ(designer_key(s("无冒号")), s("无冒号"));
}
