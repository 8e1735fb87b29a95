/*
 * Drives a text field with an attached calendar by keys, mouse and input method, and checks what
 * text the field ends up with and where the calendar appears. The fixture first sets a fixed clock
 * for the whole process and shows a real window, which the events and positions need. A test then
 * adds a calendar to a field, opens it, picks or cancels in the day table, and reads back the text
 * or the popup's state. Picking writes the text and closes the popup; Escape only closes it.
 */
#include "platform/core/clock.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/date_time_picker.h"
#include "platform/ui/library_window.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFrame>
#include <QInputMethodEvent>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

using namespace zr;
using namespace Qt::StringLiterals;

namespace {

// The field of a window with a calendar, the process's clock standing at 2027-01-03 10:20:30.
class date_field : public ::testing::Test
{
protected:
    void SetUp() override
    {
        set_app_clock(&clock_);
        window_.resize(600, 300);
        field_ = window_.add<sle_control>(u"sle_until"_s);
        field_->widget()->setGeometry(10, 10, 300, 30);
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }
    // The process holds a pointer to this fixture's clock_, which dies with the fixture, so it is
    // cleared before that.
    void TearDown() override { set_app_clock(nullptr); }

    // Keys typed into the calendar's days, as a person moves through them.
    void keys_to_days(const std::vector<Qt::Key>& keys, date_time_picker& picker)
    {
        // QCalendarWidget keeps its days in an inner table view, and that view handles the keys.
        QWidget* days = picker.calendar()->findChild<QTableView*>();
        ASSERT_NE(days, nullptr);
        for (Qt::Key key : keys)
            QTest::keyClick(days, key);
    }

    void click_day(int day, date_time_picker& picker)
    {
        auto* days = picker.calendar()->findChild<QTableView*>();
        ASSERT_NE(days, nullptr);
        const QAbstractItemModel& m = *days->model();
        // Row 0 holds the day names. The table also shows days of the neighbouring months, so a
        // very low or high day number may be met there first; day 15 lies in the shown month
        // alone.
        for (int r = 1; r < m.rowCount(); ++r)
            for (int col = 0; col < m.columnCount(); ++col)
                if (m.index(r, col).data().toInt() == day) {
                    QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(m.index(r, col)).center());
                    return;
                }
        FAIL() << "no day " << day;
    }

    // Latin text as keys; Chinese as an input method commits it.
    void type(const QString& text)
    {
        bool latin = true;
        for (QChar ch : text)
            latin = latin && ch.unicode() < 0x80;
        if (latin) {
            QTest::keyClicks(field_->edit(), text);
            return;
        }
        // Simulated key clicks cannot produce Chinese, so a text with any character beyond ASCII
        // is committed whole in one event.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(field_->edit(), &commit);
    }

    fixed_clock clock_{ QDateTime(QDate(2027, 1, 3), QTime(10, 20, 30)) };
    library_window window_{ u"w_test"_s };
    sle_control* field_ = nullptr;
};

