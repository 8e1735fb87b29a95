#pragma once

#include "host/host_window.h"
#include "navigator/main_tool_logic.h"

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
    // Loads the folders and the organisation name; false when the connection or the retrieval failed.
    bool load_folders();
    // Paths into column 5, rows into tree order, then the tree; false when a folder's parent is missing.
    bool build_tree();
    void show_description(long handle, bool double_click);
    void tv_1_clicked(long handle);
    void tv_1_doubleclicked(long handle);
    main_tool::panes current_panes() const;

    mle_control* mle_1 = nullptr;
    uo_splitx* st_splitx = nullptr;
    dw_control* dw_1 = nullptr;
    tree_control* tv_1 = nullptr;
};

} // namespace zr
