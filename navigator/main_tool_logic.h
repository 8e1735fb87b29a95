#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The navigator's folder tree as plain values: the path text of every folder, its level, the order in which the
// folders are hung into the tree, the picture of each level, the description texts and the pane arithmetic.
namespace zr::main_tool {

// The name of the catalogue's root row, and the parent every top-level folder names.
QString root_id();
// The root label when the "单位" version record is empty or missing.
QString default_system_name();

// The three columns of a d_main_tool row that place a folder in the tree.
struct folder_row
{
    QString sql_id;
    QString parenid;
    QString sql_nono;
};

struct folder_layout
{
    // Per row, in retrieval order: the path text the grid keeps in column 5 ("\" for the root row, "\" and then
    // "\" + code for every folder from the top-level ancestor down to the row).
    std::vector<QString> paths;
    // Per row, in retrieval order: the tree level, 1 for the root row.
    std::vector<int> levels;
    // 0-based row indexes in tree order: every folder directly followed by its own subtree.
    std::vector<int> order;
    // 1-based row (retrieval order) whose parent chain does not reach the root; 0 when every path was built.
    // When set, order is empty: no tree is built.
    int missing_parent_row = 0;
};

// Paths, levels and tree order of the loaded folders.
folder_layout lay_out_folders(const std::vector<folder_row>& rows);

// One tree item below the root item, in insertion order.
struct tree_entry
{
    int row = 0;     // 0-based grid row in retrieval order
    int parent = -1; // row of the item it hangs below; -1 for the root item
    int level = 0;
    int picture = 0; // 1-based into tree_pictures()
};

// Every folder except the root row(s), each hung below the item most recently placed one level up.
std::vector<tree_entry> tree_entries(const folder_layout& layout);

// The tree's 31 pictures, in index order.
const QStringList& tree_pictures();
// Picture index of a tree level: the level itself, the last picture for levels past the list.
int picture_of_level(int level);

// The message for a folder whose parent is missing, row 1-based.
QString missing_parent_text(int row);
QString missing_parent_title();

// The description box after a click on a folder: its description, or a stand-in naming the folder when the
// description is empty. A double click drops the "全部".
QString description_text(const QString& sql_no, const QString& label, bool double_click);

struct box
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct panes
{
    box tv_1;
    box st_splitx;
    box mle_1;
};

// The window grew or shrank: the panes follow its height, the description box its width.
panes resized(panes p, int workspace_width, int workspace_height);
// The splitter was dragged to its current x: the tree ends at it, the description box starts after it.
panes split_moved(panes p, int workspace_width);

} // namespace zr::main_tool