TEST_F(date_field, a_day_picked_from_the_calendar_is_written_in_the_fields_format_and_typing_still_works)
{
    struct pick_case
    {
        const char* name;
        QString format;
        QString typed;
        QTime hour;                // set beside the calendar; null: left as it came
        std::vector<Qt::Key> keys; // empty: the mouse clicks the 15th of the month shown
        QString written;
    };
    // A text that is no time falls back to the clock: 2027-01-03 10:20:30, moved one day left, is
    // written without seconds as 2027-01-02 10:20.
    const std::vector<pick_case> cases = {
        { "the day after the typed one",
          u"yyyy-MM-dd HH:mm"_s,
          u"2026-12-31 08:30"_s,
          {},
          { Qt::Key_Right, Qt::Key_Return },
          u"2027-01-01 08:30"_s },
        { "a week before, another hour",
          u"yyyy-MM-dd HH:mm:ss"_s,
          u"2027-02-10 23:59:59"_s,
          QTime(18, 0, 5),
          { Qt::Key_Up, Qt::Key_Return },
          u"2027-02-03 18:00:05"_s },
        { "nothing typed: now", u"yyyy-MM-dd HH:mm:ss"_s, {}, {}, { Qt::Key_Return }, u"2027-01-03 10:20:30"_s },
        { "not a time: now",
          u"yyyy-MM-dd HH:mm"_s,
          u"明天"_s,
          {},
          { Qt::Key_Left, Qt::Key_Return },
          u"2027-01-02 10:20"_s },
        { "a date alone", u"yyyy-MM-dd"_s, u"2027-03-01"_s, {}, { Qt::Key_Left, Qt::Key_Return }, u"2027-02-28"_s },
        { "a day clicked", u"yyyy-MM-dd HH:mm"_s, u"2027-05-02 07:45"_s, {}, {}, u"2027-05-15 07:45"_s },
    };
    for (const pick_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new, empty field at the same place, hidden again at the end. A child
        // added to a window already shown stays hidden until show is called.
        field_ = window_.add<sle_control>(QString::fromLatin1(c.name));
        field_->widget()->setGeometry(10, 50, 300, 30);
        field_->widget()->show();
        date_time_picker* picker = field_->add_calendar(c.format);
        // The time editor exists only for formats with hours, so a case that sets hour needs an H
        // in its format.
        EXPECT_EQ(picker->time() != nullptr, c.format.contains(u'H'));
        type(c.typed);
        EXPECT_EQ(field_->text(), c.typed);
        picker->button()->trigger();
        ASSERT_TRUE(picker->popup()->isVisible());
        // The hour goes first, because picking the day writes the text and closes the popup.
        if (c.hour.isValid())
            picker->time()->setTime(c.hour);
        if (c.keys.empty())
            click_day(15, *picker);
        else
            keys_to_days(c.keys, *picker);
        EXPECT_EQ(field_->text(), c.written);
        EXPECT_FALSE(picker->popup()->isVisible());
        field_->widget()->hide();
    }
}

TEST_F(date_field, esc_closes_the_calendar_and_leaves_the_typed_text)
{
    date_time_picker* picker = field_->add_calendar(u"yyyy-MM-dd HH:mm"_s);
    EXPECT_EQ(field_->add_calendar(u"yyyy-MM-dd HH:mm"_s), picker);
    QTest::keyClicks(field_->edit(), u"2027-01-05 12:00"_s);
    picker->open();
    // Right moves the selection to 2027-01-06 before Escape, so a move that wrote itself into the
    // field would show.
    keys_to_days({ Qt::Key_Right, Qt::Key_Escape }, *picker);
    EXPECT_FALSE(picker->popup()->isVisible());
    EXPECT_EQ(field_->text(), u"2027-01-05 12:00"_s);
}

// A field near an edge or a corner of the screen shows the whole calendar on the screen, beside the field and
// without covering it: under the field where there is room, else above it, moved left where the right edge is near.
TEST_F(date_field, the_calendar_stays_on_the_screen_beside_its_field)
{
    date_time_picker* picker = field_->add_calendar(u"yyyy-MM-dd HH:mm"_s);
    const QRect room = window_.screen()->availableGeometry();
    struct near_edge
    {
        const char* where;
        QPoint field_at; // the field's top left on the screen
        bool below;
    };
    for (const near_edge& c : { near_edge{ "top left", room.topLeft() + QPoint(10, 10), true },
                                near_edge{ "right edge", QPoint(room.right() - 100, room.top() + 10), true },
                                near_edge{ "bottom", QPoint(room.left() + 10, room.bottom() - 40), false },
                                near_edge{ "bottom right", QPoint(room.right() - 100, room.bottom() - 40), false } }) {
        // The field lies at (10, 10) in its parent, so the first case puts the window at the
        // room's own corner.
        window_.move(c.field_at - field_->widget()->pos());
        // A window system may apply the move later, so the event loop runs before positions are
        // read.
        QTest::qWait(20);
        picker->open();
        const QRect shown = picker->popup()->geometry();
        const QRect field(field_->edit()->mapToGlobal(QPoint(0, 0)), field_->edit()->size());
        EXPECT_TRUE(room.contains(shown)) << c.where;
        EXPECT_FALSE(shown.intersects(field)) << c.where;
        EXPECT_EQ(shown.top() >= field.bottom(), c.below) << c.where;
        QTest::keyClick(picker->calendar(), Qt::Key_Escape);
        EXPECT_FALSE(picker->popup()->isVisible()) << c.where;
    }
}

} // namespace
