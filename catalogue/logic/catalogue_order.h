#pragma once

#include "catalogue/logic/name_index.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

// How the catalogue rebuild turns the flat rows into tree order: the key parts, the ordering keys with their two
// sentinels, the items' parents and pictures, the task-menu folders to open and the chain to reveal. All of it works
// on columns of the catalogue grid copied into plain vectors (index 0 is grid row 1); a missing cell is a null text.
namespace zr {

// The grid columns the rebuild reads and writes.
struct catalogue_columns
{
    std::vector<QString> sql_id;   // column 1
    std::vector<QString> parenid;  // column 2
    std::vector<QString> key;      // column 7
    std::vector<QString> sql_nono; // column 9
    std::vector<char> folder;      // column 11 is the folder kind

    long rows() const { return long(sql_id.size()); }
};

// Called after each row of a pass with the step reached.
using step_report = std::function<void(long step)>;

// "\ LWM00\": the root's key part and its ordering key.
QString root_key();
// "\zzzz\\": the key of a row whose chain of parents loops.
QString loop_key();
// "\zzzz\zzzz\": the key of a row whose chain reaches a name that no row has.
QString orphan_key();

// Digits of every row-number key part of a rebuild of n rows: those of n, at least five, so that row numbers sort
// as numbers however many rows there are.
int key_part_width(long n);
// The key part of grid row `row` (retrieval order): the root's key, a space and the task-menu code, or the row
// number.
QString key_part(long row, int width, const QString& sql_id, const QString& sql_nono);

enum class part_kind : unsigned char { number, task_menu, root };

// Pass 1: which kind of key part each row has. The parts themselves are written straight into the keys by pass 2,
// which saves making a text for every row only to copy it.
struct key_parts
{
    int width = 5;
    std::vector<part_kind> kind; // index: row - 1
};
key_parts classify_key_parts(const catalogue_columns& c, const step_report& report);

// What pass 2 leaves besides the keys.
struct ordering_outcome
{
    std::vector<long> rehung; // rows (1-based) whose parent became "\root" because they close a loop
    // Per row (index row - 1): the row whose finished key its own key extends by one part; 0 for the root and for
    // rows under a sentinel key, which hang directly below the root.
    std::vector<long> key_parent;
    // Per row without a key parent (index row - 1): which whole key it has, 0 the root's, 1 the loop sentinel's, 2
    // the missing-parent sentinel's; 0 for the other rows.
    std::vector<unsigned char> top_key;
};

// Pass 2: walks each row's chain of parents up to the first ancestor whose key is finished (an earlier row, or the
// root), and gives how each key is made from that ancestor's; c.key is left as it is. The keys follow from it
// (ordering_keys), each made when it is needed rather than all of them, whose texts grow with the depth of the rows.
// The row that closes a loop gets the parent "\root". by_name is the first row of each sql_id in retrieval order.
// report gets n + 1 .. 2n.
ordering_outcome write_ordering_links(catalogue_columns& c,
                                      const key_parts& parts,
                                      const name_index& by_name,
                                      const step_report& report);

// The ordering keys that pass 2 gives, made one at a time from its outcome: a row's key is its key parent's key and
// its own part, so each key costs its length to make and nothing to keep.
class ordering_keys
{
public:
    ordering_keys(const catalogue_columns& c, const key_parts& parts, const ordering_outcome& outcome);
    // The key of row (1-based, retrieval order).
    QString text(long row) const;
    // Every key, index row - 1.
    std::vector<QString> all() const;
    // The row (a row no other row's key extends) is gone from the retrieval: the rows after it are numbered one less
    // in the keys, and the width of the numbers follows the rows that are left, as a rebuild would number them.
    void drop(long row);
    // A row with a number for its key part comes after the last one retrieved, as the next retrieval brings a row
    // just written, below key_parent (the row its key extends); its row. The width of the numbers follows.
    long append(long key_parent);

private:
    const QString& code_of(long row) const;
    // The number of a row in the keys: its place among the rows that are left.
    long number_of(long row) const;
    std::vector<long> dropped_; // sorted

    // Only a task-menu row's key part is made from its code: the codes of those rows, by row.
    std::vector<std::pair<long, QString>> task_codes_;
    std::vector<part_kind> kind_;
    std::vector<long> key_parent_;
    std::vector<unsigned char> top_key_;
    int width_ = 5;
};

// The level of an ordering key: its backslashes minus one.
int key_level(const QString& key);

// Picture of an item: 1 the root, 2 a task-menu folder, 3 any other folder, 4 a query entry.
int item_picture(bool folder, const QString& sql_nono);

struct planned_item
{
    long parent_row = 0; // the sorted row whose item is the parent; row 1 is the root item
    int picture = 0;
};

// Pass 3: where each sorted row from 2 to n is inserted, given the sort (order[k] = the retrieval row at sorted
// position k + 1) and pass 2's key parents. An item goes below the item of the row its key extends: the most recent
// item of the level above, and, where rows under a sentinel share one key, its own parent's. Rows without a key
// parent (under a sentinel, or a second row with the root's key) go below the root; a catalogue deeper than 20
// levels keeps every level. Index 0 and 1 of the result are unused.
std::vector<planned_item> plan_tree(const std::vector<long>& order,
                                    const std::vector<long>& key_parent,
                                    const catalogue_columns& retrieved);

// Pass 4, over the sorted rows (order as for plan_tree; the columns in retrieval order): whether sorted row i
// (2 .. n) is a task-menu folder with a task-menu child among sorted rows i .. n.
std::vector<bool> task_menus_to_expand(const std::vector<long>& order, const catalogue_columns& retrieved);

// The sorted rows to expand to reveal id: its row, then each ancestor's, up to but not including "\root". by_name
// indexes the sorted grid's column 1. The walk of walk_ancestors (catalogue_tree.h): it stops at a missing name, and
// after n + 1 names should the grid hold a loop after all, having met every row of the loop by then.
std::vector<long> reveal_chain(const QString& id,
                               const std::vector<long>& order,
                               const catalogue_columns& retrieved,
                               const name_index& by_name);

} // namespace zr
