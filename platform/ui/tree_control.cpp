/*
 * Keeps a tree of labelled items in flat storage and shows it through a QTreeView. An item's
 * handle travels as the internal id of its model index, so a signal from the view leads straight
 * back to the node, while handle 0 stands for the root above the top items or for no item. Changes
 * go to the model, and the view is told of them only while redraw is on; with redraw off one model
 * reset stays open until set_redraw(true) ends it. The expanded flag in the nodes outlives such a
 * reset and is used to open the items in the view again.
 */
#include "platform/ui/tree_control.h"

#include "platform/ui/library_window.h"
#include "resources/resources.h"

#include <QContextMenuEvent>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyledItemDelegate>

#include <algorithm>
#include <span>

using namespace Qt::StringLiterals;

namespace zr {

// One item, described by offsets and handles instead of pointers, so it stays right when the
// model's shared buffers grow and move.
struct tree_node
{
    std::uint32_t label_at = 0; // the label's place in the model's label text
    // Holds null_label when the label is a null string; label_at means nothing then.
    std::uint32_t label_size = 0;
    // The parent's handle, 0 for a top item.
    std::int32_t parent = 0;
    std::int32_t row = 0;      // position among its siblings
    std::uint32_t kids_at = 0; // where the children are in the model's child list
    std::uint32_t kids_count = 0;
    // Slots held in the child list from kids_at on; kids_count never exceeds it.
    std::uint32_t kids_room = 0;
    // Counted from 1 into the model's icons and tips; 0 or a number past their end shows neither.
    short picture = 0;
    bool expanded = false;
    bool alive = true;
};

// Nodes live in one vector; a handle is the node's index plus one. Deleted nodes stay dead in place so that
// handles are never reused while the tree lives.
class tree_model final : public QAbstractItemModel
{
public:
    std::vector<tree_node> nodes;
    // Handles of the items without a parent, in order. They serve as the children of handle 0,
    // which has no node and so no run in child_list.
    std::vector<std::int32_t> top;
    // The children of all items, each item's in one run with room to grow: a big tree needs no list of its own per
    // item. An item whose run is full moves it to the end with twice the room.
    std::vector<std::int32_t> child_list;
    // The labels of all items one after the other: a big tree holds no text of its own per item.
    QString labels;
    QList<QIcon> icons;
    QStringList tips;
    // False while set_redraw holds a model reset open; no begin or end notification may be sent in
    // that time.
    bool redraw = true;
    // Live items only, whereas nodes.size() counts the dead ones too.
    long alive_count = 0;

    using QAbstractItemModel::beginInsertRows;
    using QAbstractItemModel::beginRemoveRows;
    using QAbstractItemModel::beginResetModel;
    using QAbstractItemModel::endInsertRows;
    using QAbstractItemModel::endRemoveRows;
    using QAbstractItemModel::endResetModel;

    // A size that marks a null label, so that a null string and an empty one come back as they
    // were given.
    static constexpr std::uint32_t null_label = 0xFFFFFFFFu;

    QString label_of(const tree_node& n) const
    {
        if (n.label_size == null_label)
            return QString();
        return QString(labels.constData() + n.label_at, qsizetype(n.label_size));
    }
    // New text goes to the end of labels and the node is pointed at it. The text of a replaced
    // label stays behind, so the buffer grows with each relabelling until clear.
    void set_label(tree_node& n, const QString& label)
    {
        if (label.isNull()) {
            n.label_size = null_label;
            return;
        }
        n.label_at = std::uint32_t(labels.size());
        n.label_size = std::uint32_t(label.size());
        labels += label;
    }
    // Everything goes, the room it took too: the next tree may have another size, and a rebuild should not hold
    // the old tree's room while it builds the new one.
    void clear()
    {
        // Swapping with an empty vector gives the memory back, which clear() on the vector would
        // not do. The icons and tips are left alone, as they do not belong to one tree.
        std::vector<tree_node>().swap(nodes);
        std::vector<std::int32_t>().swap(child_list);
        top.clear();
        labels = QString();
        alive_count = 0;
    }

