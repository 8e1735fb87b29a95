#pragma once

#include "host/host_window.h"

namespace zr {

class cb_control;
class cbx_control;
class ddlb_control;
class dw_control;
class sle_control;
class st_control;

// The dialog "站点维护" for one site of the monitor's tree: for how long (ddlb_for: 1 小时, 4 小时 or 到指定时间, the
// time in sle_until as the server's time), with the sites below it or not (cbx_subtree), the reason (sle_reason) and
// "恢复后自动结束" (cbx_auto_end). "确定(&O)" (cb_ok) stores the period for the signed-in user and closes with its
// key; "取消(&C)" (cb_cancel) closes with none. What cannot be stored is said and the dialog stays open.
class w_help_meshwork_maintenance final : public host_window
{
    Q_OBJECT

public:
    w_help_meshwork_maintenance(host_context& context, const QString& id, const QString& id_name);

    void on_open() override;

private:
    void store();

    QString id_;
    st_control* st_site_ = nullptr;
    ddlb_control* ddlb_for_ = nullptr;
    sle_control* sle_until_ = nullptr;
    cbx_control* cbx_subtree_ = nullptr;
    sle_control* sle_reason_ = nullptr;
    cbx_control* cbx_auto_end_ = nullptr;
    cb_control* cb_ok_ = nullptr;
    cb_control* cb_cancel_ = nullptr;
};

// The window "维护时段": the current and coming periods (site, from, to, subtree, reason, who, auto-end) in dw_1;
// "结束维护(&E)" (cb_end) ends the selected one after asking, "刷新(&R)" (cb_refresh) reads them again.
class w_help_meshwork_maintenance_list final : public host_window
{
    Q_OBJECT

public:
    explicit w_help_meshwork_maintenance_list(host_context& context);

    void on_open() override;
    // Reads the periods again; false (and said) when they could not be read.
    bool refresh();

private:
    void end_selected();

    dw_control* dw_1_ = nullptr;
    cb_control* cb_end_ = nullptr;
    cb_control* cb_refresh_ = nullptr;
    cb_control* cb_close_ = nullptr;
};

// Opens the dialog for the site; true when a period was stored.
bool ask_site_maintenance(host_context& h, const QString& id, const QString& id_name);

} // namespace zr
