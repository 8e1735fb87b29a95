/*
 * Checks how catalogue rows become a tree: each row gets a key made of the parts on its path to
 * the root, the byte order of the keys gives the tree order, and a plan names each item's parent.
 * The helpers run the passes in their required order: key parts, then links, which may rewrite
 * parents, then keys, sort and plan. Fixed examples cover loops, missing parents and wide row
 * numbers, and random catalogues are compared with a slow reference walk. Row numbers count from 1
 * while the vectors count from 0, hence the many "- 1" indexes.
 */
#include "catalogue/logic/catalogue_order.h"
#include "catalogue/logic/tree_sort.h"

#include "platform/core/gbk.h"
#include "tests/support/u8.h"

#include <QRandomGenerator>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

// Only this text makes columns_of set the folder flag; a row of another kind gets 0.
const QString folder = u8("文件夹");
const QString query = u8("查询");

struct row
{
    QString id, parent, code, kind;
};

// Leaves key empty, since the keys can be made only after the parents have been linked.
catalogue_columns columns_of(const std::vector<row>& rows)
{
    catalogue_columns c;
    for (const row& r : rows) {
        c.sql_id.push_back(r.id);
        c.parenid.push_back(r.parent);
        c.sql_nono.push_back(r.code);
        c.folder.push_back(r.kind == folder ? 1 : 0);
    }
    return c;
}

// Passes 1 and 2, the sort and the plan of pass 3.
struct rebuilt
{
    catalogue_columns keyed;  // retrieval order, after pass 2
    catalogue_columns sorted; // tree order
    // Its rehung list holds retrieval rows, not tree rows, and its key_parent is what the plan
    // takes the parents from.
    ordering_outcome outcome;
    // The element at k - 1 is the retrieval row that stands at tree row k.
    std::vector<long> order;
    // Indexed by tree row directly, so element 0 is no item. The parent_row inside is a tree row
    // too.
    std::vector<planned_item> plan;
    name_index by_name;
};

// Needs c.key to be filled already, as each column is read at the same retrieval row.
catalogue_columns in_order(const catalogue_columns& c, const std::vector<long>& order)
{
    catalogue_columns s;
    for (long r : order) {
        s.sql_id.push_back(c.sql_id[size_t(r - 1)]);
        s.parenid.push_back(c.parenid[size_t(r - 1)]);
        s.key.push_back(c.key[size_t(r - 1)]);
        s.sql_nono.push_back(c.sql_nono[size_t(r - 1)]);
        s.folder.push_back(c.folder[size_t(r - 1)]);
    }
    return s;
}

// Pass 2, and every key made from its outcome into c.key.
ordering_outcome with_keys(catalogue_columns& c, const key_parts& parts, const step_report& report = {})
{
    // This call may change c.parenid to break loops, so the keys on the next line must be made
    // after it and from the same c.
    const ordering_outcome outcome = write_ordering_links(c, parts, name_index(c.sql_id), report);
    c.key = ordering_keys(c, parts, outcome).all();
    return outcome;
}

// Runs the whole sequence on a small catalogue. The keyed columns keep the retrieval order, and
// the sorted copy is what the tests read labels from.
rebuilt rebuild(const std::vector<row>& rows, const QString& system_name = u"ORG"_s)
{
    rebuilt r;
    r.keyed = columns_of(rows);
    const key_parts parts = classify_key_parts(r.keyed, {});
    r.outcome = with_keys(r.keyed, parts);
    r.order = tree_sort(r.keyed, parts, r.outcome);
    r.sorted = in_order(r.keyed, r.order);
    // The first tree row takes the system name as its label, which is why the tests expect "ORG"
    // where the data says "\root". An empty catalogue has no such row.
    if (!r.sorted.sql_id.empty())
        r.sorted.sql_id[0] = system_name;
    // Built after the label change, so this index finds the first row as "ORG" and returns tree
    // rows rather than retrieval rows.
    r.by_name.build(r.sorted.sql_id);
    r.plan = plan_tree(r.order, r.outcome.key_parent, r.keyed);
    return r;
}

QStringList sorted_ids(const rebuilt& r)
{
    QStringList ids;
    for (const QString& id : r.sorted.sql_id)
        ids << id;
    return ids;
}

