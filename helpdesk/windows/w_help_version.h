#pragma once

#include "host/host_window.h"
#include "platform/ui/dw_control.h"

namespace zr {

class help_version_view;

// The version records with their feature descriptions, beside the version that runs; editable for users with
// the version right, stored when the window closes.
class w_help_version final : public host_window
{
    Q_OBJECT

public:
    explicit w_help_version(host_context& context);

    void on_open() override;
    void on_close() override;
    help_version_view* view() const { return view_; }

private:
    dw_control* dw_1 = nullptr;
    dw_control* dw_2 = nullptr;
    help_version_view* view_ = nullptr;
};

} // namespace zr
