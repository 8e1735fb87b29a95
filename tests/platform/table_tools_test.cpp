/*
 * Runs a grid control in a real window over a small SQLite table and checks how its table tools
 * sort, copy, show tooltips and set column widths. The fixture makes a new database, inserts four
 * sites and retrieves them before each test that uses it. Sorting moves the sections of the
 * vertical header and leaves the model's rows where they are, so the tests keep translating
 * between places shown and rows retrieved. Rows and columns count from 0 in the view and from 1 in
 * the data calls. The last two tests need no database.
 */
#include "platform/ui/dw_control.h"
#include "platform/ui/library_window.h"
#include "platform/ui/table_tools.h"
#include "tests/support/test_databases.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace zr;
using namespace Qt::StringLiterals;

namespace {

const data_object& d_sites()
{
    // The column order gives the numbers used below: delay is 1 in the view and 2 in the data
    // calls. The object is static, so the address handed to set_dataobject stays valid for each
    // test.
    static const data_object o{ u"d_sites"_s,
                                { { u"name"_s, column_type::text, 20, u"站点"_s },
                                  { u"delay"_s, column_type::integer, 0, u"延时"_s },
                                  { u"seen"_s, column_type::datetime, 0, u"时间"_s },
                                  { u"note"_s, column_type::text, 400, u"说明"_s } },
                                same_query(u"select name, delay, seen, note from sites order by id"_s),
                                {},
                                {},
                                {},
                                {} };
    return o;
}

// Four sites retrieved from a fresh SQLite file, in an order that is none of the sorted ones: the delays' texts
// sort otherwise than their numbers, and the names' code points otherwise than their pinyin (阿 < 李 < 王 < 张).
class sites_list : public ::testing::Test
{
protected:
    // Connecting comes before the inserts, and the control gets its data object and transaction
    // before it retrieves. An ASSERT inside add() ends only add(), so a failed insert shows again
    // here as a retrieve that does not return 4.
    void SetUp() override
    {
        db_ = test_db::sqlite_database();
        t_.params = db_->params;
        ASSERT_EQ(t_.connect(), 0) << t_.sqlerrtext.toStdString();
        ASSERT_TRUE(t_.execute(
          u"create table sites (id integer primary key, name varchar(20), delay integer, seen datetime, note text)"_s));
        const QString long_note = u"这一段说明很长，"_s.repeated(40);
        // The ids are left to SQLite, which counts them up, so the given order is the order of
        // these calls.
        add(u"王五"_s, 10, u"2027-01-03 09:00:00"_s, u"短"_s);
        add(u"张三"_s, 9, u"2026-12-31 23:59:59"_s, long_note);
        add(u"阿明"_s, 100, u"2027-01-03 08:59:59"_s, u"含\t制表"_s);
        add(u"李四"_s, 2, u"2027-01-01 00:00:00"_s, u"两\n行"_s);
        dw_ = window_.add<dw_control>(u"dw_1"_s);
        dw_->set_dataobject(&d_sites());
        dw_->data().set_transaction(&t_);
        ASSERT_EQ(dw_->data().retrieve(), 4) << dw_->data().last_error().toStdString();
        window_.resize(900, 500);
        dw_->widget()->setGeometry(0, 0, 880, 480);
    }
    void TearDown() override { (void)t_.disconnect(); }

    void add(const QString& name, int delay, const QString& seen, const QString& note)
    {
        ASSERT_TRUE(t_.execute(u"insert into sites (name, delay, seen, note) values (?, ?, ?, ?)"_s,
                               { name, delay, seen, note }));
    }

    QTableView& view() { return *dw_->table(); }

    // The names from the top of the list down, as a person reads them.
    QString shown_names()
    {
        QStringList names;
        const QHeaderView& rows = *view().verticalHeader();
        // Each place shown is turned into the row retrieved there; the 1 is added because data()
        // counts rows from 1.
        for (int v = 0; v < rows.count(); ++v)
            names << dw_->data().text(rows.logicalIndex(v) + 1, 1);
        return names.join(u' ');
    }

    void click_title(int column)
    {
        QHeaderView& header = *view().horizontalHeader();
        // The middle of the title, as a press near its edge would drag the column's width instead
        // of sorting.
        const QPoint at(header.sectionViewportPosition(column) + header.sectionSize(column) / 2, header.height() / 2);
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, at);
    }