// The label of the item each sorted row goes under ("" for the root row).
QStringList tree_parents(const rebuilt& r)
{
    // The root has no parent item, so its place is filled by a null string and the loop begins at
    // tree row 2.
    QStringList parents{ QString() };
    for (long i = 2; i <= r.sorted.rows(); ++i)
        parents << r.sorted.sql_id[size_t(r.plan[size_t(i)].parent_row - 1)];
    return parents;
}

// The root names itself as parent. That is not treated as a loop, because its key part is already
// a complete key and ends the walk.
const row root_row{ u"\\root"_s, u"\\root"_s, u"LWM00"_s, folder };

TEST(ordering_keys, of_the_four_row_example_put_the_task_menu_before_the_folder)
{
    // A has no code, so its part is its row number, "00002"; B has a task-menu code, so its part
    // is " LWM001" with a leading space. A space sorts before a digit, which puts B ahead of A
    // although it was retrieved later. C lies below A and extends A's key with "00004".
    const rebuilt r = rebuild({ root_row,
                                { u"A"_s, u"\\root"_s, QString(), folder },
                                { u"B"_s, u"\\root"_s, u"LWM001"_s, folder },
                                { u8("C.查询设计"), u"A"_s, QString(), query } });
    EXPECT_EQ(r.keyed.key,
              (std::vector<QString>{
                u"\\ LWM00\\"_s, u"\\ LWM00\\00002\\"_s, u"\\ LWM00\\ LWM001\\"_s, u"\\ LWM00\\00002\\00004\\"_s }));
    EXPECT_EQ(sorted_ids(r), (QStringList{ u"ORG"_s, u"B"_s, u"A"_s, u8("C.查询设计") }));
    EXPECT_EQ(tree_parents(r), (QStringList{ QString(), u"ORG"_s, u"ORG"_s, u"A"_s }));
    // The pictures follow the tree order: 2 for the task-menu folder B, 3 for the plain folder A
    // and 4 for the query C.
    EXPECT_EQ(r.plan[2].picture, 2);
    EXPECT_EQ(r.plan[3].picture, 3);
    EXPECT_EQ(r.plan[4].picture, 4);
    EXPECT_TRUE(r.outcome.rehung.empty());
}

TEST(ordering_keys, break_a_two_row_loop_at_the_earlier_row)
{
    // Rows are walked in retrieval order. From A the walk goes to B and back to A, so row 2 is
    // hung below the root and gets the loop key. B is walked next, meets A's finished key and
    // appends its own part, "00003".
    const rebuilt r = rebuild({ root_row, { u"A"_s, u"B"_s, {}, folder }, { u"B"_s, u"A"_s, {}, folder } });
    EXPECT_EQ(r.keyed.key[1], loop_key());
    EXPECT_EQ(r.keyed.key[2], loop_key() + u"00003\\"_s);
    EXPECT_EQ(r.keyed.parenid[1], u"\\root"_s);
    EXPECT_EQ(r.keyed.parenid[2], u"A"_s);
    EXPECT_EQ(r.outcome.rehung, std::vector<long>{ 2 });
    EXPECT_EQ(sorted_ids(r), (QStringList{ u"ORG"_s, u"A"_s, u"B"_s }));
    EXPECT_EQ(tree_parents(r), (QStringList{ QString(), u"ORG"_s, u"A"_s }));
}

TEST(ordering_keys, put_a_row_whose_parent_is_missing_last_below_the_root)
{
    // The loop key sorts after ordinary children of the root and the orphan key after the loop
    // key, giving A, self, lost. A row that is its own parent counts as a loop of one.
    const rebuilt r = rebuild({ root_row,
                                { u"lost"_s, u"nowhere"_s, {}, folder },
                                { u"A"_s, u"\\root"_s, {}, folder },
                                { u"self"_s, u"self"_s, {}, folder } });
    EXPECT_EQ(r.keyed.key[1], orphan_key());
    EXPECT_EQ(r.keyed.key[3], loop_key());
    EXPECT_EQ(sorted_ids(r), (QStringList{ u"ORG"_s, u"A"_s, u"self"_s, u"lost"_s }));
    EXPECT_EQ(tree_parents(r), (QStringList{ QString(), u"ORG"_s, u"ORG"_s, u"ORG"_s }));
}

