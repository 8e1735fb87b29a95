/*
 * Checks that a grid announces each change of its rows before making it and reports it afterwards,
 * and that the table model of a dw_control turns this into correct Qt model signals. The fixture
 * fills a grid with a, b, c and then swaps the stored rows for d and e, so a second retrieval is
 * visible. The first two tests record the grid's own signals; the others watch the model, where
 * rows and columns count from 0 while the grid counts from 1.
 */
#include "platform/core/grid.h"
#include "platform/ui/dw_control.h"
#include "platform/ui/library_window.h"
#include "tests/support/test_databases.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace zr;
using namespace Qt::StringLiterals;

namespace {

std::string lines(const QStringList& texts)
{
    // Joined into one string so that gtest shows a failed comparison line by line.
    return texts.join(u'\n').toStdString();
}

const data_object& d_letters()
{
    // Static because grids are given its address, so it has to outlive them. The column numbers
    // used below follow from this order: letter is 1 and n is 2.
    static const data_object o{ u"d_letters"_s,
                                { { u"letter"_s, column_type::text, 10, u"Letter"_s, {}, true },
                                  { u"n"_s, column_type::integer, 0, u"N"_s, {}, true } },
                                same_query(u"select letter, n from letters order by n"_s),
                                {},
                                {},
                                u"letters"_s,
                                { u"letter"_s } };
    return o;
}

// A grid of the rows a, b, c (n = 1, 2, 3), as retrieved from a fresh SQLite file, that retrieves d, e when asked
// again.
class letters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db_ = test_db::sqlite_database();
        t_.params = db_->params;
        ASSERT_EQ(t_.connect(), 0) << t_.sqlerrtext.toStdString();
        ASSERT_TRUE(t_.execute(u"create table letters (letter varchar(10) primary key, n integer)"_s));
        for (const auto& [letter, n] : { std::pair{ "a", 1 }, { "b", 2 }, { "c", 3 } })
            ASSERT_TRUE(t_.execute(u"insert into letters values (?, ?)"_s, { QString::fromLatin1(letter), n }));
        g_.set_dataobject(&d_letters());
        g_.set_transaction(&t_);
        ASSERT_EQ(g_.retrieve(), 3);
        // Only the table changes here; the grid keeps a, b, c until it retrieves again.
        ASSERT_TRUE(t_.execute(u"delete from letters"_s));
        ASSERT_TRUE(t_.execute(u"insert into letters values ('d', 4), ('e', 5)"_s));
    }
    void TearDown() override { (void)t_.disconnect(); }

    QString letters_of_grid() const
    {
        QString out;
        // A row without a letter adds nothing, so the text stays "abc" when an empty row is
        // inserted.
        for (long r = 1; r <= g_.row_count(); ++r)
            out += g_.text(r, 1);
        return out;
    }

    // Every signal of the grid with the rows as they were when it came.
    QStringList record(const std::function<void()>& change)
    {
        QStringList heard;
        // Reads the grid at the moment of the signal, which shows whether the signal came before
        // or after the change.
        const auto note = [&](const QString& what) { heard << what + u' ' + letters_of_grid(); };
        std::vector<QMetaObject::Connection> c{
            QObject::connect(&g_, &grid::about_to_reset, [&] { note(u"about_to_reset"_s); }),
            QObject::connect(&g_, &grid::rows_reset, [&] { note(u"rows_reset"_s); }),
            QObject::connect(
              &g_, &grid::about_to_insert_row, [&](long r) { note(u"about_to_insert_row %1"_s.arg(r)); }),
            QObject::connect(&g_, &grid::row_inserted, [&](long r) { note(u"row_inserted %1"_s.arg(r)); }),
            QObject::connect(
              &g_, &grid::about_to_delete_row, [&](long r) { note(u"about_to_delete_row %1"_s.arg(r)); }),
            QObject::connect(&g_, &grid::row_deleted, [&](long r) { note(u"row_deleted %1"_s.arg(r)); }),
            QObject::connect(
              &g_, &grid::cell_changed, [&](long r, int col) { note(u"cell_changed %1 %2"_s.arg(r).arg(col)); }),
        };
        change();
        // The handlers refer to locals of this call, and the same grid is recorded again for the
        // next case, so none may stay connected.
        for (const auto& connection : c)
            QObject::disconnect(connection);
        return heard;
    }

    // A data window over the letters that holds the given ones, numbered from 1.
    dw_control& data_window(const QStringList& rows)
    {
        auto* dw = window_.add<dw_control>(u"dw_1"_s);
        dw->set_dataobject(&d_letters());
        dw->data().set_transaction(&t_);
        for (qsizetype i = 0; i < rows.size(); ++i)
            dw->data().append_retrieved({ rows.at(i), int(i + 1) });
        return *dw;
    }

    // The order matters at destruction: window and grid go first, then the transaction they use,
    // then the database.
    std::unique_ptr<test_db::test_database> db_;
    transaction t_;
    grid g_;
    library_window window_{ u"w_test"_s };
};

} // namespace

