#pragma once

#include "catalogue/logic/catalogue_journal.h"
#include "host/host_window.h"
#include "platform/core/grid.h"

#include <QString>

#include <vector>

namespace zr {

class cb_control;
class dw_control;
class sle_control;

// The recycle bin "回收站": the deleted catalogue entries (dw_1, newest first) with "还原(&R)" (cb_1) for the chosen
// one (enabled for its designer and for administrators) and "清空(&E)" (cb_2, administrators only, after a question),
// and below them the catalogue's change log (dw_2, newest first), filtered by the entry typed in sle_1 with
// "筛选(&L)" (cb_3).
class w_vorden_tool_trash final : public host_window
{
    Q_OBJECT

public:
    explicit w_vorden_tool_trash(host_context& context);

    void on_open() override;
    void on_resize() override;

    // Restores dw_1's row r; empties the bin; reloads both lists (false, and said, when they could not be read).
    void restore(long r);
    void empty();
    bool reload();

private:
    void choose(long r);
    // 还原 is offered to whom the command menu would have offered the entry's delete.
    void enable_restore();

    dw_control* dw_1_ = nullptr;
    cb_control* cb_1_ = nullptr;
    cb_control* cb_2_ = nullptr;
    sle_control* sle_1_ = nullptr;
    cb_control* cb_3_ = nullptr;
    dw_control* dw_2_ = nullptr;
    long chosen_ = 1;
    // The bin's rows as dw_1 shows them.
    std::vector<trash_row> rows_;
    // Loaded and stored by a restored task menu's renumbering.
    grid worker_;
};

} // namespace zr
