/*
 * Checks the lookups and upward walks that read a catalogue grid, and the plan from which the grid
 * is rebuilt in tree order. A helper fills a grid with name and parent pairs, and the tests ask
 * for rows, children and ancestors, also after edits to the grid. The last test plans a catalogue
 * with irregular entries, writes it to a grid and hands the plan's parent index to a tree, whose
 * answers must agree with a plain search.
 */
#include "catalogue/logic/catalogue_tree.h"

#include "catalogue/logic/catalogue_names.h"
#include "catalogue/logic/d_vorden_tool.h"
#include "platform/core/grid.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

namespace col = vorden_tool_col;

struct entry
{
    QString sql_id;
    QString parenid;
};

// A catalogue grid holding the entries in this order (row 1 the first).
std::unique_ptr<grid> catalogue_of(const std::vector<entry>& entries)
{
    auto g = std::make_unique<grid>();
    // Set before the first row goes in, since this gives the grid the columns that the cells are
    // written to.
    g->set_dataobject(&d_vorden_tool());
    for (const entry& e : entries) {
        const long r = g->insert_row();
        g->set_item(r, col::sql_id, e.sql_id);
        g->set_item(r, col::parenid, e.parenid);
    }
    return g;
}

// The root row carries this name as its own parent too, so a child lookup for the root finds the
// root row itself.
const QString root = u"\\root"_s;

struct walk_case
{
    const char* what;
    std::vector<entry> entries;
    QString start;
    walk_stop stop;
    // Grid rows in the order met, the start first. The entry the walk stops at is not included, so
    // a walk that starts at the root gives none.
    std::vector<long> rows;
    walk_end end;
    // The name at which the walk ended, with or without a row: the missing parent's name for a
    // broken link, null for an empty parent cell.
    QString last;
};

TEST(catalogue_tree, walks_up_the_parents)
{
    // In the loop case C leads to A and B, which name each other. The walk returns rows 4, 2, 3,
    // 2, 3 before it ends, five rows from a catalogue of four, so callers must expect repeated
    // rows when the end is a loop. In the last case X's parent A is found at row 2, not at the
    // later row 4.
    const std::vector<walk_case> cases = {
        { "an entry below two folders",
          { { root, root }, { u"A"_s, root }, { u"B"_s, u"A"_s }, { u"q.x"_s, u"B"_s } },
          u"q.x"_s,
          walk_stop::at_root,
          { 4, 3, 2 },
          walk_end::root,
          root },
        { "the root itself", { { root, root } }, root, walk_stop::at_root, {}, walk_end::root, root },
        { "parents in a loop, met once around and more",
          { { root, root }, { u"A"_s, u"B"_s }, { u"B"_s, u"A"_s }, { u"C"_s, u"A"_s } },
          u"C"_s,
          walk_stop::at_root,
          { 4, 2, 3, 2, 3 },
          walk_end::loop,
          u"A"_s },
        { "a parent that no row has",
          { { root, root }, { u"A"_s, root }, { u"B"_s, u"gone"_s } },
          u"B"_s,
          walk_stop::at_root,
          { 3 },
          walk_end::missing,
          u"gone"_s },
        { "a missing parent cell",
          { { root, root }, { u"A"_s, {} } },
          u"A"_s,
          walk_stop::at_root,
          { 2 },
          walk_end::no_parent,
          {} },
        { "a name that no row has",
          { { root, root } },
          u"nobody"_s,
          walk_stop::at_root,
          {},
          walk_end::missing,
          u"nobody"_s },
        { "the SYSTEM subtree, stopping there",
          { { root, root }, { u"SYSTEM"_s, root }, { u"S1"_s, u"SYSTEM"_s } },
          u"S1"_s,
          walk_stop::at_root_or_system,
          { 3 },
          walk_end::system,
          u"SYSTEM"_s },
        { "the SYSTEM subtree, walked through",
          { { root, root }, { u"SYSTEM"_s, root }, { u"S1"_s, u"SYSTEM"_s } },
          u"S1"_s,
          walk_stop::at_root,
          { 3, 2 },
          walk_end::root,
          root },
        { "a repeated name goes on from its first row",
          { { root, root }, { u"A"_s, root }, { u"B"_s, u"A"_s }, { u"A"_s, u"B"_s }, { u"X"_s, u"A"_s } },
          u"X"_s,
          walk_stop::at_root,
          { 5, 2 },
          walk_end::root,
          root },
    };
    for (const walk_case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto g = catalogue_of(c.entries);
        // The tree reads the grid it was given, so the grid must outlive it.
        const catalogue_tree tree(*g);
        const ancestor_walk walk = tree.ancestors(c.start, c.stop);
        EXPECT_EQ(walk.rows, c.rows);
        EXPECT_EQ(walk.end, c.end);
        EXPECT_EQ(walk.last, c.last);
    }
}