TEST_F(letters, every_change_of_the_rows_is_announced_before_it_happens_and_reported_after)
{
    struct change_case
    {
        const char* name;
        std::function<void(grid&)> change;
        QStringList heard;
    };
    // An expected entry is the signal, its arguments and the letters at that moment:
    // "about_to_insert_row 4 abc" is an append to three rows. A case with an empty list must leave
    // the grid silent.
    const std::vector<change_case> cases = {
        { "retrieve", [](grid& g) { (void)g.retrieve(); }, { u"about_to_reset abc"_s, u"rows_reset de"_s } },
        { "sort", [](grid& g) { g.sort(u"letter D"_s); }, { u"about_to_reset abc"_s, u"rows_reset cba"_s } },
        { "reorder",
          [](grid& g) {
              // Each number names the old row that moves to that place: 2, 3, 1 turns abc into
              // bca.
              g.reorder({ 2, 3, 1 });
          },
          { u"about_to_reset abc"_s, u"rows_reset bca"_s } },
        { "reset", [](grid& g) { g.reset(); }, { u"about_to_reset abc"_s, u"rows_reset "_s } },
        { "another data object",
          [](grid& g) { g.set_dataobject(&d_letters()); },
          { u"about_to_reset abc"_s, u"rows_reset "_s } },
        { "insert_row before row 2",
          [](grid& g) { g.insert_row(2); },
          { u"about_to_insert_row 2 abc"_s, u"row_inserted 2 abc"_s } },
        { "insert_row appending",
          [](grid& g) { g.insert_row(0); },
          { u"about_to_insert_row 4 abc"_s, u"row_inserted 4 abc"_s } },
        { "append_retrieved",
          [](grid& g) {
              // Unlike insert_row, the row is reported with its values already in it, so the
              // letters read abcz.
              g.append_retrieved({ u"z"_s, 26 });
          },
          { u"about_to_insert_row 4 abc"_s, u"row_inserted 4 abcz"_s } },
        { "delete_row", [](grid& g) { g.delete_row(1); }, { u"about_to_delete_row 1 abc"_s, u"row_deleted 1 bc"_s } },
        { "set_item", [](grid& g) { g.set_item(2, 1, u"x"_s); }, { u"cell_changed 2 1 axc"_s } },
        // Changes that do not happen are not announced.
        { "delete_row beyond the last", [](grid& g) { g.delete_row(4); }, {} },
        { "reorder naming a row twice",
          [](grid& g) {
              // Row 1 comes twice and row 3 is missing, so this is no reordering of the three
              // rows.
              g.reorder({ 1, 1, 2 });
          },
          {} },
        { "set_item beyond the last column", [](grid& g) { g.set_item(1, 3, 1); }, {} },
        { "sort by an unknown column", [](grid& g) { g.sort(u"#3 A"_s); }, {} },
        // A batch is one reset, whatever it does inside, a retrieval and a nested batch included.
        { "reset_scope",
          [](grid& g) {
              // Step by step: abc becomes xbc, an empty row goes on top, row 3 is then b and is
              // deleted, the sort puts c before x, and y is appended, giving cxy.
              const grid::reset_scope batch(g);
              g.set_item(1, 1, u"x"_s);
              g.insert_row(1);
              g.delete_row(3);
              {
                  // The end of the inner batch must stay silent, because the outer one is still
                  // open.
                  const grid::reset_scope inner(g);
                  g.sort(u"letter A"_s);
              }
              g.append_retrieved({ u"y"_s, 25 });
          },
          { u"about_to_reset abc"_s, u"rows_reset cxy"_s } },
        { "reset_scope over a retrieval",
          [](grid& g) {
              // The reset and the retrieval would each announce themselves outside a batch. Here d
              // and e arrive unannounced, d becomes f, and one report shows fe.
              const grid::reset_scope batch(g);
              g.reset();
              (void)g.retrieve();
              g.set_item(1, 1, u"f"_s);
          },
          { u"about_to_reset abc"_s, u"rows_reset fe"_s } },
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        if (i > 0) { // every case starts from the three rows again
            // A new connection and a new SQLite database undo what the last case did. The signals
            // this causes go unheard, as recording has not started yet.
            TearDown();
            SetUp();
        }
        EXPECT_EQ(lines(record([&] { cases[i].change(g_); })), lines(cases[i].heard)) << cases[i].name;
    }
}