    // clear, with the views told when they follow.
    void clear_shown()
    {
        // With redraw off a reset is already open, and a second one must not be started inside it.
        if (redraw)
            beginResetModel();
        clear();
        if (redraw)
            endResetModel();
    }

    // No check is made here: the handle must lie in range, which valid tells. The reference lasts
    // only until nodes grows.
    tree_node& node(long h) { return nodes[size_t(h - 1)]; }
    const tree_node& node(long h) const { return nodes[size_t(h - 1)]; }
    bool valid(long h) const { return h >= 1 && h <= long(nodes.size()) && nodes[size_t(h - 1)].alive; }
    // The children of h, or the top items for 0. The span points into the vector itself, so adding
    // a child anywhere may leave it dangling; h must be 0 or a node's handle.
    std::span<const std::int32_t> kids(long h) const
    {
        if (h == 0)
            return std::span<const std::int32_t>(top);
        const tree_node& n = node(h);
        return std::span<const std::int32_t>(child_list.data() + n.kids_at, n.kids_count);
    }
    // Room for count children in all.
    void make_room(long h, size_t count)
    {
        if (h == 0) {
            top.reserve(count);
            return;
        }
        tree_node& n = node(h);
        if (count <= n.kids_room)
            return;
        // The run moves to the end of child_list, and its old slots are left unused until clear.
        // With a list of 20 entries and a run of 4 at place 10, room for 8 grows the list to 28,
        // copies the four handles to 20 to 23 and sets kids_at to 20.
        const size_t at = child_list.size();
        child_list.resize(at + count);
        // Both iterators are taken after the resize, which may have moved the whole list.
        std::copy_n(child_list.begin() + n.kids_at, n.kids_count, child_list.begin() + std::ptrdiff_t(at));
        n.kids_at = std::uint32_t(at);
        n.kids_room = std::uint32_t(count);
    }
    void add_kid(long h, std::int32_t kid)
    {
        if (h == 0) {
            top.push_back(kid);
            return;
        }
        // A first child gets a run of 4; after that the room goes 8, 16, 32, so the cost of moving
        // runs stays small per child added.
        if (node(h).kids_count == node(h).kids_room)
            make_room(h, std::max<size_t>(4, 2 * size_t(node(h).kids_room)));
        tree_node& n = node(h);
        child_list[n.kids_at + n.kids_count++] = kid;
    }
    void erase_kid(long h, size_t row)
    {
        if (h == 0) {
            top.erase(top.begin() + std::ptrdiff_t(row));
            return;
        }
        tree_node& n = node(h);
        const auto first = child_list.begin() + n.kids_at;
        // Later children shift down one slot and the run keeps its room: erasing row 1 of 5, 6, 7
        // leaves 5, 7. The rows stored in the shifted nodes are not touched here; delete_item
        // renumbers them.
        std::copy(first + std::ptrdiff_t(row) + 1, first + n.kids_count, first + std::ptrdiff_t(row));
        --n.kids_count;
    }

    // Relies on the node's row being its true place among its siblings. Handle 0 is not valid and
    // gives the invalid index, which Qt takes as the root, so top items need no case of their own
    // in parent or in the insert and remove calls.
    QModelIndex index_of(long h) const
    {
        if (!valid(h))
            return {};
        return createIndex(node(h).row, 0, quintptr(h));
    }
    QModelIndex index(int row, int column, const QModelIndex& parent) const override
    {
        const long p = parent.isValid() ? long(parent.internalId()) : 0;
        const auto& k = kids(p);
        if (column != 0 || row < 0 || row >= int(k.size()))
            return {};
        return createIndex(row, 0, quintptr(k[size_t(row)]));
    }
    QModelIndex parent(const QModelIndex& child) const override
    {
        if (!child.isValid())
            return {};
        return index_of(node(long(child.internalId())).parent);
    }
    int rowCount(const QModelIndex& parent) const override
    {
        // Only column 0 has children, as Qt's models have it by convention.
        if (parent.column() > 0)
            return 0;
        return int(kids(parent.isValid() ? long(parent.internalId()) : 0).size());
    }
    int columnCount(const QModelIndex&) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const tree_node& n = node(long(index.internalId()));
        if (role == Qt::DisplayRole)
            return label_of(n);
        // Pictures count from 1 and the list from 0, so picture 1 is icons.at(0).
        if (role == Qt::DecorationRole && n.picture >= 1 && n.picture <= icons.size())
            return icons.at(n.picture - 1);
        if (role == Qt::ToolTipRole && n.picture >= 1 && n.picture <= tips.size() && !tips.at(n.picture - 1).isEmpty())
            return tips.at(n.picture - 1);
        return {};
    }
};

