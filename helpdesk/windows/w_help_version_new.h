#pragma once

#include "helpdesk/logic/introduction_text.h"
#include "host/host_window.h"
#include "platform/ui/basic_controls.h"

namespace zr {

// The fixed introduction to the system, in one large text box; what is typed into it is not kept.
class w_help_version_new final : public host_window
{
    Q_OBJECT

public:
    explicit w_help_version_new(host_context& context);

    void on_open() override;

private:
    maker_info maker_;
    mle_control* mle_1 = nullptr;
};

} // namespace zr