TEST_F(letters, a_failed_retrieval_still_ends_the_reset_it_announced)
{
    ASSERT_TRUE(t_.execute(u"drop table letters"_s));
    // The rows are gone although nothing replaced them: the report comes with no letters after its
    // name.
    const QStringList heard = record([&] { EXPECT_EQ(g_.retrieve(), -1); });
    EXPECT_EQ(lines(heard), lines({ u"about_to_reset abc"_s, u"rows_reset "_s }));
    EXPECT_FALSE(g_.last_error().isEmpty());
}

TEST_F(letters, the_table_keeps_the_model_contract_through_every_change)
{
    dw_control& dw = data_window({});
    grid& g = dw.data();
    QAbstractItemModel& m = dw.table_model();
    // Attached before the first change, the tester checks the model's signals and indexes
    // throughout and aborts the run at the first breach.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Shows n first and letter second, so the letter sits in model column 1, which the lambdas
    // below read.
    dw.table_model().set_display_columns({ 2, 1 });

    // What the model shows when it says a change is coming must still be the rows before it.
    QStringList seen;
    const auto shown = [&m] {
        QString out;
        for (int r = 0; r < m.rowCount(); ++r)
            out += m.data(m.index(r, 1), Qt::DisplayRole).toString();
        return out;
    };
    QObject::connect(&m, &QAbstractItemModel::modelAboutToBeReset, [&] { seen << u"reset from "_s + shown(); });
    QObject::connect(&m, &QAbstractItemModel::modelReset, [&] { seen << u"reset to "_s + shown(); });
    // The row about to go must still be readable here, so its letter is fetched by the announced
    // index.
    QObject::connect(&m, &QAbstractItemModel::rowsAboutToBeRemoved, [&](const QModelIndex&, int first, int) {
        seen << u"removing "_s + m.data(m.index(first, 1), Qt::DisplayRole).toString() + u" of "_s + shown();
    });
    QObject::connect(&m, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int) {
        seen << u"inserted at %1: "_s.arg(first) + shown();
    });

    ASSERT_EQ(g.retrieve(), 2); // d, e
    g.append_retrieved({ u"a"_s, 1 });
    // The new row has no letter yet, so the model's report reads "inserted at 0: dea"; b only
    // arrives with the next call.
    const long r = g.insert_row(1);
    g.set_item(r, 1, u"b"_s);
    // The row of b has no n and sorts ahead of 1, 4 and 5, which turns bdea into bade.
    ASSERT_TRUE(g.sort(u"n A"_s));
    ASSERT_TRUE(g.delete_row(2));
    // Old row 3 comes first, then 1 and 2: bde becomes ebd.
    ASSERT_TRUE(g.reorder({ 3, 1, 2 }));
    {
        // Both changes reach the model as one reset from ebd to xbd; the appended row is empty and
        // adds no letter.
        const grid::reset_scope batch(g);
        g.set_item(1, 1, u"x"_s);
        g.insert_row(0);
    }
    g.reset();

    const QStringList expected = { u"reset from "_s,        u"reset to de"_s,     u"inserted at 2: dea"_s,
                                   u"inserted at 0: dea"_s, u"reset from bdea"_s, u"reset to bade"_s,
                                   u"removing a of bade"_s, u"reset from bde"_s,  u"reset to ebd"_s,
                                   u"reset from ebd"_s,     u"reset to xbd"_s,    u"reset from xbd"_s,
                                   u"reset to "_s };
    EXPECT_EQ(lines(seen), lines(expected));
}

