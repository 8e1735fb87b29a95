#pragma once

#include "host/host_window.h"
#include "network/logic/site_events.h"

namespace zr {

class sle_control;

// The dialog "确认故障" for a site that is down: the comment (sle_comment) and, optionally, until when (sle_until,
// server time; empty: until the site is reachable again). "确定(&O)" (cb_ok) records it for the signed-in user and
// closes with the site's address; "取消(&C)" (cb_cancel) closes with none. What cannot be recorded is said and the
// dialog stays open.
class w_help_meshwork_ack final : public host_window
{
    Q_OBJECT

public:
    w_help_meshwork_ack(host_context& context, const current_problem& problem);

    void on_open() override;

private:
    void store();

    QString id_;
    sle_control* sle_comment_ = nullptr;
    sle_control* sle_until_ = nullptr;
};

// Opens the dialog for the problem's site; true when the acknowledgement was recorded.
bool ask_acknowledgement(host_context& h, const current_problem& problem);

} // namespace zr