// Two orphans share one sentinel key; each one's children stay below it rather than below the last orphan.
TEST(tree_plan, keeps_the_children_of_rows_that_share_a_sentinel_key_below_their_own_parent)
{
    const rebuilt r = rebuild({ root_row,
                                { u"O1"_s, u"gone1"_s, {}, folder },
                                { u"O2"_s, u"gone2"_s, {}, folder },
                                { u"c1"_s, u"O1"_s, {}, query },
                                { u"c2"_s, u"O2"_s, {}, query } });
    // Equal keys keep retrieval order, and both orphans sort before either child, since the child
    // keys are longer. The nearest shorter key above c1 is therefore O2's, so the plan cannot find
    // parents by looking at the keys alone.
    EXPECT_EQ(sorted_ids(r), (QStringList{ u"ORG"_s, u"O1"_s, u"O2"_s, u"c1"_s, u"c2"_s }));
    EXPECT_EQ(tree_parents(r), (QStringList{ QString(), u"ORG"_s, u"ORG"_s, u"O1"_s, u"O2"_s }));
}

TEST(key_parts, are_padded_to_the_width_of_the_row_count)
{
    // Five digits is the minimum width; from 100,000 rows on, the width is the number of digits in
    // the count.
    const struct
    {
        long n;
        int width;
    } cases[] = { { 0, 5 }, { 1, 5 }, { 99999, 5 }, { 100000, 6 }, { 999999, 6 }, { 1000000, 7 } };
    for (const auto& c : cases)
        EXPECT_EQ(key_part_width(c.n), c.width) << c.n;
    EXPECT_EQ(key_part(7, 5, u"x"_s, {}), u"00007"_s);
    EXPECT_EQ(key_part(7, 6, u"x"_s, {}), u"000007"_s);
    // The root's part is the full root key whatever the width. A task-menu code replaces the row
    // number, and the lower-case code on the last line does not count as one.
    EXPECT_EQ(key_part(1, 6, u"\\root"_s, u"LWM00"_s), root_key());
    EXPECT_EQ(key_part(3, 5, u"t"_s, u"LWM007"_s), u" LWM007"_s);
    EXPECT_EQ(key_part(3, 5, u"t"_s, u"lwm007"_s), u"00003"_s);
}

// Past 99,999 rows a plain child's six-digit part must still sort after the five-digit parts of earlier siblings.
TEST(ordering_keys, keep_retrieval_order_of_plain_children_past_99999_rows)
{
    // With 100,001 rows each number has six digits, so "099999" sorts before "100000". At five
    // digits "99999" would sort after it, because 9 is greater than 1.
    std::vector<row> rows{ root_row };
    for (int i = 2; i <= 100001; ++i)
        rows.push_back({ u"e%1"_s.arg(i), u"\\root"_s, {}, query });
    const rebuilt r = rebuild(rows);
    // Tree row 99,999 has index 99,998. The root takes the first place, so e99999 stands exactly
    // where it was retrieved.
    EXPECT_EQ(r.sorted.sql_id[99998], u"e99999"_s);
    EXPECT_EQ(r.sorted.sql_id[99999], u"e100000"_s);
    EXPECT_EQ(r.sorted.sql_id[100000], u"e100001"_s);
    EXPECT_EQ(r.keyed.key[1], u"\\ LWM00\\000002\\"_s);
}