TEST_F(letters, a_row_the_view_holds_stays_with_it_when_rows_above_come_and_go)
{
    dw_control& dw = data_window({ u"a"_s, u"b"_s, u"c"_s });
    grid& g = dw.data();
    QAbstractItemModel& m = dw.table_model();
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // A persistent index is moved by the model only if row changes are signalled as insertions and
    // removals; here it starts on c, grid row 3.
    const QPersistentModelIndex held(m.index(2, 0));
    QSignalSpy renumbered(&m, &QAbstractItemModel::headerDataChanged);

    ASSERT_TRUE(g.delete_row(1));
    EXPECT_EQ(held.row(), 1);
    EXPECT_EQ(held.data().toString().toStdString(), "c");
    ASSERT_EQ(renumbered.size(), 1); // the row numbers below the deleted one moved up
    EXPECT_EQ(renumbered.at(0).at(0).value<Qt::Orientation>(), Qt::Vertical);
    // First and last row whose number changed: the deletion leaves two rows, model rows 0 and 1,
    // and both moved up.
    EXPECT_EQ(renumbered.at(0).at(1).toInt(), 0);
    EXPECT_EQ(renumbered.at(0).at(2).toInt(), 1);

    g.insert_row(1);
    EXPECT_EQ(held.row(), 2);
    EXPECT_EQ(held.data().toString().toStdString(), "c");
    g.insert_row(0); // appended below: no row number moves
    // Two in total: one from the deletion and one from the insertion at the top.
    EXPECT_EQ(renumbered.size(), 2);

    // Grid row 3 is model row 2, where the held index now stands, so the index must show the new
    // text.
    g.set_item(3, 1, u"C"_s);
    EXPECT_EQ(held.data().toString().toStdString(), "C");
    ASSERT_TRUE(g.sort(u"#1 A"_s)); // a reset: nothing is held across it
    EXPECT_FALSE(held.isValid());
}

TEST_F(letters, a_changed_cell_is_redrawn_only_where_its_column_is_shown)
{
    dw_control& dw = data_window({ u"a"_s, u"b"_s });
    grid& g = dw.data();
    QAbstractItemModel& m = dw.table_model();
    // With only the letter shown, grid column 1 is model column 0 and n has no model column at
    // all.
    dw.table_model().set_display_columns({ 1 });
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);

    g.set_item(2, 2, 9); // column n is not shown
    EXPECT_EQ(changed.size(), 0);
    g.set_item(2, 1, u"x"_s);
    ASSERT_EQ(changed.size(), 1);
    // Both corners of the changed area are the same cell: grid row 2, column 1 is model index 1,
    // 0.
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>(), m.index(1, 0));
    EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>(), m.index(1, 0));
    EXPECT_TRUE(m.setData(m.index(0, 0), u"y"_s, Qt::EditRole)); // typed into the table
    EXPECT_EQ(g.text(1, 1).toStdString(), "y");
    // One more signal, not two: an edit made through the model must not be reported once by the
    // model and again by way of the grid.
    EXPECT_EQ(changed.size(), 2);
}