namespace {

// The size of each item as the style gives it, kept once measured: the column fits its labels, and laying out the
// labels of every item shown again after each change of the view would cost more than the change. What is kept goes
// with a changed label, with a new tree and with another font or style.
class measured_items final : public QStyledItemDelegate
{
public:
    measured_items(QAbstractItemView* view, QAbstractItemModel* model)
      : QStyledItemDelegate(view)
    {
        // Sizes are kept by handle, and handles start again from 1 after a clear, so a reset must
        // drop them all or a new item would get an old one's size. The reset that set_redraw ends
        // also covers labels changed while redraw was off.
        connect(model, &QAbstractItemModel::modelReset, this, [this] { sizes_.clear(); });
        connect(model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
            // A change of one cell, such as set_label reports, costs one measurement; a wider
            // range drops everything.
            if (from == to)
                sizes_.remove(from.internalId());
            else
                sizes_.clear();
        });
        view->installEventFilter(this);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (const auto at = sizes_.constFind(index.internalId()); at != sizes_.cend())
            return *at;
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        sizes_.insert(index.internalId(), size);
        return size;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The view's own events are only watched; the delegate's handling is for editors.
        if (watched != parent())
            return QStyledItemDelegate::eventFilter(watched, event);
        // Both change what the style would measure, though no item has changed.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            sizes_.clear();
        // False lets the view handle the event as usual.
        return false;
    }

private:
    // Mutable because sizeHint is const and fills it on first use.
    mutable QHash<quintptr, QSize> sizes_;
};

} // namespace

tree_control::tree_control(library_window& owner, const QString& name)
  : control(owner, name, new QTreeView)
  , view_(static_cast<QTreeView*>(widget()))
  , model_(new tree_model)
{
    model_->setParent(this);
    view_->setModel(model_);
    view_->setItemDelegate(new measured_items(view_, model_));
    view_->setHeaderHidden(true);
    // The view may take one row's height for all rows and so need not measure each of them to lay
    // out or scroll.
    view_->setUniformRowHeights(true);
    // Labels are shown whole, as the platform's tree views do: a long label widens the column and the view
    // scrolls sideways instead of cutting the label.
    view_->setTextElideMode(Qt::ElideNone);
    // The only column is also the last one, and a stretched last section would follow the view's
    // width instead of its contents.
    view_->header()->setStretchLastSection(false);
    view_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QTreeView::clicked, this, [this](const QModelIndex& i) {
        if (on_clicked)
            on_clicked(long(i.internalId()));
    });
    connect(view_, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) {
        if (on_dclicked)
            on_dclicked(long(i.internalId()));
    });
    connect(view_, &QTreeView::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex i = view_->indexAt(at);
        if (i.isValid() && on_rclicked)
            on_rclicked(long(i.internalId()));
    });
    // This must come after setModel, which gives the view a new selection model; a connection made
    // earlier would listen to the old one. An invalid index, as when the current item goes away,
    // is not passed on.
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        if (i.isValid() && on_current_changed)
            on_current_changed(long(i.internalId()));
    });
    // These two handlers record what a person opens and closes in the view, so that expanded,
    // expanded_items and sync_expansion know of it.
    connect(view_, &QTreeView::expanded, this, [this](const QModelIndex& i) {
        model_->node(long(i.internalId())).expanded = true;
    });
    connect(view_, &QTreeView::collapsed, this, [this](const QModelIndex& i) {
        model_->node(long(i.internalId())).expanded = false;
    });
}