// A row written after the retrieval, appended below its parent, is keyed as the next retrieval keys it, and so is
// every other row: after a row dropped, and when the count of rows gives the numbers another width.
TEST(ordering_keys, with_a_row_appended_equal_those_of_the_next_retrieval)
{
    struct appended
    {
        const char* what;
        std::vector<row> rows;
        long dropped;    // 0: none
        long parent_row; // retrieval row of the new row's parent
    };
    // The first catalogue has 99,999 rows, so one more takes the numbers from five to six digits.
    // The second already has 100,000; dropping one and appending one brings it back to the same
    // count and width.
    std::vector<row> widening{ root_row }, wide{ root_row };
    for (int i = 2; i <= 99999; ++i)
        widening.push_back({ u"e%1"_s.arg(i), u"\\root"_s, {}, query });
    wide = widening;
    wide.push_back({ u"e100000"_s, u"\\root"_s, {}, query });
    // Dropping row 4 makes B the fourth row of the next retrieval, so its part changes from
    // "00005" to "00004" and the new row below it gets "00005".
    const std::vector<row> small{ root_row,
                                  { u"M"_s, u"\\root"_s, u"LWM001"_s, folder },
                                  { u"A"_s, u"\\root"_s, {}, folder },
                                  { u"M2"_s, u"M"_s, u"LWM002"_s, folder },
                                  { u"B"_s, u"A"_s, {}, folder } };
    const std::vector<appended> cases = {
        { "below the root", small, 0, 1 },
        { "below a task menu, after its task menus", small, 0, 2 },
        { "below a folder, after a row dropped before it", small, 4, 5 },
        { "the hundred thousandth row widens every number", widening, 0, 1 },
        { "a row dropped first keeps the width", wide, 7, 1 },
    };
    for (const appended& a : cases) {
        SCOPED_TRACE(a.what);
        catalogue_columns c = columns_of(a.rows);
        const key_parts parts = classify_key_parts(c, {});
        const ordering_outcome outcome = write_ordering_links(c, parts, name_index(c.sql_id), {});
        // Not const, since drop and append change what the object counts, and with it the numbers
        // and width of later keys.
        ordering_keys keys(c, parts, outcome);
        if (a.dropped > 0)
            keys.drop(a.dropped);
        // The new row is numbered after the original rows even when one was dropped: with five
        // rows and row 4 dropped, the result is still 6. Row numbers given to text() thus keep
        // their meaning.
        const long added = keys.append(a.parent_row);
        EXPECT_EQ(added, long(a.rows.size()) + 1);

        // Builds what a fresh retrieval would return: the remaining rows in their old order, then
        // the new one. The list of old row numbers lets each expected key be compared with the
        // right row.
        std::vector<row> next;
        std::vector<long> was; // each row of the next retrieval's row before
        for (size_t i = 0; i < a.rows.size(); ++i)
            if (long(i) + 1 != a.dropped) {
                next.push_back(a.rows[i]);
                was.push_back(long(i) + 1);
            }
        next.push_back({ u"new"_s, a.rows[size_t(a.parent_row - 1)].id, {}, folder });
        was.push_back(added);
        catalogue_columns n = columns_of(next);
        const key_parts next_parts = classify_key_parts(n, {});
        const std::vector<QString> expected =
          ordering_keys(n, next_parts, write_ordering_links(n, next_parts, name_index(n.sql_id), {})).all();
        // The assertion ends the test at the first difference, where a mere expectation could
        // report up to 100,000 rows.
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(keys.text(was[i]), expected[i]) << "row " << was[i];
    }
}

TEST(tree_plan, gives_every_level_of_a_catalogue_deeper_than_twenty)
{
    // A single chain: each folder is the only child of the one before it, so each item's parent
    // must be the tree row directly above.
    std::vector<row> rows{ root_row };
    QString parent = u"\\root"_s;
    for (int level = 2; level <= 30; ++level) {
        rows.push_back({ u"d%1"_s.arg(level), parent, {}, folder });
        parent = rows.back().id;
    }
    const rebuilt r = rebuild(rows);
    for (long i = 3; i <= r.sorted.rows(); ++i)
        EXPECT_EQ(r.plan[size_t(i)].parent_row, i - 1);
    // The root is level 1, so the end of a chain of 30 rows has 30 parts in its key.
    EXPECT_EQ(key_level(r.sorted.key.back()), 30);
}

TEST(tree_plan, shows_a_second_row_with_the_root_key_below_the_root)
{
    // The repeated root row ends with the same key as the first, so it sorts directly after it and
    // before A. Only the first is the tree's root; the other becomes an ordinary item below it.
    const rebuilt r = rebuild({ root_row, { u"A"_s, u"\\root"_s, {}, folder }, root_row });
    EXPECT_EQ(r.keyed.key[2], root_key());
    EXPECT_EQ(tree_parents(r), (QStringList{ QString(), u"ORG"_s, u"ORG"_s }));
}

