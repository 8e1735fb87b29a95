#pragma once

#include "helpdesk/introduction_text.h"
#include "platform/controls.h"
#include "platform/library_window.h"

namespace zr {

// The fixed introduction to the system, in one large text box; what is typed into it is not kept.
class w_help_version_new final : public library_window
{
    Q_OBJECT

public:
    w_help_version_new();

    void on_open() override;

private:
    maker_info maker_;
    mle_control* mle_1 = nullptr;
};

} // namespace zr