TEST(catalogue_tree, lookups_follow_the_grid)
{
    const auto g = catalogue_of({ { root, root }, { u"A"_s, root }, { u"B"_s, u"A"_s }, { u"A"_s, u"B"_s } });
    const catalogue_tree tree(*g);
    // Two rows are named A and the first one is returned. Zero means that no row was found, as for
    // the null name below.
    EXPECT_EQ(tree.row_of(u"A"_s), 2);
    EXPECT_EQ(tree.row_of(QString()), 0);
    EXPECT_EQ(tree.first_child_row(u"A"_s), 3);
    EXPECT_EQ(tree.first_child_row(u"B"_s), 4);
    EXPECT_EQ(tree.parent_of(3), u"A"_s);

    // A rename, a move and a new row without a rebuild.
    g->set_item(2, col::sql_id, u"A2"_s);
    // With row 2 renamed, the later row of the same name becomes the first A.
    EXPECT_EQ(tree.row_of(u"A"_s), 4);
    EXPECT_EQ(tree.row_of(u"A2"_s), 2);
    // B was A's only child, so after the move a lookup for A's children gives 0. The root's first
    // child stays row 1, the root row itself.
    g->set_item(3, col::parenid, root);
    EXPECT_EQ(tree.first_child_row(u"A"_s), 0);
    EXPECT_EQ(tree.first_child_row(root), 1);
    // Inserting before row 1 moves the others down by one, so A2 goes from row 2 to row 3 and B
    // from 3 to 4. The new row names A as its parent and is now A's first child.
    const long r = g->insert_row(1);
    g->set_item(r, col::sql_id, u"N"_s);
    g->set_item(r, col::parenid, u"A"_s);
    EXPECT_EQ(tree.row_of(u"N"_s), 1);
    EXPECT_EQ(tree.row_of(u"A2"_s), 3);
    EXPECT_EQ(tree.first_child_row(u"A"_s), 1);

    const catalogue_lookup lookup = tree.lookup();
    EXPECT_EQ(lookup.rows, 5);
    EXPECT_EQ(lookup.row_of(u"B"_s), 4);
    EXPECT_EQ(lookup.parent_of(4), root);
}

// Labels of the plan's tree: each sorted row's label with its parent item's label, in tree order.
QStringList planned_tree(const std::vector<QString>& names, const rebuild_plan& plan)
{
    QStringList out;
    // Goes from tree row to retrieval row through the plan's order, because the names are in
    // retrieval order.
    const auto label = [&](long k) { return names[size_t(plan.order[size_t(k - 1)] - 1)]; };
    for (long k = 2; k <= plan.rows(); ++k)
        out << label(plan.items[size_t(k)].parent_row) + u" > "_s + label(k);
    return out;
}

