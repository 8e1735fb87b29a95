#pragma once

#include "catalogue/logic/journal_pages.h"
#include "catalogue/logic/trash_bin.h"
#include "catalogue/logic/trash_restore.h"
#include "host/host_window.h"
#include "platform/core/grid.h"

#include <QString>

#include <optional>
#include <vector>

namespace zr {

class catalogue_action;
class cb_control;
class dw_control;
class sle_control;

// The recycle bin "回收站": the deleted catalogue entries (dw_1, newest first) with "还原(&R)" (cb_1) for the chosen
// ones (enabled for their designer and for administrators) and "清空(&E)" (cb_2, administrators only, after a
// question), and below them the catalogue's change log (dw_2, newest first, in Chinese), filtered by a part of the
// entry's name typed in sle_1 with "筛选(&L)" (cb_3) or Enter, with "撤销此修改(&U)" (cb_5) for the chosen row. Both
// lists are read a page at a time: the rows on screen and a few more, the next page when the list is scrolled to its
// end, and for the log also with "更早的记录" (cb_4).
class w_vorden_tool_trash final : public host_window
{
    Q_OBJECT

public:
    explicit w_vorden_tool_trash(host_context& context);

    void on_open() override;
    void on_resize() override;
    QJsonValue instance_var(const QString& name) const override;

    // Restores dw_1's row r; empties the bin; reads the first page of both lists again (false, and said, when they
    // could not be read).
    void restore(long r);
    // Restores each of dw_1's rows, in the list's order; one box says what could not be restored, and why.
    void restore_rows(std::vector<long> rows);
    // Takes back the change of dw_2's row r, when the entry is still as that change left it; otherwise says why.
    void undo_logged(long r);
    void empty();
    bool reload();
    // After another window changed the catalogue or the bin: the newest pages again, the log's filter kept.
    void refresh_after_change();
    // The next page of dw_1 (the bin) or dw_2 (the log), when there is one.
    void read_more_bin();
    void read_more_log();

private:
    void choose(long r);
    // The rows of dw_1 the user chose: those selected, or the one last clicked.
    std::vector<long> chosen_rows() const;
    // 还原 is offered to whom the command menu would have offered the entry's delete.
    void enable_restore();
    // The first pages, on the action's connection; false when a list could not be read (said).
    bool read_first_pages(catalogue_action& action);
    bool read_bin_page(catalogue_action& action);
    bool read_log_page(catalogue_action& action);
    // The log rows written since the newest one shown go on top.
    bool read_newer_log(catalogue_action& action);
    void show_bin(const std::vector<trash_row>& rows);
    // Where rows read go: after the rows shown (an older page) or above them (rows written since).
    enum class log_place { below, on_top };
    void show_log(const std::vector<log_row>& rows, log_place place);
    void follow_scrolling(dw_control* list);
    long page_rows(const dw_control& list) const;

    dw_control* dw_1_ = nullptr;
    cb_control* cb_1_ = nullptr;
    cb_control* cb_2_ = nullptr;
    sle_control* sle_1_ = nullptr;
    cb_control* cb_3_ = nullptr;
    cb_control* cb_4_ = nullptr;
    cb_control* cb_5_ = nullptr;
    dw_control* dw_2_ = nullptr;
    long chosen_ = 1;
    long chosen_log_ = 0;
    // The bin's rows as dw_1 shows them, and the log's as dw_2 does.
    std::vector<trash_row> rows_;
    std::vector<log_row> log_rows_;
    bool more_bin_ = false;
    // The log as dw_2 shows it: its filter, the newest and the oldest row's keys, and whether older rows remain.
    log_filter filter_;
    std::optional<log_key> newest_;
    std::optional<log_key> oldest_;
    bool more_log_ = false;
    // What the root is called where a row names it.
    QString root_label_;
    bool reading_ = false;
    // Loaded and stored by a restored task menu's renumbering.
    grid worker_;
};

} // namespace zr
