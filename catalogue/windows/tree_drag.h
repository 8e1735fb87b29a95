#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

namespace zr {

class tree_control;

// Moving an item of a tree by dragging it with the left button onto another. The drag starts once the pointer moved
// the platform's drag distance from where the button went down on an item; while it lasts the pointer shows whether
// the item under it takes the drop (may_drop), and the tree neither selects nor scrolls with the pointer. Releasing
// the button over an item that takes it runs drop; anywhere else, or after Escape, nothing happens.
class tree_drag final : public QObject
{
public:
    struct hooks
    {
        std::function<bool(long dragged, long onto)> may_drop;
        std::function<void(long dragged, long onto)> drop;
    };

    tree_drag(tree_control& tree, hooks h);

    bool dragging() const { return dragged_ != 0; }
    // The item the pointer is over during a drag, and whether it takes the drop.
    long over() const { return over_; }
    bool accepted() const { return accepted_; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool pressed(const QPoint& at);
    bool moved(const QPoint& at);
    bool released(const QPoint& at);
    void cancel();

    tree_control& tree_;
    hooks hooks_;
    long pressed_on_ = 0;
    QPoint pressed_at_;
    long dragged_ = 0;
    long over_ = 0;
    bool accepted_ = false;
};

} // namespace zr
