/*
 * Turns the flat list of catalogue folders into a tree. Each row's parent names are climbed to the
 * root, and the resulting chain gives the row's path text, its level and its place in a
 * depth-first order. main_tool_tree_entries then walks that order and finds each item's parent by
 * level alone, so it depends on every folder coming before its own subtree. Nothing here touches a
 * control or keeps state between calls; the remaining functions supply fixed texts and pictures.
 */
#include "navigator/logic/main_tool_logic.h"

#include "platform/core/gbk.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// Rows from the top-level ancestor down to the row itself; empty for the root row.
struct chain_result
{
    std::vector<int> rows;
    // Tells the root row, whose chain is rightly empty, from a row whose climb failed.
    bool reaches_root = true;
};

// Climbs from the row through the parent names, collecting child before parent, and reverses the
// result once a row names the root as its parent. If row 0 is A under the root and row 1 is B
// under A, row 1 collects 1, 0 and returns 0, 1. The root needs no row of its own, since its name
// alone ends the climb.
chain_result chain_of(int row, const std::vector<main_tool_folder_row>& rows, const QHash<QString, int>& first_row_of)
{
    chain_result chain;
    if (rows[size_t(row)].sql_id == main_tool_root_id())
        return chain;
    int current = row;
    // A chain longer than the table has passed some row twice: it loops and never reaches the root.
    for (size_t steps = 0; steps <= rows.size(); ++steps) {
        chain.rows.push_back(current);
        const QString& parent = rows[size_t(current)].parenid;
        if (parent == main_tool_root_id()) {
            std::reverse(chain.rows.begin(), chain.rows.end());
            return chain;
        }
        const auto found = first_row_of.constFind(parent);
        if (found == first_row_of.constEnd())
            break;
        current = *found;
    }
    // Both a parent that no row bears and a loop end here. The partial chain is dropped so that it
    // cannot be taken for a path.
    chain.rows.clear();
    chain.reaches_root = false;
    return chain;
}

// The codes A and B give "\\A\B": the leading "\" stands for the root and each code brings its own
// separator. An empty chain leaves just "\".
QString path_of(const std::vector<int>& chain, const std::vector<main_tool_folder_row>& rows)
{
    QString path = u"\\"_s;
    for (int r : chain)
        path += u'\\' + rows[size_t(r)].sql_nono;
    return path;
}

// Siblings by code; equal codes by name and then by row, so that no two folders tie and every subtree stays whole.
bool folder_before(int a, int b, const std::vector<main_tool_folder_row>& rows)
{
    if (const int c = gbk::compare(rows[size_t(a)].sql_nono, rows[size_t(b)].sql_nono); c != 0)
        return c < 0;
    if (const int c = gbk::compare(rows[size_t(a)].sql_id, rows[size_t(b)].sql_id); c != 0)
        return c < 0;
    return a < b;
}

// Decides at the first ancestor where the chains part, so whole branches are ordered rather than
// single rows. Chains 0, 1 and 0, 4 are decided by rows 1 and 4. When one chain begins the other,
// as 0 does 0, 1, the shorter goes first and a folder precedes its descendants.
bool chain_before(const std::vector<int>& a, const std::vector<int>& b, const std::vector<main_tool_folder_row>& rows)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        if (a[i] != b[i])
            return folder_before(a[i], b[i], rows);
    }
    return a.size() < b.size();
}

} // namespace

QString main_tool_root_id()
{
    return u"\\root"_s;
}

QString main_tool_default_system_name()
{
    return u"VORDEN"_s;
}