    void show()
    {
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }

    // Members go in reverse order: the window with its control is destroyed before the transaction
    // the control was given, and that before the database it connects to.
    std::unique_ptr<test_db::test_database> db_;
    transaction t_;
    library_window window_{ u"w_test"_s };
    dw_control* dw_ = nullptr;
};

} // namespace

TEST_F(sites_list, three_clicks_on_a_title_sort_ascending_then_descending_then_bring_the_given_order_back)
{
    show();
    struct sort_case
    {
        int column;
        QString ascending;
    };
    const std::vector<sort_case> cases = {
        { 0, u"阿明 李四 王五 张三"_s }, // pinyin, not code points
        { 1, u"李四 张三 王五 阿明"_s }, // 2 < 9 < 10 < 100, not as texts
        { 2, u"张三 李四 阿明 王五"_s }, // by time
    };
    const QString given = u"王五 张三 阿明 李四"_s;
    ASSERT_EQ(shown_names(), given);
    QSignalSpy changes(&dw_->tools(), &table_tools::sort_changed);
    const QHeaderView& header = *view().horizontalHeader();
    for (const sort_case& c : cases) {
        SCOPED_TRACE(c.column);
        // No two sites share a value in these columns, so descending is exactly ascending read
        // backwards.
        QStringList descending = c.ascending.split(u' ');
        std::reverse(descending.begin(), descending.end());
        const struct
        {
            QString names;
            table_sort sort;
        } steps[] = { { c.ascending, { c.column, Qt::AscendingOrder } },
                      { descending.join(u' '), { c.column, Qt::DescendingOrder } },
                      { given, {} } };
        for (const auto& step : steps) {
            changes.clear();
            click_title(c.column);
            EXPECT_EQ(shown_names(), step.names);
            EXPECT_EQ(dw_->tools().sort(), step.sort);
            EXPECT_EQ(header.sortIndicatorSection(), step.sort.column);
            if (!step.sort.given_order()) {
                EXPECT_EQ(header.sortIndicatorOrder(), step.sort.order);
            }
            // One click, one signal; a second would mean the change was reported twice. The ASSERT
            // also keeps at(0) from reading an empty list.
            ASSERT_EQ(changes.count(), 1);
            EXPECT_EQ(changes.at(0).at(0).value<table_sort>(), step.sort);
        }
    }
    click_title(0);
    // section_text() takes the row retrieved and returns the place shown: 王五, index 0, stands
    // third behind 阿明 and 李四.
    const auto* rows = qobject_cast<const row_position_header*>(view().verticalHeader());
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->section_text(2), u"1"_s); // 阿明, the third row retrieved, stands first
    EXPECT_EQ(rows->section_text(0), u"3"_s);
    // The grid itself is as retrieved: what windows read by row number is unchanged.
    EXPECT_EQ(dw_->data().text(1, 1), u"王五"_s);
}

TEST_F(sites_list, sorting_keeps_the_current_row_and_a_click_names_the_row_it_lands_on)
{
    show();
    view().setCurrentIndex(view().model()->index(3, 0)); // 李四
    long clicked = 0;
    dw_->on_clicked = [&](long row) { clicked = row; };
    click_title(1);
    // The current index names a model row, so it stays 3 although 李四, with the smallest delay, now
    // stands first.
    EXPECT_EQ(view().currentIndex().row(), 3);
    EXPECT_EQ(view().currentIndex().data().toString(), u"李四"_s);
    // The place at the top holds model row 3, so the click must report row 4 of the data, not 1.
    const QRect top = view().visualRect(view().model()->index(view().verticalHeader()->logicalIndex(0), 0));
    QTest::mouseClick(view().viewport(), Qt::LeftButton, {}, top.center());
    ASSERT_GT(clicked, 0);
    EXPECT_EQ(dw_->data().text(clicked, 1), u"李四"_s);
    EXPECT_EQ(clicked, 4);
}

