#pragma once

#include "host/host_window.h"
#include "navigator/logic/main_tool_follow.h"
#include "navigator/logic/main_tool_logic.h"
#include "platform/core/result.h"

#include <QHash>

namespace zr {

class dw_control;
class mle_control;
class tree_control;
class uo_splitx;

// The management navigator: the catalogue's folders as a read-only tree whose double-clicked folder the host's
// query window opens with. A change that another window makes to the folders it shows is read again at once, the
// user's current folder and the folders they closed kept.
class w_main_tool final : public host_window
{
    Q_OBJECT

public:
    explicit w_main_tool(host_context& context);

    void on_open() override;
    void on_resize() override;
    void ue_splitmovex() override;
    void data_changed(const data_change& change) override;

private:
    // Reads the folders and shows them; false when they cannot be shown, which a box says when tell is set (a box
    // for a failed connection is always shown).
    bool read_and_show(bool tell);
    // Reads the folders and the organisation name; the database's text when the folders cannot be read.
    status load_folders(transaction& sqlca);
    // Paths into the path column, rows into tree order, then the tree.
    void build_tree(const main_tool_folder_layout& layout);
    void clear_tree();
    void show_description(long handle, bool double_click);
    void tv_1_clicked(long handle);
    void tv_1_doubleclicked(long handle);
    // The folder key an item stands for: the root item is labelled with the organisation's name.
    QString key_of(long handle) const;
    long item_of(const QString& key) const;
    bool shows(const QString& key) const;
    main_tool_tree_place tree_place() const;
    void take_place(const main_tool_tree_place& place);

    mle_control* mle_1 = nullptr;
    uo_splitx* st_splitx = nullptr;
    dw_control* dw_1 = nullptr;
    tree_control* tv_1 = nullptr;
    // Every folder's item by key, the root row's key for the root item.
    QHash<QString, long> items_;
    // The last read failed, so the tree is not the catalogue as it is: any change to the table reads again.
    bool stale_ = false;
};

} // namespace zr
