#pragma once

#include "platform/dw_control.h"
#include "platform/library_window.h"

namespace zr {

// The session snapshot: runs the job when it opens and closes itself, so that the host (or a timer of the
// host) only has to open it.
class w_help_run final : public library_window
{
    Q_OBJECT

public:
    w_help_run();

    void on_open() override;

private:
    dw_control* dw_1 = nullptr;
    dw_control* dw_2 = nullptr;
};

} // namespace zr
