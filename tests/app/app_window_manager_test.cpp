/*
 * Checks who destroys a window once it closes: the manager for windows opened by class name, the
 * caller for one passed to open_response. Each test builds its own manager on the fixture's
 * registry and host, watches the window through a QPointer, closes it and then flushes deferred
 * deletes by hand. The QPointer turns null only when the object is really destroyed, which
 * separates closed from deleted.
 */
#include "app/app_window_manager.h"
#include "host/host_context.h"
#include "host/window_registry.h"
#include "platform/ui/library_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <gtest/gtest.h>

using namespace zr;
using namespace Qt::StringLiterals;

namespace {

class w_plain : public library_window
{
public:
    explicit w_plain(bool closes_on_open = false)
      : library_window(u"w_plain"_s)
      , closes_on_open_(closes_on_open)
    {
    }
    void on_open() override
    {
        // Closing from inside on_open makes the window end before open() has returned to its
        // caller.
        if (closes_on_open_)
            close_window();
    }
    void on_close() override { ++closed; }
    int closed = 0;

private:
    bool closes_on_open_;
};

class w_answer : public library_window
{
public:
    w_answer()
      : library_window(u"w_answer"_s)
    {
        set_response(true);
    }
};

// No event loop runs in these tests, so a deleteLater() would stay pending; sending just the
// DeferredDelete events, for all receivers, carries it out at a known point.
void run_deferred_deletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct manager_fixture : ::testing::Test
{
    manager_fixture()
    {
        registry.add(u"w_plain"_s, u"plain"_s, [](host_context&) { return std::make_unique<w_plain>(); });
        // The same class under a second name: true makes it close while opening, so
        // open(u"w_closing") has no window to hand back and yields null.
        registry.add(u"w_closing"_s, u"closing"_s, [](host_context&) { return std::make_unique<w_plain>(true); });
        registry.add(u"w_answer"_s, u"answer"_s, [](host_context&) { return std::make_unique<w_answer>(); });
    }
    window_registry registry;
    host_context host;
};

} // namespace

TEST_F(manager_fixture, a_window_opened_by_class_name_is_destroyed_once_it_closes)
{
    app_window_manager m(registry, host);
    QPointer<library_window> w = m.open(u"w_plain"_s);
    ASSERT_TRUE(w);
    EXPECT_EQ(m.find(u"w_plain"_s), w.data());
    EXPECT_EQ(m.open(u"w_plain"_s),
              w.data()); // brought forward, not opened twice
    m.close(w);
    EXPECT_EQ(m.find(u"w_plain"_s), nullptr);
    EXPECT_TRUE(m.open_windows().empty());
    run_deferred_deletes();
    EXPECT_TRUE(w.isNull());
}

TEST_F(manager_fixture, a_window_that_closes_while_opening_is_destroyed)
{
    app_window_manager m(registry, host);
    EXPECT_EQ(m.open(u"w_closing"_s), nullptr);
    EXPECT_TRUE(m.open_windows().empty());
    run_deferred_deletes();
}

TEST_F(manager_fixture, a_response_window_is_left_to_its_opener)
{
    app_window_manager m(registry, host);
    QPointer<library_window> seen;
    // Stands in for the user: it gets the open response window and closes it with the text that
    // open_response then returns.
    m.run_response_actions = [&](library_window& w) {
        seen = &w;
        w.close_with_result(u"好"_s);
        run_deferred_deletes();
        EXPECT_FALSE(seen.isNull()); // closed, but still the opener's
    };
    // Even a property that once claimed the window for the manager changes
    // nothing now.
    auto answer = std::make_unique<w_answer>();
    answer->setProperty("zr_owned_by_manager", true);
    EXPECT_EQ(m.open_response(std::move(answer), u"问"_s), u"好"_s);
    // Checked before the next flush, so the deletion can't be owed to a deferred delete still
    // waiting in the queue.
    EXPECT_TRUE(seen.isNull()); // the opener's pointer let it go
    run_deferred_deletes();
}

TEST_F(manager_fixture, a_response_window_opened_by_class_name_off_screen_is_the_managers)
{
    app_window_manager m(registry, host);
    QPointer<library_window> w = m.open(u"w_answer"_s);
    ASSERT_TRUE(w);
    m.close(w);
    run_deferred_deletes();
    EXPECT_TRUE(w.isNull());
}

TEST_F(manager_fixture, a_sheet_goes_with_its_window)
{
    QMdiArea area;
    app_window_manager m(registry, host);
    m.set_mdi_area(&area);
    QPointer<library_window> w = m.open(u"w_plain"_s);
    ASSERT_TRUE(w);
    // The sheet is the QMdiSubWindow wrapped around the window, reachable only as its parent, so
    // it must be taken before the close destroys the window.
    QPointer<QMdiSubWindow> sheet = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_TRUE(sheet);
    m.close(w);
    run_deferred_deletes();
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(sheet.isNull());
    EXPECT_TRUE(area.subWindowList().isEmpty());
}
