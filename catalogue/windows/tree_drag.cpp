/*
 * Turns the mouse events of a tree's viewport into a drag of one item onto another. A left press
 * notes the item, moves past the drag distance start the drag and ask may_drop about the item
 * underneath, and the release runs drop if the last answer was yes. dragged_ is the state that
 * counts: nonzero means a drag is on, and cancel() clears it with the rest.
 */
#include "catalogue/windows/tree_drag.h"

#include "platform/ui/tree_control.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeView>

namespace zr {

tree_drag::tree_drag(tree_control& tree, hooks h)
  : QObject(&tree)
  , tree_(tree)
  , hooks_(std::move(h))
{
    tree_.view()->viewport()->installEventFilter(this);
    // Escape reaches the view, not its viewport; this filter sees it before the window's keys do.
    tree_.view()->installEventFilter(this);
}

bool tree_drag::eventFilter(QObject* watched, QEvent* event)
{
    const bool on_viewport = watched == tree_.view()->viewport();
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* e = static_cast<QMouseEvent*>(event);
            if (on_viewport && e->button() == Qt::LeftButton)
                return pressed(e->position().toPoint());
            if (on_viewport && dragging()) {
                // Another button during a drag ends it, as Escape does.
                cancel();
                return true;
            }
            break;
        }
        case QEvent::MouseMove: {
            const auto* e = static_cast<QMouseEvent*>(event);
            if (on_viewport && (e->buttons() & Qt::LeftButton))
                return moved(e->position().toPoint());
            break;
        }
        case QEvent::MouseButtonRelease: {
            const auto* e = static_cast<QMouseEvent*>(event);
            if (on_viewport && e->button() == Qt::LeftButton)
                return released(e->position().toPoint());
            break;
        }
        case QEvent::KeyPress:
            if (dragging() && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                cancel();
                return true;
            }
            break;
        case QEvent::FocusOut:
        case QEvent::Hide:
            // The drag ends here, but the event still goes on to the view.
            if (dragging())
                cancel();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

bool tree_drag::pressed(const QPoint& at)
{
    // A press starts from clean state, whatever an earlier one left behind.
    cancel();
    pressed_on_ = tree_.item_at(at);
    pressed_at_ = at;
    // The press itself is the view's: it makes the item current, as a click does.
    return false;
}

bool tree_drag::moved(const QPoint& at)
{
    if (!dragging()) {
        // The distance is horizontal plus vertical: with a limit of 10, 6 across and 3 down is
        // still a click, 6 and 4 starts the drag.
        if (pressed_on_ == 0 || (at - pressed_at_).manhattanLength() < QApplication::startDragDistance())
            return false;
        dragged_ = pressed_on_;
    }
    const long onto = tree_.item_at(at);
    // may_drop is asked only when the item underneath changes, not for every move.
    if (onto != over_) {
        over_ = onto;
        accepted_ = onto != 0 && onto != dragged_ && hooks_.may_drop && hooks_.may_drop(dragged_, onto);
        tree_.view()->viewport()->setCursor(accepted_ ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
    }
    // During a drag the pointer does not select what it passes over.
    return true;
}

bool tree_drag::released(const QPoint& at)
{
    pressed_on_ = 0;
    if (!dragging())
        return false;
    (void)moved(at);
    // The move above brought over_ and accepted_ up to the release point. They are copied because
    // cancel() clears them, and it runs first so that the hook finds no drag in progress.
    const long dragged = dragged_, onto = over_;
    const bool drop = accepted_;
    cancel();
    if (drop && hooks_.drop)
        hooks_.drop(dragged, onto);
    return true;
}

void tree_drag::cancel()
{
    if (dragging())
        tree_.view()->viewport()->unsetCursor();
    pressed_on_ = 0;
    dragged_ = 0;
    over_ = 0;
    accepted_ = false;
}

} // namespace zr
