#pragma once

#include "host/host_window.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/dw_control.h"

namespace zr {

// The about box: the product banner beside four display-only lines of product, version, release date and web
// address.
class w_help_about final : public host_window
{
    Q_OBJECT

public:
    explicit w_help_about(host_context& context);

    void on_open() override;

private:
    mle_control* add_line(const QString& name, int y, const QString& text);

    p_control* p_1 = nullptr;
    mle_control* mle_1 = nullptr;
    mle_control* mle_2 = nullptr;
    mle_control* mle_3 = nullptr;
    mle_control* mle_4 = nullptr;
    dw_control* dw_2 = nullptr;
};

} // namespace zr
