/*
 * Follows the lifetime of a window's controls and their widgets through guarded pointers, which
 * turn null when their object is destroyed. The window is ended once by leaving its scope and once
 * by its parent widget.
 */
#include "platform/ui/basic_controls.h"
#include "platform/ui/dw_control.h"
#include "platform/ui/library_window.h"
#include "platform/ui/tree_control.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace zr;
using namespace Qt::StringLiterals;

namespace {

struct made_controls
{
    std::vector<QPointer<control>> controls;
    std::vector<QPointer<QWidget>> widgets;

    void add(control* c)
    {
        controls.emplace_back(c);
        widgets.emplace_back(c->widget());
    }
    // Empty lists would also count as gone, so the controls must be recorded first.
    bool all_gone() const
    {
        return std::all_of(controls.begin(), controls.end(), [](const auto& c) { return c.isNull(); }) &&
               std::all_of(widgets.begin(), widgets.end(), [](const auto& w) { return w.isNull(); });
    }
};

made_controls fill(library_window& w)
{
    made_controls made;
    made.add(w.add<mle_control>(u"mle_1"_s));
    made.add(w.add<cb_control>(u"cb_1"_s, u"确定"_s));
    made.add(w.add<dw_control>(u"dw_1"_s));
    made.add(w.add<tree_control>(u"tv_1"_s));
    return made;
}

} // namespace

TEST(library_window, the_window_alone_owns_its_controls_and_the_workspace_their_widgets)
{
    // Declared outside the block so that the pointers can still be asked after the window has
    // ended.
    made_controls made;
    {
        library_window w(u"w_test"_s);
        made = fill(w);
        for (control* c : w.controls()) {
            EXPECT_EQ(c->parent(), nullptr) << c->name().toStdString();
            EXPECT_EQ(&c->owner(), &w);
            EXPECT_EQ(c->widget()->parentWidget(), w.workspace()) << c->name().toStdString();
            EXPECT_EQ(w.find_control(c->name()), c);
        }
        EXPECT_FALSE(made.all_gone());
    }
    EXPECT_TRUE(made.all_gone());
}

TEST(library_window, a_window_destroyed_with_the_sheet_that_holds_it_takes_its_controls_once)
{
    auto holder = std::make_unique<QWidget>();
    // The parent deletes this window, so the test must not; a guarded pointer replaces the raw one
    // for the check afterwards.
    auto* w = new library_window(u"w_test"_s, holder.get());
    const made_controls made = fill(*w);
    const QPointer<library_window> window(w);
    holder.reset();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(made.all_gone());
}
