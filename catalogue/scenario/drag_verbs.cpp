// Scenario verbs of dragging in the catalogue tree: the left button pressed on an item, the pointer moved, the
// button released, as a person with a mouse does; Escape is `tree-key Escape`.
#include "catalogue/scenario/register_catalogue_verbs.h"
#include "catalogue/windows/tree_drag.h"
#include "catalogue/windows/w_vorden_tool.h"
#include "host/scenario_verbs.h"
#include "platform/ui/tree_control.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// Where the pointer is in tv_1's viewport while the button is held.
QPoint pointer_at;

w_vorden_tool& catalogue_window(scenario_host& d)
{
    return d.window_as<w_vorden_tool>(u"w_vorden_tool"_s);
}

// The labels of a label path, "/" between them and "\/" for a slash inside one.
QStringList labels_of(const QString& path)
{
    QStringList labels{ QString() };
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (path.at(i) == u'\\' && i + 1 < path.size() && path.at(i + 1) == u'/')
            labels.last() += path.at(++i);
        else if (path.at(i) == u'/')
            labels << QString();
        else
            labels.last() += path.at(i);
    }
    return labels;
}

// A point on the item's label, the item scrolled into view.
QPoint point_on(scenario_host& d, const QString& path)
{
    tree_control& tree = const_cast<tree_control&>(catalogue_window(d).tree());
    const long h = tree.find_path(labels_of(path));
    if (h == 0)
        d.fail(u"tree item not found: "_s + path);
    const QRect r = tree.item_rect(h);
    if (!r.isValid())
        d.fail(u"tree item not on show: "_s + path);
    return { r.left() + 2, r.center().y() };
}

void send_mouse(scenario_host& d, QEvent::Type type, const QPoint& at, Qt::MouseButtons held)
{
    QWidget* viewport = catalogue_window(d).tree().view()->viewport();
    QMouseEvent e(type, QPointF(at), viewport->mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &e);
    d.pump();
}

// `tree-drag PATH`: the left button down on the item, and the pointer moved the drag distance along its label.
void start_drag(scenario_host& d, const QStringList& a)
{
    pointer_at = point_on(d, a.at(0));
    send_mouse(d, QEvent::MouseButtonPress, pointer_at, Qt::LeftButton);
    pointer_at += QPoint(QApplication::startDragDistance(), 0);
    send_mouse(d, QEvent::MouseMove, pointer_at, Qt::LeftButton);
}

// `tree-over PATH`: the pointer, button held, moved onto the item; prints {"over": label or null, "drop": whether
// the item takes the drop, "cursor": "move" or "forbidden"}, or {"dragging": false} when no drag is on.
void move_over(scenario_host& d, const QStringList& a)
{
    pointer_at = point_on(d, a.at(0));
    send_mouse(d, QEvent::MouseMove, pointer_at, Qt::LeftButton);
    const w_vorden_tool& w = catalogue_window(d);
    if (!w.drag().dragging()) {
        d.print({ { u"dragging"_s, false } });
        return;
    }
    const long over = w.drag().over();
    const Qt::CursorShape shape = w.tree().view()->viewport()->cursor().shape();
    d.print({ { u"over"_s, over ? QJsonValue(w.tree().label(over)) : QJsonValue() },
              { u"drop"_s, w.drag().accepted() },
              { u"cursor"_s, shape == Qt::DragMoveCursor ? u"move"_s : u"forbidden"_s } });
}

// `tree-drop`: the left button released where the pointer is.
void release(scenario_host& d, const QStringList&)
{
    send_mouse(d, QEvent::MouseButtonRelease, pointer_at, Qt::NoButton);
}

} // namespace

void add_drag_verbs(scenario_verb_registry& verbs)
{
    verbs.add(u"tree-drag"_s, 1, start_drag);
    verbs.add(u"tree-over"_s, 1, move_over);
    verbs.add(u"tree-drop"_s, 0, release);
}

} // namespace zr