// A code that begins with another's, or a code repeated down a chain, is no loop: only coming back to a row is.
TEST(ordering_keys, do_not_take_like_codes_on_a_chain_for_a_loop)
{
    // Walking up from q, the path begins " LWM1000\00005\" when T2 is reached, whose part is again
    // " LWM1000"; T1's " LWM100" is also a prefix of it. A loop test on the path text would stop
    // at T2, although no row has been met twice.
    const rebuilt r = rebuild({ root_row,
                                { u"T1"_s, u"\\root"_s, u"LWM100"_s, folder },
                                { u"T2"_s, u"T1"_s, u"LWM1000"_s, folder },
                                { u"T3"_s, u"T2"_s, u"LWM1000"_s, folder },
                                { u"q"_s, u"T3"_s, {}, query } });
    EXPECT_TRUE(r.outcome.rehung.empty());
    EXPECT_EQ(r.keyed.key[4], u"\\ LWM00\\ LWM100\\ LWM1000\\ LWM1000\\00005\\"_s);
}

TEST(task_menus_to_expand, open_only_task_menus_with_task_menu_children)
{
    // T opens because its child T1 has a task-menu code. U has children but none with such a code,
    // and T1 has no children.
    const rebuilt r = rebuild({ root_row,
                                { u"T"_s, u"\\root"_s, u"LWM001"_s, folder },
                                { u"U"_s, u"\\root"_s, u"LWM002"_s, folder },
                                { u"T1"_s, u"T"_s, u"LWM003"_s, folder },
                                { u"U1"_s, u"U"_s, {}, folder },
                                { u"U2"_s, u"U"_s, {}, query } });
    const std::vector<bool> expand = task_menus_to_expand(r.order, r.keyed);
    QStringList opened;
    for (long i = 2; i <= r.sorted.rows(); ++i)
        if (expand[size_t(i)])
            opened << r.sorted.sql_id[size_t(i - 1)];
    EXPECT_EQ(opened, QStringList{ u"T"_s });
}

TEST(reveal_chain, expands_the_entry_and_its_ancestors_below_the_root)
{
    // The result is a list of tree rows starting with the entry itself and going up, with the root
    // left out. An unknown name, a null name and the root each give an empty list.
    const rebuilt r = rebuild({ root_row,
                                { u"A"_s, u"\\root"_s, {}, folder },
                                { u"B"_s, u"A"_s, {}, folder },
                                { u"q.x"_s, u"B"_s, {}, query } });
    auto labels = [&](const QString& id) {
        QStringList out;
        for (long row : reveal_chain(id, r.order, r.keyed, r.by_name))
            out << r.sorted.sql_id[size_t(row - 1)];
        return out;
    };
    EXPECT_EQ(labels(u"q.x"_s), (QStringList{ u"q.x"_s, u"B"_s, u"A"_s }));
    EXPECT_EQ(labels(u"nobody"_s), QStringList{});
    EXPECT_EQ(labels(u"\\root"_s), QStringList{});
    EXPECT_EQ(labels(QString()), QStringList{});
}

// The chain walk as the rebuild describes it, with a search of every row for each step and the loop test on the
// path text; the indexed walk must give the same keys and the same re-hung parents. Where codes repeat, a path can
// hold a part twice without a loop: loops_by_row then finds a loop by a row met twice instead.
struct reference_result
{
    std::vector<QString> keys, parents;
};

// Takes the rows by const reference and keeps changed parents in its result, so the same rows can
// afterwards be given to the code under test.
reference_result reference_walk(const std::vector<row>& rows, bool loops_by_row = false)
{
    const long n = long(rows.size());
    reference_result out;
    const int width = key_part_width(n);
    for (long i = 1; i <= n; ++i) {
        // Each entry starts as the row's own part and is replaced by its complete key once that
        // row has been walked.
        out.keys.push_back(key_part(i, width, rows[size_t(i - 1)].id, rows[size_t(i - 1)].code));
        out.parents.push_back(rows[size_t(i - 1)].parent);
    }
    for (long i = 1; i <= n; ++i) {
        long c = i;
        QString p;
        // Used only when loops are told by row; the rows met are collected afresh for each
        // starting row.
        std::vector<long> met;
        for (;;) {
            const QString k = out.keys[size_t(c - 1)];
            // The path's first part has no backslash before it, so the search for "\part\" misses
            // it and the test on the start is needed as well.
            const bool loop = loops_by_row ? std::find(met.begin(), met.end(), c) != met.end()
                                           : p.contains(u'\\' + k + u'\\') || (!p.isEmpty() && p.startsWith(k)) ||
                                               (!p.isEmpty() && p.endsWith(k));
            met.push_back(c);
            if (loop) {
                // The row come back to is re-hung, which need not be the row the walk started
                // from. If C leads to A, A to B and B to A, and C is walked first, A gets the new
                // parent and C gets the loop key.
                out.parents[size_t(c - 1)] = u"\\root"_s;
                p = loop_key();
                break;
            }
            // A leading backslash marks a complete key, either the root's or that of a row walked
            // earlier. The walk can end there, because that key already holds the rest of the
            // path.
            if (k.startsWith(u'\\')) {
                p = k + p;
                break;
            }
            p = k + u'\\' + p;
            long found = 0;
            // The first row with the name wins, as names may repeat, and a null parent matches
            // nothing. The parents read here include those changed by earlier walks.
            for (long j = 1; j <= n && found == 0; ++j)
                if (!out.parents[size_t(c - 1)].isNull() && rows[size_t(j - 1)].id == out.parents[size_t(c - 1)])
                    found = j;
            if (found == 0) {
                // The path collected so far is thrown away, so a child walked before its orphaned
                // parent gets the bare orphan key too. Walked after the parent, it would extend
                // that key with its own part.
                p = orphan_key();
                break;
            }
            c = found;
        }
        out.keys[size_t(i - 1)] = p;
    }
    return out;
}