TEST_F(sites_list, rows_retrieved_again_are_sorted_as_chosen_and_a_sort_set_from_outside_shows)
{
    show();
    dw_->tools().set_sort({ 1, Qt::DescendingOrder });
    EXPECT_EQ(shown_names(), u"阿明 王五 张三 李四"_s);
    EXPECT_EQ(view().horizontalHeader()->sortIndicatorSection(), 1);
    // A delay of 50 belongs between 100 and 10, so the new site must come second without another
    // set_sort().
    add(u"赵六"_s, 50, u"2027-01-02 00:00:00"_s, {});
    ASSERT_EQ(dw_->data().retrieve(), 5);
    EXPECT_EQ(shown_names(), u"阿明 赵六 王五 张三 李四"_s);
    // A title row kept between starts sorts the rows again as it comes back.
    const QByteArray titles = view().horizontalHeader()->saveState();
    dw_->tools().set_sort({ 9, Qt::AscendingOrder }); // no such column: the given order
    EXPECT_EQ(shown_names(), u"王五 张三 阿明 李四 赵六"_s);
    EXPECT_EQ(dw_->tools().sort(), table_sort{});
    // The saved state carries the sort indicator; restoring it must bring back both the tools'
    // sort and the order of the rows, which the call above had dropped.
    ASSERT_TRUE(view().horizontalHeader()->restoreState(titles));
    EXPECT_EQ(dw_->tools().sort(), (table_sort{ 1, Qt::DescendingOrder }));
    EXPECT_EQ(shown_names(), u"阿明 赵六 王五 张三 李四"_s);
}

TEST_F(sites_list, a_row_added_or_deleted_in_a_sorted_list_leaves_the_others_in_order)
{
    show();
    dw_->tools().set_sort({ 1, Qt::AscendingOrder });
    ASSERT_EQ(shown_names(), u"李四 张三 王五 阿明"_s);
    ASSERT_TRUE(dw_->data().delete_row(2)); // 张三
    EXPECT_EQ(shown_names(), u"李四 王五 阿明"_s);
    const long added = dw_->data().insert_row(2);
    ASSERT_TRUE(dw_->data().set_item(added, 1, u"赵六"_s));
    // Where the new row stands is left open: its name is cut out, and simplified() closes the gap
    // it leaves, so just the order of the other three is compared.
    QString others = shown_names();
    EXPECT_EQ(others.remove(u"赵六"_s).simplified(), u"李四 王五 阿明"_s);
    EXPECT_EQ(view().verticalHeader()->count(), 4);
}

TEST_F(sites_list, copy_puts_the_selected_cells_under_their_titles_as_tab_separated_lines)
{
    show();
    dw_->tools().set_sort({ 0, Qt::AscendingOrder }); // copied in the order shown
    QItemSelectionModel& selection = *view().selectionModel();
    const QAbstractItemModel& m = *view().model();
    const auto range = [&](int top, int left, int bottom, int right) {
        return QItemSelectionRange(m.index(top, left), m.index(bottom, right));
    };
    const auto cells = [&](std::initializer_list<QItemSelectionRange> ranges) {
        QItemSelection chosen;
        for (const QItemSelectionRange& r : ranges)
            chosen.append(r);
        return chosen;
    };
    struct copy_case
    {
        const char* name;
        QItemSelection chosen;
        QString text;
    };
    // The ranges name model rows, the texts follow the order shown, 阿明 李四 王五 张三: model row 3 is
    // copied before row 0. Only columns with a selected cell get a title. Cells apart span two
    // rows and two columns, in which the unselected ones stay empty, hence the leading and the
    // trailing tab.
    const std::vector<copy_case> cases = {
        { "rows",
          cells({ range(0, 0, 0, 3), range(3, 0, 3, 3) }),
          u"站点\t延时\t时间\t说明\n李四\t2\t2027-01-01 00:00:00\t\"两\n行\"\n王五\t10\t2027-01-03 09:00:00\t短"_s },
        { "a range of cells",
          cells({ range(2, 1, 3, 2) }),
          u"延时\t时间\n100\t2027-01-03 08:59:59\n2\t2027-01-01 00:00:00"_s },
        { "cells apart", cells({ range(0, 0, 0, 0), range(2, 3, 2, 3) }), u"站点\t说明\n\t\"含\t制表\"\n王五\t"_s },
    };
    for (const copy_case& c : cases) {
        SCOPED_TRACE(c.name);
        selection.select(c.chosen, QItemSelectionModel::ClearAndSelect);
        QApplication::clipboard()->clear();
        view().setFocus();
        QTest::keyClick(&view(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), c.text);
        // Emptied again, so the action cannot pass on the text the shortcut left.
        QApplication::clipboard()->clear();
        dw_->tools().copy_action()->trigger();
        EXPECT_EQ(QApplication::clipboard()->text(), c.text);
    }
    selection.clearSelection();
    view().setCurrentIndex(m.index(1, 0));
    // Setting the current cell also selects it; clearing afterwards leaves a current cell with
    // nothing selected, and that one cell is what is copied.
    selection.clearSelection();
    EXPECT_EQ(dw_->tools().copy_text(), u"站点\n张三"_s);
}

