#pragma once

#include "host/host_window.h"
#include "navigator/logic/main_tool_logic.h"
#include "platform/core/result.h"

namespace zr {

class dw_control;
class mle_control;
class tree_control;
class uo_splitx;

// The management navigator: the catalogue's folders as a read-only tree whose double-clicked folder the host's
// query window opens with.
class w_main_tool final : public host_window
{
    Q_OBJECT

public:
    explicit w_main_tool(host_context& context);

    void on_open() override;
    void on_resize() override;
    void ue_splitmovex() override;

private:
    // Reads the folders and the organisation name; the database's text when the folders cannot be read.
    status load_folders(transaction& sqlca);
    // Paths into the path column, rows into tree order, then the tree.
    void build_tree(const main_tool_folder_layout& layout);
    void show_description(long handle, bool double_click);
    void tv_1_clicked(long handle);
    void tv_1_doubleclicked(long handle);

    mle_control* mle_1 = nullptr;
    uo_splitx* st_splitx = nullptr;
    dw_control* dw_1 = nullptr;
    tree_control* tv_1 = nullptr;
};

} // namespace zr
