#pragma once

#include "host/host_window.h"

#include <optional>

namespace zr {

class cb_control;
class sle_control;
class st_control;
class uo_dw_four;
class uo_right;

// The dialog of "创建决策夹": the new folder's name and, in the host's rights box, the rights the user may hand on.
// It hands back the rights, the name as typed and ";", or null when given up or closed.
class w_vorden_tool_create_dir final : public host_window
{
    Q_OBJECT

public:
    explicit w_vorden_tool_create_dir(host_context& context);

    void on_open() override;
    QJsonValue instance_var(const QString& name) const override;

    // The parameter the dialog was opened with; it makes no further use of it.
    std::optional<QString> right;
    std::optional<QString> return_right;

private:
    void cb_3_clicked();
    void cb_6_clicked();

    st_control* st_1_ = nullptr;
    sle_control* sle_1_ = nullptr;
    uo_right* uo_2_ = nullptr;
    cb_control* cb_3_ = nullptr;
    uo_dw_four* uo_1_ = nullptr;
    cb_control* cb_6_ = nullptr;
};

} // namespace zr