TEST(ordering_keys, equal_those_of_a_search_of_every_row_for_each_step)
{
    // The fixed seed repeats the same catalogues on each run, so a reported round can be
    // reproduced.
    QRandomGenerator random(20240601);
    for (int round = 0; round < 40; ++round) {
        const int n = 2 + int(random.bounded(60));
        std::vector<row> rows{ root_row };
        for (int i = 2; i <= n; ++i) {
            // Names are drawn from n + 5 possible ones, so some occur twice and others not at all;
            // parents drawn the same way can then hit a repeated name or a missing one.
            row r{ u"n%1"_s.arg(random.bounded(n + 5)), QString(), QString(), folder };
            const quint32 what = random.bounded(20);
            if (what == 0)
                r.parent = u"missing"_s;
            else if (what == 1)
                r.parent = QString();
            else if (what < 6)
                r.parent = u"\\root"_s;
            else
                r.parent = u"n%1"_s.arg(random.bounded(n + 5)); // forward, backward, loops, duplicates
            // The code contains the row number, padded to three digits for at most 61 rows. No
            // code repeats or begins with another, which the reference walk's loop test on the
            // path text depends on.
            if (random.bounded(4) == 0)
                r.code = u"LWM%1"_s.arg(i, 3, 10, QChar(u'0'));
            rows.push_back(r);
        }
        const reference_result expected = reference_walk(rows);
        catalogue_columns c = columns_of(rows);
        const key_parts parts = classify_key_parts(c, {});
        const ordering_outcome outcome = with_keys(c, parts);
        ASSERT_EQ(c.key, expected.keys) << "round " << round;
        ASSERT_EQ(c.parenid, expected.parents) << "round " << round;
        // Walking the key tree gives the order of comparing the keys.
        ASSERT_EQ(tree_sort(c, parts, outcome), byte_order(c.key)) << "round " << round;
    }
}

// Codes that repeat among siblings, codes that begin with others and a code holding a backslash: the walk of the key
// tree must still give exactly the order of comparing the keys.
TEST(tree_sort, equals_the_byte_order_of_the_keys_whatever_the_codes)
{
    QRandomGenerator random(77);
    // The backslash closing a part takes part in the comparison: "LWM10\" sorts before "LWM1\",
    // since 0 is below the backslash, while the code "LWM1 " sorts before both. Two siblings coded
    // LWM2 have equal keys, so their children mix and neither subtree can simply be walked whole
    // before the other.
    const QStringList codes = { u"LWM1"_s,   u"LWM10"_s,  u"LWM100"_s, u"LWM2"_s, u"LWM2"_s,
                                u"LWM\\9"_s, u8("LWM中"), u"LWMZZ"_s,  u"LWM"_s,  u"LWM1 "_s };
    for (int round = 0; round < 60; ++round) {
        const int n = 2 + int(random.bounded(80));
        std::vector<row> rows{ root_row };
        for (int i = 2; i <= n; ++i) {
            // The names run from n2 to the row count, while the parents are drawn from n0 up to
            // two past it. Four of the possible parents therefore have no row and give orphans.
            row r{ u"n%1"_s.arg(i), u"n%1"_s.arg(random.bounded(n + 3)), QString(), folder };
            if (random.bounded(5) == 0)
                r.parent = u"\\root"_s;
            if (random.bounded(3) == 0)
                r.code = codes.at(qsizetype(random.bounded(quint32(codes.size()))));
            rows.push_back(r);
        }
        catalogue_columns c = columns_of(rows);
        const key_parts parts = classify_key_parts(c, {});
        const ordering_outcome outcome = with_keys(c, parts);
        ASSERT_EQ(tree_sort(c, parts, outcome), byte_order(c.key)) << "round " << round;
    }
}

