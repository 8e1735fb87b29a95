#pragma once

#include "catalogue/logic/catalogue_order.h"
#include "catalogue/logic/commands/command_rules.h"
#include "catalogue/logic/name_index.h"

#include <QMetaObject>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The catalogue as a tree: each entry hangs below the entry its parenid names. Here are the walk up an entry's
// parents, the lookups on the catalogue grid (row of a name, first child of a name, parent of a row) and the rebuild's
// plan, which says where each row's item goes and which items open; the window only applies it to its tree control.
namespace zr {

class grid;

// Where a walk up the parents ended.
enum class walk_end : unsigned char {
    root,      // at "\root"
    no_parent, // at a missing (null) name
    system,    // at the reserved system folder, for a walk asked to stop there
    missing,   // at a name that no row has
    loop,      // after one name more than there are rows: the parents loop
};

enum class walk_stop : unsigned char { at_root, at_root_or_system };

struct ancestor_walk
{
    std::vector<long> rows; // the row of each name met, from the first one up; the name the walk ended at has none
    walk_end end = walk_end::root;
    QString last; // the name the walk ended at (for missing: the name no row has)
};

using row_by_name = std::function<long(const QString& name)>; // 0 when no row has the name
using parent_by_row = std::function<QString(long row)>;

// The one walk up from name: each name's row, then the name its row gives as parent, until the root, a null name, a
// name without a row or (stop) the reserved system folder. A rebuild breaks every loop of parents; the bound of
// rows + 1 names only guards rows changed since.
ancestor_walk walk_ancestors(const QString& name,
                             long rows,
                             const row_by_name& row_of,
                             const parent_by_row& parent_of,
                             walk_stop stop = walk_stop::at_root);

// The lookups on a catalogue grid (d_vorden_tool's columns) as it is now. The name indexes come made from the rebuild
// (adopt_*), else are made when first asked, and are made again after any change of a name, a parent or the rows
// that the commands here did not follow; the grid must outlive this.
class catalogue_tree
{
public:
    explicit catalogue_tree(const grid& g);
    ~catalogue_tree();
    catalogue_tree(const catalogue_tree&) = delete;
    catalogue_tree& operator=(const catalogue_tree&) = delete;

    long rows() const;
    // The first row whose sql_id (first_child_row: parenid) equals name; 0 when none.
    long row_of(const QString& name) const;
    long first_child_row(const QString& name) const;
    // The parent named in row r.
    QString parent_of(long r) const;
    ancestor_walk ancestors(const QString& name, walk_stop stop = walk_stop::at_root) const;
    // The lookups a paste makes.
    catalogue_lookup lookup() const;
    // Whether some name is held by more than one row.
    bool has_repeated_names() const;

    // Row r (its name held by no other row) takes the name to, and the rows children, which named it as their
    // parent, name to instead: the cells are written into g, the grid the lookups read, and the lookups follow
    // without being made again.
    void rename_row(grid& g, long r, const QString& to, const std::vector<long>& children);
    // Row r (its name held by no other row, and named by no row as parent) is deleted from g; next_sibling is the
    // first row after it that names the same parent, 0 when none. The lookups follow without being made again.
    void delete_row(grid& g, long r, long next_sibling);
    // A row as retrieved (values in d_vorden_tool's columns, its name held by no row) goes into g before row before,
    // its ordering key made from deferred; the lookups follow without being made again. Its row.
    long insert_row(grid& g, long before, std::vector<QVariant> values, long deferred);

    // A rebuild is about to refill the grid: both indexes go, so that the old and the new rows never need the room
    // at once.
    void forget();
    // The rebuild's index of the names, which already reads the grid as the rebuild left it.
    void adopt_names(name_index names);
    // The index of the parents made from the rebuild's columns and order once the grid holds its rows (after
    // write_rebuild and its reset), without reading the grid: the first right click after a rebuild makes none.
    void adopt_parents(const catalogue_columns& c, const std::vector<long>& order);

private:
    const grid& g_;
    std::vector<QMetaObject::Connection> watching_;
    // An index and whether it still matches the grid.
    mutable name_index by_name_;
    mutable bool names_valid_ = false;
    mutable name_index by_parent_;
    mutable bool parents_valid_ = false;
};

// The rebuild of the tree from the retrieved rows (retrieval order): the order of the rows in the tree, where each
// one's item goes, which items open, and the first row of each name.
struct rebuild_plan
{
    key_parts parts;
    ordering_outcome outcome;
    std::vector<long> order;             // order[k]: the retrieval row at sorted position k + 1
    name_index names;                    // the first row of each sql_id: over c.sql_id, then the grid (write_rebuild)
    std::vector<planned_item> items;     // per sorted row 2 .. n: its parent's sorted row and its picture
    std::vector<std::int32_t> children;  // per sorted row 1 .. n: how many items go below its item
    std::vector<bool> expand;            // per sorted row 2 .. n: a task-menu folder that opens
    std::shared_ptr<ordering_keys> keys; // what column 7 is read from (write_rebuild)

    long rows() const { return long(order.size()); }
    // The items are in the tree: their places are not needed any more.
    void release_items()
    {
        items = std::vector<planned_item>();
        children = std::vector<std::int32_t>();
    }
};

// Passes 1 and 2, the sort, and what passes 3 and 4 will do. report gets 1 .. 2n. The plan's names refer to c.sql_id;
// given kept, where the same names are kept (row r of c is row r there), they read it once the parents are linked,
// and c.sql_id keeps only the names of the task-menu rows, which pass 4 reads: the copies go before the plan takes
// its room.
rebuild_plan plan_rebuild(catalogue_columns& c, const step_report& report, name_index::utf8_cells kept = {});

// What the rebuild leaves in the grid, which holds c's rows in retrieval order: the ordering keys (column 7), each
// row's item (column 8; handle[k] the item of sorted row k), the re-hung parents; then the rows in tree order, with
// root_label in row 1's sql_id. The plan's names follow the grid and read its cells from then on.
void write_rebuild(grid& g,
                   rebuild_plan& plan,
                   const catalogue_columns& c,
                   const std::vector<long>& handle,
                   const QString& root_label);

} // namespace zr