// The plan is the same whether its names stay in c.sql_id or are read, once the parents are linked, where the rows
// keep them as UTF-8 (as the grid does).
TEST(catalogue_tree, plans_the_rebuild)
{
    // A folder with a task-menu folder and its task menu, a loop, an entry whose parent is gone, the SYSTEM
    // subtree and a repeated name.
    const std::vector<entry> entries = { { u"A"_s, root },       { root, root },        { u"T"_s, u"A"_s },
                                         { u"T1"_s, u"T"_s },    { u"L1"_s, u"L2"_s },  { u"L2"_s, u"L1"_s },
                                         { u"O"_s, u"gone"_s },  { u"SYSTEM"_s, root }, { u"S1"_s, u"SYSTEM"_s },
                                         { u"A"_s, u"SYSTEM"_s } };
    for (const bool kept_elsewhere : { false, true }) {
        SCOPED_TRACE(kept_elsewhere ? "names read where they are kept" : "names in the columns");
        catalogue_columns c;
        // The callback hands out views into these byte arrays, so they must stay alive and
        // unchanged while the plan is made.
        std::vector<QByteArray> kept;
        for (const entry& e : entries) {
            c.sql_id.push_back(e.sql_id);
            kept.push_back(e.sql_id.toUtf8());
            c.parenid.push_back(e.parenid);
            // Root and the names beginning with T get task-menu codes: T gets "LWM00T" and T1
            // "LWM001". The others have none, and only T1 is not a folder.
            const bool task = e.sql_id.startsWith(u'T');
            c.sql_nono.push_back(e.sql_id == root ? u"LWM00"_s : task ? u"LWM00"_s + e.sql_id.right(1) : QString());
            c.folder.push_back(e.sql_id != u"T1"_s ? 1 : 0);
        }
        // Copied before planning, so that the labels checked below do not depend on what the
        // planning leaves in c.sql_id.
        const std::vector<QString> names = c.sql_id;
        long last_step = 0;
        // Left empty in the first round, which makes the planner take the names from the columns.
        name_index::utf8_cells cells;
        if (kept_elsewhere)
            cells = [&kept](long row, QByteArrayView* bytes) {
                *bytes = kept[size_t(row - 1)];
                return true;
            };
        rebuild_plan plan = plan_rebuild(
          c, [&](long step) { last_step = step; }, cells);
        // Two passes over ten rows report 20 steps, with either source of names.
        EXPECT_EQ(last_step, 2 * c.rows());
        ASSERT_EQ(plan.rows(), c.rows());
        // The root was retrieved second but must come first in the tree.
        EXPECT_EQ(names[size_t(plan.order[0] - 1)], root);
        EXPECT_EQ(planned_tree(names, plan),
                  (QStringList{ u"\\root > A"_s,
                                u"A > T"_s,
                                u"T > T1"_s,
                                u"\\root > SYSTEM"_s,
                                u"SYSTEM > S1"_s,
                                u"SYSTEM > A"_s,
                                // The row that closes the loop goes below the root.
                                u"\\root > L1"_s,
                                u"L1 > L2"_s,
                                u"\\root > O"_s }));
        // Counts each item's children again from the parent rows. Tree row 1 has no parent, so the
        // inner loop starts at 2.
        for (long k = 1; k <= plan.rows(); ++k) {
            long below = 0;
            for (long j = 2; j <= plan.rows(); ++j)
                below += plan.items[size_t(j)].parent_row == k ? 1 : 0;
            EXPECT_EQ(plan.children[size_t(k)], below) << k;
        }
        // Only T is a task menu with a task menu below it. A also has one as a child but has no
        // task-menu code itself.
        QStringList opened;
        for (long k = 2; k <= plan.rows(); ++k)
            if (plan.expand[size_t(k)])
                opened << names[size_t(plan.order[size_t(k - 1)] - 1)];
        EXPECT_EQ(opened, QStringList{ u"T"_s });
        // The plan's name index answers with retrieval rows: the A at row 1 wins over the one at
        // row 10, and a name without a row gives 0.
        EXPECT_EQ(plan.names.first_row(u"A"_s), 1);
        EXPECT_EQ(plan.names.first_row(u"O"_s), 7);
        EXPECT_EQ(plan.names.first_row(u"gone"_s), 0);

        // The rebuild's index of the parents answers as a search of the grid it leaves would, the loop's re-hung row
        // included, so that the lookups need not make it again.
        const std::unique_ptr<grid> g = catalogue_of(entries);
        // The grid must be in tree order before the tree adopts the parents, as the index is then
        // compared with a search of this grid. The vector has one element more than there are
        // rows.
        write_rebuild(*g, plan, c, std::vector<long>(size_t(c.rows()) + 1, 0), u"VORDEN"_s);
        catalogue_tree tree(*g);
        tree.adopt_parents(c, plan.order);
        // L2 lost its child when L1 was hung below the root, so 0 is expected for it, while "gone"
        // is still the parent named by O.
        for (const QString& name : { root, u"A"_s, u"T"_s, u"L1"_s, u"L2"_s, u"SYSTEM"_s, u"gone"_s, u"T1"_s }) {
            long first = 0;
            for (long r = 1; r <= g->row_count() && first == 0; ++r)
                first = g->text(r, col::parenid) == name ? r : 0;
            EXPECT_EQ(tree.first_child_row(name), first) << name.toStdString();
        }

        // Comes last because the checks above read the items and the child counts, which are both
        // emptied here.
        plan.release_items();
        EXPECT_TRUE(plan.items.empty());
        EXPECT_TRUE(plan.children.empty());
    }
}

} // namespace
} // namespace zr