// The keys made one at a time from pass 2's outcome are those of the reference walk, with loops, missing parents,
// repeated codes (where the sort compares whole keys) and a chain deeper than the row count's digits; pass 2 leaves
// c.key as it is, and the walk of the key tree gives the order of comparing them.
TEST(ordering_keys, made_from_the_links_equal_the_reference_keys_and_sort_alike)
{
    QRandomGenerator random(4242);
    // LWM2 is listed twice to make equal codes more frequent, and "LWM\9" puts the separator
    // inside a part.
    const QStringList codes = { u"LWM1"_s, u"LWM2"_s, u"LWM2"_s, u"LWM\\9"_s, u8("LWM中") };
    for (int round = 0; round < 60; ++round) {
        const int n = 2 + int(random.bounded(90));
        std::vector<row> rows{ root_row };
        for (int i = 2; i <= n; ++i) {
            row r{ u"n%1"_s.arg(i), u"n%1"_s.arg(random.bounded(n + 3)), QString(), folder };
            const quint32 what = random.bounded(10);
            if (what == 0)
                r.parent = u"\\root"_s;
            else if (what == 1)
                r.parent = u"missing"_s;
            else if (what < 5)
                r.parent = u"n%1"_s.arg(i - 1); // long chains
            if (random.bounded(4) == 0)
                r.code = codes.at(qsizetype(random.bounded(quint32(codes.size()))));
            rows.push_back(r);
        }
        // Loops must be told by row here: the repeated codes would make the path text look like a
        // loop where there is none.
        const reference_result expected = reference_walk(rows, true);
        catalogue_columns linked = columns_of(rows);
        const key_parts parts = classify_key_parts(linked, {});
        const ordering_outcome links = write_ordering_links(linked, parts, name_index(linked.sql_id), {});
        ASSERT_TRUE(linked.key.empty()) << "round " << round;
        ASSERT_EQ(linked.parenid, expected.parents) << "round " << round;
        const ordering_keys keys(linked, parts, links);
        ASSERT_EQ(keys.all(), expected.keys) << "round " << round;
        // The sort gets columns without stored keys, so it must reach the order from the parts and
        // links alone.
        ASSERT_EQ(tree_sort(linked, parts, links), byte_order(expected.keys)) << "round " << round;
    }
}

TEST(ordering_keys, of_rows_outside_the_catalogue_are_null)
{
    // Two rows exist, so 0 and 3 are the nearest numbers on either side of the valid range.
    catalogue_columns c = columns_of({ root_row, { u"A"_s, u"\\root"_s, {}, folder } });
    const key_parts parts = classify_key_parts(c, {});
    const ordering_keys keys(c, parts, write_ordering_links(c, parts, name_index(c.sql_id), {}));
    EXPECT_EQ(keys.text(2), u"\\ LWM00\\00002\\"_s);
    EXPECT_TRUE(keys.text(0).isNull());
    EXPECT_TRUE(keys.text(3).isNull());
}

TEST(passes, report_each_row_with_the_step_reached)
{
    catalogue_columns c = columns_of({ root_row, { u"A"_s, u"\\root"_s, {}, folder }, { u"B"_s, u"A"_s, {}, folder } });
    std::vector<long> steps;
    const step_report report = [&](long s) { steps.push_back(s); };
    const key_parts parts = classify_key_parts(c, report);
    (void)with_keys(c, parts, report);
    // The second pass goes on counting where the first ended: with three rows it reports 4 to 6,
    // so the last step is twice the row count.
    EXPECT_EQ(steps, (std::vector<long>{ 1, 2, 3, 4, 5, 6 }));
}

} // namespace
} // namespace zr
