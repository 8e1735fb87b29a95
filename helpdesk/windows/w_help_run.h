#pragma once

#include "helpdesk/logic/session_job.h"
#include "host/host_window.h"
#include "platform/ui/dw_control.h"

namespace zr {

// The session snapshot: runs the job when it opens and closes itself, so that the host (or a timer of the
// host) only has to open it.
class w_help_run final : public host_window
{
    Q_OBJECT

public:
    explicit w_help_run(host_context& context);

    void on_open() override;

private:
    void show_snapshot(const session_snapshot& snapshot);

    dw_control* dw_1 = nullptr;
    dw_control* dw_2 = nullptr;
};

} // namespace zr