tree_control::~tree_control() = default;

long tree_control::current_item() const
{
    const QModelIndex i = view_->currentIndex();
    return i.isValid() ? long(i.internalId()) : 0;
}

void tree_control::select_item(long handle)
{
    if (!is_item(handle))
        return;
    const QModelIndex i = model_->index_of(handle);
    // When this changes the current item, on_current_changed runs before the call returns.
    view_->setCurrentIndex(i);
    view_->scrollTo(i);
}

long tree_control::item_at(const QPoint& at) const
{
    const QModelIndex i = view_->indexAt(at);
    return i.isValid() ? long(i.internalId()) : 0;
}

QRect tree_control::item_rect(long handle)
{
    const QModelIndex i = model_->index_of(handle);
    if (!i.isValid())
        return {};
    // Scrolling comes first because it opens closed parents and moves the rows; the rectangle, in
    // viewport coordinates, is where the item ends up. Asking for it therefore changes the view.
    view_->scrollTo(i);
    return view_->visualRect(i);
}

bool tree_control::in_view(long handle) const
{
    if (!is_item(handle))
        return false;
    // An item under a closed parent is not shown, so each item above it must be open.
    for (long p = parent_item(handle); p != 0; p = parent_item(p))
        if (!expanded(p))
            return false;
    // Up and down only: a long label may run past the right edge and still be in view.
    const QRect at = view_->visualRect(model_->index_of(handle));
    // bottom() is the last row of pixels inside the rectangle, hence the strict comparison: in a
    // viewport 100 high, an item 20 high at 80 has its bottom at 99 and is wholly in view, while
    // at 81 it is not.
    return at.isValid() && at.top() >= 0 && at.bottom() < view_->viewport()->height();
}

bool tree_control::is_selected(long handle) const
{
    return is_item(handle) && view_->selectionModel()->isSelected(model_->index_of(handle));
}

void tree_control::set_picture_tips(const QStringList& tips)
{
    model_->tips = tips;
}

QString tree_control::picture_tip(int picture) const
{
    return picture >= 1 && picture <= model_->tips.size() ? model_->tips.at(picture - 1) : QString();
}

void tree_control::set_pictures(const QStringList& stock_names)
{
    picture_names_ = stock_names;
    model_->icons = resources::pictures(stock_names);
}

// Returns the new handle, or -1 for a parent that is neither 0 nor a live item.
long tree_control::insert_item_last(long parent, const QString& label, int picture)
{
    if (parent != 0 && !model_->valid(parent))
        return -1;
    tree_node n;
    model_->set_label(n, label);
    n.picture = short(picture);
    n.parent = std::int32_t(parent);
    n.row = std::int32_t(model_->kids(parent).size());
    // The handle the node will have once pushed. Dead nodes count too: with 7 nodes of which 2 are
    // deleted, the new handle is 8.
    const long h = long(model_->nodes.size()) + 1;
    // Qt wants this before the rows change and the matching end after, with the row the item will
    // take: the present number of children.
    if (model_->redraw)
        model_->beginInsertRows(model_->index_of(parent), n.row, n.row);
    model_->nodes.push_back(std::move(n));
    model_->add_kid(parent, std::int32_t(h));
    ++model_->alive_count;
    if (model_->redraw)
        model_->endInsertRows();
    return h;
}

// Adds to what is already held and changes no item, so it may be called at any time; zero or
// negative amounts are ignored.
void tree_control::reserve(long items, long label_chars)
{
    if (items > 0) {
        model_->nodes.reserve(model_->nodes.size() + size_t(items));
        model_->child_list.reserve(model_->child_list.size() + size_t(items));
    }
    if (label_chars > 0)
        model_->labels.reserve(model_->labels.size() + label_chars);
}

