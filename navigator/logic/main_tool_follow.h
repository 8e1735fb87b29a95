#pragma once

#include "platform/core/data_change.h"

#include <QString>
#include <QStringList>

#include <functional>

// How the navigator follows changes that other windows make to the catalogue, as plain values: whether a change can
// alter the folders it shows, and the user's place in the tree by folder keys, so that a fresh tree finds it again.
namespace zr {

// Whether the navigator shows the folder of that key (the root row's key counts as shown: the root item always is).
using main_tool_shown_fn = std::function<bool(const QString& key)>;

// Whether the change wrote to the table the navigator reads its folders from.
bool main_tool_table_changed(const data_change& change);

// Whether the change may alter what the navigator shows: it wrote a folder the navigator shows, gave a row values
// that may put it among the folders d_main_tool reads, or changed rows it does not name.
bool main_tool_change_touches(const data_change& change, const main_tool_shown_fn& shown);

// The user's place in the tree.
struct main_tool_tree_place
{
    // The current item's key, then its parents' up to the root; empty when no item is current.
    QStringList current_chain;
    // Keys of the folders the user closed; every other folder opens, as on opening.
    QStringList closed;
};

// The place with the keys the change renamed written as they are now.
main_tool_tree_place renamed_place(main_tool_tree_place place, const data_change& change);

// The key to make current in the new tree: the old current folder's, or when it is gone the nearest of its parents
// still shown; null when no item was current.
QString main_tool_current_after(const QStringList& current_chain, const main_tool_shown_fn& shown);

} // namespace zr
