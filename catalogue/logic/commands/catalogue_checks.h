#pragma once

#include "catalogue/logic/commands/catalogue_writes.h"
#include "platform/core/transaction.h"

#include <QString>

#include <vector>

// What a catalogue command relies on, as its window showed it, decided again on what the database holds. Several
// administrators work on one catalogue, each with a window loaded some time ago: a command first takes the
// catalogue's lock, so that the structure changes of two sessions never interleave, then reads the rows it depends
// on with locking reads. When the database disagrees with the window nothing is written.
namespace zr {

struct catalogue_expectation
{
    enum class kind {
        entry,       // a row named name exists
        entry_below, // a row named name exists and its parent is other
        childless,   // no row names name as its parent
        folder,      // a folder named name exists
        outside_of,  // name's chain of parents reaches the root without passing through other
    };
    kind what = kind::entry;
    QString name;
    QString other;
};

catalogue_expectation entry_exists(const QString& name);
catalogue_expectation entry_below(const QString& name, const QString& parent);
catalogue_expectation has_no_children(const QString& name);
catalogue_expectation folder_exists(const QString& name);
// The target of a move: moving `moved` below `target` keeps every row on a path to the root.
catalogue_expectation reaches_root_outside(const QString& target, const QString& moved);

// The name the catalogue's structure changes lock, on the servers that lock by name.
QString catalogue_lock_name();

// Takes the catalogue's lock for the transaction, then checks each expectation in order.
// done: all hold; the transaction stays open, with the lock, for the command's writes, which end it.
// stale: the database disagrees with the window; detached: a move target whose parents do not reach the root;
// failed: a statement failed. In all three the transaction was rolled back and nothing was written.
write_outcome check_catalogue(transaction& t, const std::vector<catalogue_expectation>& expected);

} // namespace zr