// Count is the number of children still to come. Called before they are added, it gives them one
// run of the right size instead of several moves through doubling.
void tree_control::reserve_children(long handle, long count)
{
    if ((handle == 0 || model_->valid(handle)) && count > 0)
        model_->make_room(handle, model_->kids(handle).size() + size_t(count));
}

long tree_control::first_item() const
{
    return model_->top.empty() ? 0 : model_->top.front();
}

// 0 means a top item as well as a handle that is not live, so walks up the tree end on either.
long tree_control::parent_item(long handle) const
{
    return model_->valid(handle) ? model_->node(handle).parent : 0;
}

// The handles are copied, so the caller may insert or delete items while going through them.
std::vector<long> tree_control::children(long handle) const
{
    if (handle != 0 && !model_->valid(handle))
        return {};
    const auto& k = model_->kids(handle);
    return std::vector<long>(k.begin(), k.end());
}

QString tree_control::label(long handle) const
{
    return model_->valid(handle) ? model_->label_of(model_->node(handle)) : QString();
}

void tree_control::set_label(long handle, const QString& label)
{
    if (!model_->valid(handle))
        return;
    model_->set_label(model_->node(handle), label);
    if (model_->redraw) {
        const QModelIndex at = model_->index_of(handle);
        // The view repaints the item, and measured_items forgets its size so that the column can
        // fit the new label.
        emit model_->dataChanged(at, at, { Qt::DisplayRole });
    }
}

int tree_control::picture(long handle) const
{
    return model_->valid(handle) ? model_->node(handle).picture : 0;
}

bool tree_control::is_item(long handle) const
{
    return model_->valid(handle);
}

// Removes the item with everything below it. False means the handle was not live and nothing
// changed.
bool tree_control::delete_item(long handle)
{
    if (!model_->valid(handle))
        return false;
    const long parent = model_->node(handle).parent;
    const int row = model_->node(handle).row;
    if (parent == 0 && model_->top.size() == 1) {
        // The whole tree goes: no walk over its items.
        model_->clear_shown();
        return true;
    }
    if (model_->redraw)
        model_->beginRemoveRows(model_->index_of(parent), row, row);
    // A list of pending items takes the place of recursion, so a deep tree cannot exhaust the
    // stack.
    std::vector<long> pending{ handle };
    while (!pending.empty()) {
        const long h = pending.back();
        pending.pop_back();
        tree_node& n = model_->node(h);
        n.alive = false;
        --model_->alive_count;
        // The children must be queued before kids_count is set to 0, or they would stay alive
        // without a living parent.
        const auto kids = model_->kids(h);
        pending.insert(pending.end(), kids.begin(), kids.end());
        n.kids_count = 0;
    }
    model_->erase_kid(parent, size_t(row));
    // Items after the gap move up one row: with rows 0 to 3 and row 1 deleted, the former rows 2
    // and 3 become 1 and 2. index_of would otherwise point the view at the wrong place.
    const auto siblings = model_->kids(parent);
    for (size_t i = size_t(row); i < siblings.size(); ++i)
        model_->node(siblings[i]).row = std::int32_t(i);
    if (model_->redraw)
        model_->endRemoveRows();
    if (model_->alive_count == 0) {
        // An empty tree starts its handles afresh.
        model_->clear_shown();
    }
    return true;
}

void tree_control::set_expanded(long handle, bool open)
{
    if (!model_->valid(handle))
        return;
    // The flag is set even with redraw off, when the view cannot be told; sync_expansion passes it
    // on later.
    model_->node(handle).expanded = open;
    if (model_->redraw)
        view_->setExpanded(model_->index_of(handle), open);
}

void tree_control::expand(long handle)
{
    set_expanded(handle, true);
}

