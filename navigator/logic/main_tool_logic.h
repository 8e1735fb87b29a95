#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The navigator's folder tree as plain values: the path text of every folder, its level, the order in which the
// folders are hung into the tree, the picture of each level and the description texts.
namespace zr {

// The name of the catalogue's root row, and the parent every top-level folder names.
QString main_tool_root_id();
// The root label when the "单位" version record is empty or missing.
QString main_tool_default_system_name();

// The three columns of a d_main_tool row that place a folder in the tree.
struct main_tool_folder_row
{
    QString sql_id;
    QString parenid;
    QString sql_nono;
};

struct main_tool_folder_layout
{
    // Per row, in retrieval order: the path text the grid keeps in its path column ("\" for the root row, "\" and then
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
main_tool_folder_layout lay_out_main_tool_folders(const std::vector<main_tool_folder_row>& rows);

// One tree item below the root item, in insertion order.
struct main_tool_tree_entry
{
    int row = 0;     // 0-based grid row in retrieval order
    int parent = -1; // row of the item it hangs below; -1 for the root item
    int level = 0;
    int picture = 0; // 1-based into main_tool_tree_pictures()
};

// Every folder except the root row(s), each hung below the item most recently placed one level up.
std::vector<main_tool_tree_entry> main_tool_tree_entries(const main_tool_folder_layout& layout);

// The tree's 31 pictures, in index order.
const QStringList& main_tool_tree_pictures();
// Picture index of a tree level: the level itself, the last picture for levels past the list.
int main_tool_picture_of_level(int level);

// The message for a folder whose parent is missing, row 1-based.
QString main_tool_missing_parent_text(int row);
QString main_tool_missing_parent_title();

// The description box after a click on a folder: its description, or a stand-in naming the folder when the
// description is empty. A double click drops the "全部".
QString main_tool_description_text(const QString& sql_no, const QString& label, bool double_click);

} // namespace zr