TEST_F(sites_list, a_cut_off_cell_shows_its_whole_text_as_tooltip)
{
    show();
    view().setColumnWidth(3, 80);
    const auto at = [&](int row) { return view().visualRect(view().model()->index(row, 3)).center(); };
    const QString long_note = dw_->data().text(2, 4);
    EXPECT_EQ(dw_->tools().clipped_text(at(1)), long_note);
    EXPECT_EQ(dw_->tools().clipped_text(at(0)), QString()); // 短 fits
    // A second line counts as cut off even though both lines are narrow enough.
    EXPECT_EQ(dw_->tools().clipped_text(at(3)), u"两\n行"_s);
    // Sent straight to the viewport, which spares the test the wait for the hover delay.
    QHelpEvent help(QEvent::ToolTip, at(1), view().viewport()->mapToGlobal(at(1)));
    QApplication::sendEvent(view().viewport(), &help);
    EXPECT_EQ(QToolTip::text(), long_note);
}

TEST_F(sites_list, columns_fit_their_titles_and_contents_when_first_shown_a_long_text_held_back)
{
    // Read before show(), because the widths are fitted at the first showing.
    const QHeaderView& header = *view().horizontalHeader();
    const int before = header.sectionSize(0);
    show();
    const QFontMetrics metrics(view().font());
    EXPECT_GE(header.sectionSize(2), metrics.horizontalAdvance(u"2027-01-03 09:00:00"_s));
    EXPECT_LT(header.sectionSize(0), before); // short names
    EXPECT_LT(header.sectionSize(3), metrics.horizontalAdvance(dw_->data().text(2, 4)) / 2);
    // A width set later stays when the rows come again.
    view().setColumnWidth(0, 333);
    ASSERT_EQ(dw_->data().retrieve(), 4);
    EXPECT_EQ(header.sectionSize(0), 333);
}

TEST(table_tools, a_plain_table_widget_sorts_its_texts_by_value_too)
{
    QTableWidget table(3, 1);
    table.setHorizontalHeaderLabels({ u"次数"_s });
    const QStringList given = { u"10"_s, u"9"_s, u"abc"_s };
    for (int r = 0; r < 3; ++r)
        table.setItem(r, 0, new QTableWidgetItem(given[r]));
    auto* tools = new table_tools(&table);
    EXPECT_EQ(table_tools::of(&table), tools);
    tools->set_sort({ 0, Qt::AscendingOrder });
    QStringList shown;
    // The items stay in their rows, so the order shown is read through the header. By number 9
    // comes before 10, where texts would put 10 first, and abc follows the numbers.
    for (int v = 0; v < 3; ++v)
        shown << table.item(table.verticalHeader()->logicalIndex(v), 0)->text();
    EXPECT_EQ(shown, QStringList({ u"9"_s, u"10"_s, u"abc"_s }));
}

TEST(table_tools, a_tab_a_line_break_or_a_leading_quote_is_quoted_as_spreadsheets_read_it)
{
    // A quoted cell is wrapped in quotes and its own quotes are doubled, so a cell that is itself
    // in quotes ends up with three on each side. A quote further in needs nothing: the last case
    // stays as it is.
    const std::pair<QString, QString> cases[] = {
        { u"平常"_s, u"平常"_s },         { u"a\tb"_s, u"\"a\tb\""_s },
        { u"a\r\nb"_s, u"\"a\r\nb\""_s }, { u"\"引\""_s, u"\"\"\"引\"\"\""_s },
        { u"中\"间"_s, u"中\"间"_s },
    };
    for (const auto& [cell, tsv] : cases)
        EXPECT_EQ(tsv_cell(cell), tsv) << cell.toStdString();
}