void tree_control::expand_all(long handle)
{
    // Handle 0 opens the whole tree: expand ignores it, but its children are the top items.
    std::vector<long> pending{ handle };
    while (!pending.empty()) {
        const long h = pending.back();
        pending.pop_back();
        expand(h);
        const auto& k = model_->kids(h);
        pending.insert(pending.end(), k.begin(), k.end());
    }
}

void tree_control::collapse(long handle)
{
    set_expanded(handle, false);
}

void tree_control::change_expanded(const std::vector<long>& close, const std::vector<long>& open)
{
    if (close.empty() && open.empty())
        return;
    QHeaderView* header = view_->header();
    // A column fitted to its contents would be measured again after each item opened or closed.
    // Held fixed, it is measured once, when the mode is set back at the end.
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    for (long h : close)
        collapse(h);
    // Opening comes last, so a handle in both lists ends up open.
    for (long h : open)
        expand(h);
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
}

// In order of handles. An item is inserted after its parent and handles are not reused within a
// tree, so a parent comes before its children.
std::vector<long> tree_control::expanded_items() const
{
    std::vector<long> open;
    for (long h = 1; h <= long(model_->nodes.size()); ++h)
        if (model_->valid(h) && model_->node(h).expanded)
            open.push_back(h);
    return open;
}

bool tree_control::expanded(long handle) const
{
    return model_->valid(handle) && model_->node(handle).expanded;
}

void tree_control::set_redraw(bool on)
{
    // A repeated call is ignored, so the begin and end of the reset stay paired; calls do not
    // nest, and one set_redraw(true) undoes any number of set_redraw(false).
    if (on == model_->redraw)
        return;
    if (!on) {
        model_->redraw = false;
        view_->setUpdatesEnabled(false);
        model_->beginResetModel();
        return;
    }
    // The reset must end before the expansion is restored, because the view drops its own expanded
    // state on a reset and only then reads the new rows. Updates are switched on last, so the
    // steps between are not painted.
    model_->endResetModel();
    model_->redraw = true;
    sync_expansion();
    view_->setUpdatesEnabled(true);
}

// Only opens items, which is enough after a reset, where the view starts with all of them closed.
void tree_control::sync_expansion()
{
    for (long h = 1; h <= long(model_->nodes.size()); ++h)
        if (model_->valid(h) && model_->node(h).expanded)
            view_->setExpanded(model_->index_of(h), true);
}

long tree_control::item_count() const
{
    return model_->alive_count;
}

// Follows the labels down from the first top item; other top items are not tried. Among siblings
// with the same label the first one wins, with no return to try the next, and 0 means that some
// step had no match.
long tree_control::find_path(const QStringList& labels) const
{
    if (labels.isEmpty())
        return 0;
    long h = first_item();
    if (h == 0 || label(h) != labels.front())
        return 0;
    for (qsizetype i = 1; i < labels.size(); ++i) {
        long next = 0;
        for (long c : model_->kids(h))
            if (model_->label_of(model_->node(c)) == labels.at(i)) {
                next = c;
                break;
            }
        if (next == 0)
            return 0;
        h = next;
    }
    return h;
}

QStringList tree_control::label_path(long handle) const
{
    QStringList labels;
    for (long h = handle; h != 0; h = parent_item(h))
        labels.prepend(label(h));
    return labels;
}

// Goes down by recursion, one call per item. The expanded value comes from the node and not from
// the view, so it is right with redraw off too.
QJsonArray tree_control::dump_children(long handle) const
{
    QJsonArray out;
    for (long c : model_->kids(handle)) {
        const tree_node& n = model_->node(c);
        out.append(QJsonObject{ { u"label"_s, model_->label_of(n) },
                                { u"picture"_s, n.picture },
                                { u"expanded"_s, n.expanded },
                                { u"children"_s, dump_children(c) } });
    }
    return out;
}

QJsonObject tree_control::dump() const
{
    return QJsonObject{ { u"tree"_s, dump_children(0) } };
}

QString tree_control::kind() const
{
    return u"tree"_s;
}

} // namespace zr
