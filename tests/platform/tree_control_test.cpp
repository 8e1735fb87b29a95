/*
 * Drives the tree and the data window inside a library_window and checks what they report by
 * handle, through their Qt models and in their dumps. Tree items are known by the number that
 * insert_item_last returns, which then serves as parent or target in later calls. A
 * QAbstractItemModelTester watches the model in most tests, so changes are checked for consistency
 * as well as for their visible result. Rebuilds go between set_redraw(false) and set_redraw(true).
 */
#include "platform/ui/dw_control.h"
#include "platform/ui/library_window.h"
#include "platform/ui/tree_control.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace zr;

namespace {
// Gives the labels of the direct children of h in their order, without anything deeper.
QStringList labels_below(tree_control& t, long h)
{
    QStringList out;
    for (long c : t.children(h))
        out << t.label(c);
    return out;
}
} // namespace

TEST(tree_view, items_by_handle_with_redraw_off_and_on)
{
    library_window w(QStringLiteral("w_test"));
    auto* tv = w.add<tree_control>(QStringLiteral("tv_1"));
    // Listens to the model's signals from here on and ends the program at the first broken rule,
    // so the inserts and deletes below are checked without lines of their own.
    QAbstractItemModelTester tester(tv->view()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    tv->set_pictures({ QStringLiteral("Library!"), QStringLiteral("Window!") });

    // Handle 0 means no item: an empty tree gives it here and find_path gives it for an unknown
    // path. As a parent it puts the new item at the top level.
    EXPECT_EQ(tv->first_item(), 0);
    EXPECT_FALSE(tv->delete_item(tv->first_item())); // nothing to delete in an empty tree
    tv->set_redraw(false);
    // Handles are valid at once, even with redraw off: root and a already serve as parents before
    // the tree is shown again.
    const long root = tv->insert_item_last(0, QStringLiteral("VORDEN"), 1);
    const long a = tv->insert_item_last(root, QStringLiteral("A"), 2);
    const long c = tv->insert_item_last(a, QStringLiteral("C/D"), 2);
    tv->insert_item_last(root, QStringLiteral("B"), 2);
    tv->set_redraw(true);
    tv->expand(root);
    const long e = tv->insert_item_last(a, QStringLiteral("E"), 1); // inserted while shown

    EXPECT_EQ(tv->first_item(), root);
    EXPECT_EQ(labels_below(*tv, root), (QStringList{ QStringLiteral("A"), QStringLiteral("B") }));
    EXPECT_EQ(tv->parent_item(c), a);
    // A path is a list of labels, so the slash in C/D is an ordinary character and splits nothing.
    EXPECT_EQ(tv->find_path({ QStringLiteral("VORDEN"), QStringLiteral("A"), QStringLiteral("C/D") }), c);
    EXPECT_EQ(tv->find_path({ QStringLiteral("VORDEN"), QStringLiteral("X") }), 0);
    EXPECT_TRUE(tv->expanded(root));
    // Opening an item does not open its children.
    EXPECT_FALSE(tv->expanded(a));

    ASSERT_TRUE(tv->delete_item(a)); // with everything below it
    // The two lost items came in differently, c with redraw off and e while the tree was shown;
    // both must go with their parent.
    EXPECT_FALSE(tv->is_item(c));
    EXPECT_FALSE(tv->is_item(e));
    EXPECT_EQ(labels_below(*tv, root), QStringList{ QStringLiteral("B") });
    const QJsonObject dump = tv->dump();
    EXPECT_EQ(dump.value(QStringLiteral("tree")).toArray().size(), 1);

    // Everything is opened first, so the delete removes rows that the view has open.
    tv->expand_all(root);
    ASSERT_TRUE(tv->delete_item(root));
    EXPECT_EQ(tv->first_item(), 0);
    EXPECT_EQ(tv->item_count(), 0);
}

TEST(tree_view, rebuilding_with_redraw_off_keeps_the_model_consistent)
{
    library_window w(QStringLiteral("w_test"));
    auto* tv = w.add<tree_control>(QStringLiteral("tv_1"));
    QAbstractItemModelTester tester(tv->view()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (int round = 0; round < 3; ++round) {
        tv->set_redraw(false);
        // In the first round the tree is empty, first_item gives 0 and nothing is deleted. Later
        // rounds remove the old root with all that is below it.
        tv->delete_item(tv->first_item());
        const long root = tv->insert_item_last(0, QStringLiteral("root"), 1);
        long last = root;
        // Each multiple of 5 goes below the root and the next four each go below the one before,
        // which makes ten chains of five: 0 to 4, 5 to 9, and so on up to 45 to 49.
        for (int i = 0; i < 50; ++i)
            last = tv->insert_item_last(i % 5 ? last : root, QString::number(i), 1);
        tv->set_redraw(true);
        tv->expand_all(root);
        // The root and the 50 items below it.
        EXPECT_EQ(tv->item_count(), 51);
        // The whole tree went: handles start afresh, and every label is its own, an empty one too.
        EXPECT_EQ(root, 1);
        EXPECT_EQ(tv->label(last), QStringLiteral("49"));
        // Handles follow the order of insertion: label 0 has root + 1, so label 46 has root + 47.
        EXPECT_EQ(tv->find_path({ QStringLiteral("root"), QStringLiteral("45"), QStringLiteral("46") }), root + 47);
        const long empty = tv->insert_item_last(last, QStringLiteral(""), 1);
        EXPECT_TRUE(tv->label(empty).isEmpty());
        EXPECT_EQ(tv->label(root), QStringLiteral("root"));
    }
}

TEST(tree_view, open_items_and_the_current_one_are_told)
{
    library_window w(QStringLiteral("w_test"));
    auto* tv = w.add<tree_control>(QStringLiteral("tv_1"));
    QAbstractItemModelTester tester(tv->view()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    std::vector<long> told;
    // Set before the first insert, so a call caused by adding, opening or closing items would show
    // up in told.
    tv->on_current_changed = [&told](long h) { told.push_back(h); };
    const long root = tv->insert_item_last(0, QStringLiteral("root"), 1);
    const long a = tv->insert_item_last(root, QStringLiteral("A"), 1);
    const long a1 = tv->insert_item_last(a, QStringLiteral("A1"), 1);
    tv->insert_item_last(a1, QStringLiteral("Q"), 1);
    tv->expand(root);
    tv->expand(a);
    tv->expand(a1);
    tv->collapse(a);
    // A closed parent keeps its child open for when it opens again.
    EXPECT_EQ(tv->expanded_items(), (std::vector<long>{ root, a1 }));
    // Being open is not enough to be in view: the parent of a1 is closed.
    EXPECT_FALSE(tv->in_view(a1));

    tv->select_item(a);
    // One selection gives one call, with the handle of the item that became current.
    EXPECT_EQ(told, std::vector<long>{ a });
    EXPECT_EQ(tv->current_item(), a);
    EXPECT_TRUE(tv->is_selected(a));
    EXPECT_FALSE(tv->is_selected(root));
    // Hidden and shown again, as a rebuild does: the open items are open in the view too.
    tv->set_redraw(false);
    tv->set_redraw(true);
    // Asks the view itself about the root, since the control's own record of open items could be
    // right while the view shows them closed.
    EXPECT_TRUE(tv->view()->isExpanded(tv->view()->model()->index(0, 0)));
    EXPECT_FALSE(tv->expanded(a));
}

TEST(tree_view, an_item_below_the_visible_rows_is_not_in_view_until_it_is_current)
{
    library_window w(QStringLiteral("w_test"));
    auto* tv = w.add<tree_control>(QStringLiteral("tv_1"));
    // 150 pixels are far too few for 201 rows, so the last child starts out below the visible
    // part.
    tv->view()->setGeometry(0, 0, 200, 150);
    w.show();
    const long root = tv->insert_item_last(0, QStringLiteral("root"), 1);
    long last = root;
    for (int i = 0; i < 200; ++i)
        last = tv->insert_item_last(root, QString::number(i), 1);
    tv->expand(root);
    tv->select_item(root);
    EXPECT_TRUE(tv->in_view(root));
    EXPECT_FALSE(tv->in_view(last));
    // Making the last item current scrolls to it, and the root leaves the view at the top.
    tv->select_item(last);
    EXPECT_TRUE(tv->in_view(last));
    EXPECT_FALSE(tv->in_view(root));
}

TEST(data_window, table_presentation_follows_the_grid)
{
    // The control is given the address of this object, which as a static outlives the window.
    static const data_object o{ QStringLiteral("d_t"),
                                { { QStringLiteral("a"), column_type::text, 10, QStringLiteral("A") },
                                  { QStringLiteral("b"), column_type::integer, 0, QStringLiteral("B") } },
                                same_query(QStringLiteral("select 1")),
                                {},
                                {},
                                {},
                                {} };
    library_window w(QStringLiteral("w_test"));
    auto* dw = w.add<dw_control>(QStringLiteral("dw_1"));
    dw->set_dataobject(&o);
    QAbstractItemModelTester tester(&dw->table_model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Data columns count from 1 and model columns from 0: model column 0 now shows column 2,
    // headed B, and model column 1 shows column 1.
    dw->table_model().set_display_columns({ 2, 1 });
    // The rule belongs to data column 1 and gets the cell's value: x turns red, anything else
    // green.
    dw->table_model().set_text_color_rule(
      1, [](const QVariant& v) { return v.toString() == u"x" ? QColor(255, 0, 0) : QColor(0, 255, 0); });
    const long r = dw->data().insert_row(0);
    dw->data().set_item(r, 1, QStringLiteral("x"));
    dw->data().set_item(r, 2, 7);
    QAbstractItemModel& m = dw->table_model();
    EXPECT_EQ(m.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("B"));
    EXPECT_EQ(m.data(m.index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("x"));
    EXPECT_EQ(m.data(m.index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    // The dump keeps the order of the data columns, not that of the display: the 7 of column b is
    // at index 1, though the table shows it first.
    EXPECT_EQ(dw->dump().value(QStringLiteral("rows")).toArray().at(0).toArray().at(1).toInt(), 7);
}
