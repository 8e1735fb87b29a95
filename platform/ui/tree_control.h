#pragma once

#include "platform/ui/control_base.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QJsonArray>
#include <QTreeView>

#include <functional>
#include <vector>

namespace zr {

class tree_model;

// Tree view whose items are reached by handle (0 stands for the top level). Pictures are 1-based indexes into the
// tree's picture list; the selected picture is the same index.
class tree_control final : public control
{
    Q_OBJECT

public:
    tree_control(library_window& owner, const QString& name);
    ~tree_control() override;
    QString kind() const override;

    void set_pictures(const QStringList& stock_names);
    const QStringList& picture_names() const { return picture_names_; }
    // What each picture means, by the same index, shown as the tooltip of the items that carry it.
    void set_picture_tips(const QStringList& tips);
    QString picture_tip(int picture) const;

    // Inserts an item as the last child of parent (0: the top level); its handle.
    long insert_item_last(long parent, const QString& label, int picture);
    // Room for this many more items with labels of so many characters in all, and for so many children of one
    // item: a big tree is built without growing.
    void reserve(long items, long label_chars = 0);
    void reserve_children(long handle, long count);
    long first_item() const; // the first top-level item, 0 when the tree is empty
    long parent_item(long handle) const;
    std::vector<long> children(long handle) const;
    QString label(long handle) const;
    // Gives the item another label, in place.
    void set_label(long handle, const QString& label);
    int picture(long handle) const;
    bool is_item(long handle) const;
    // Deletes the item and everything below it.
    bool delete_item(long handle);
    void expand(long handle);
    void expand_all(long handle);
    void collapse(long handle);
    // Closes and then opens many items, in the tree as it is shown; the column is fitted to the labels once, after
    // all of them, rather than after each.
    void change_expanded(const std::vector<long>& close, const std::vector<long>& open);
    bool expanded(long handle) const;
    // The items that are expanded, shown or below a collapsed one, in handle order.
    std::vector<long> expanded_items() const;
    void set_redraw(bool on);
    long item_count() const;

    // The item reached by labels from the first top-level item ("root/child/grandchild"); 0 when there is none.
    long find_path(const QStringList& labels) const;
    // The labels from the first top-level item down to handle, as find_path takes them; empty for 0.
    QStringList label_path(long handle) const;
    QJsonObject dump() const override;

    // The item the keyboard works on (the current item); 0 when none. select_item makes handle current and scrolls
    // it into view.
    long current_item() const;
    void select_item(long handle);
    // Whether the item's row lies in the visible part of the view (its ancestors expanded, scrolled to).
    bool in_view(long handle) const;
    bool is_selected(long handle) const;
    // The item under a point of the view's viewport; 0 when none.
    long item_at(const QPoint& at) const;
    // Where the item is drawn in the view's viewport, once scrolled into view (its ancestors must be expanded).
    QRect item_rect(long handle);

    std::function<void(long)> on_clicked;
    std::function<void(long)> on_rclicked;
    std::function<void(long)> on_dclicked;
    // The current item changed to handle, by the keyboard, a click or select_item.
    std::function<void(long)> on_current_changed;

    QTreeView* view() const { return view_; }

private:
    QJsonArray dump_children(long handle) const;
    void set_expanded(long handle, bool open);
    void sync_expansion();

    QTreeView* view_;
    tree_model* model_;
    QStringList picture_names_;
};

} // namespace zr