main_tool_folder_layout lay_out_main_tool_folders(const std::vector<main_tool_folder_row>& rows)
{
    QHash<QString, int> first_row_of;
    // Walking backwards leaves the first row of every name, as a search from row 1 finds it.
    for (int i = int(rows.size()) - 1; i >= 0; --i)
        first_row_of.insert(rows[size_t(i)].sql_id, i);

    main_tool_folder_layout layout;
    std::vector<std::vector<int>> chains;
    for (int i = 0; i < int(rows.size()); ++i) {
        chain_result chain = chain_of(i, rows, first_row_of);
        if (!chain.reaches_root) {
            // Stops at the first such row: paths and levels then hold only the rows before it, and
            // order is still empty.
            layout.missing_parent_row = i + 1;
            return layout;
        }
        layout.paths.push_back(path_of(chain.rows, rows));
        // The root's empty chain gives level 1, a top-level folder's chain of one gives 2.
        layout.levels.push_back(int(chain.rows.size()) + 1);
        chains.push_back(std::move(chain.rows));
    }
    layout.order.resize(rows.size());
    for (int i = 0; i < int(rows.size()); ++i)
        layout.order[size_t(i)] = i;
    std::sort(layout.order.begin(), layout.order.end(), [&](int a, int b) {
        // A chain ends in its own row, so only root rows, with their empty chains, can be equal;
        // they keep retrieval order.
        if (chains[size_t(a)] == chains[size_t(b)])
            return a < b;
        return chain_before(chains[size_t(a)], chains[size_t(b)], rows);
    });
    return layout;
}

std::vector<main_tool_tree_entry> main_tool_tree_entries(const main_tool_folder_layout& layout)
{
    std::vector<main_tool_tree_entry> entries;
    // last_at_level[L]: the row of the item most recently placed at level L; level 1 is the root item.
    std::vector<int> last_at_level{ -1, -1 };
    for (int row : layout.order) {
        const int level = layout.levels[size_t(row)];
        if (level <= 1)
            continue; // the root item stands for the root row
        // Levels 2, 3, 3, 2 hang the first and last item below the root and both level 3 items
        // below the first. Slot 1 is never written, so level 2 items get parent -1.
        entries.push_back({ row, last_at_level[size_t(level - 1)], level, main_tool_picture_of_level(level) });
        if (last_at_level.size() <= size_t(level))
            last_at_level.resize(size_t(level) + 1, -1);
        last_at_level[size_t(level)] = row;
    }
    return entries;
}

const QStringList& main_tool_tree_pictures()
{
    static const QStringList pictures{
        u"Library!"_s,      u"Window!"_s,          u"Window!"_s,      u"Custom087!"_s,        u"Custom087!"_s,
        u"Custom070!"_s,    u"Custom070!"_s,       u"Custom071!"_s,   u"Custom071!"_s,        u"Window!"_s,
        u"Window!"_s,       u"Custom087!"_s,       u"Custom087!"_s,   u"Custom055!"_s,        u"Custom057!"_s,
        u"Custom044!"_s,    u"Custom045!"_s,       u"Custom046!"_s,   u"Custom042!"_s,        u"Custom051!"_s,
        u"Custom053!"_s,    u"InsertReturn!"_s,    u"Parameter!"_s,   u"NestedReturn!"_s,     u"UnionReturn!"_s,
        u"UpdateReturn!"_s, u"ApplicationIcon!"_s, u"LibraryList!"_s, u"QueryLibraryList!"_s, u"CreateRuntime!"_s,
        u"Library!"_s
    };
    return pictures;
}

int main_tool_picture_of_level(int level)
{
    // With 31 pictures, level 40 gives 31 and level 0 gives 1, so the result is a valid 1-based
    // index.
    return std::clamp(level, 1, int(main_tool_tree_pictures().size()));
}

QString main_tool_missing_parent_text(int row)
{
    return u"第"_s + QString::number(row) + u"行父表列名没有!"_s;
}

QString main_tool_missing_parent_title()
{
    return u"提示信息!"_s;
}

QString main_tool_description_text(const QString& sql_no, const QString& label, bool double_click)
{
    if (!sql_no.isEmpty())
        return sql_no;
    return (double_click ? u"说明：\r\n"_s : u"说明：\r\n全部"_s) + label;
}

} // namespace zr
