#pragma once

#include "host/host_window.h"

#include <optional>

namespace zr {

class cb_control;
class sle_control;
class st_control;
class uo_dw_four;

// The dialog of "创建任务菜单": the new task-menu folder's name. It hands back the task-menu rights, ";", the name as
// typed and ";", or null when given up or closed.
class w_vorden_tool_create_m final : public host_window
{
    Q_OBJECT

public:
    explicit w_vorden_tool_create_m(host_context& context);

    void on_open() override;
    QJsonValue instance_var(const QString& name) const override;

    // Declared for the dialog's callers; the dialog itself does not use it.
    std::optional<QString> right;
    std::optional<QString> return_right;

private:
    void cb_3_clicked();
    void cb_6_clicked();

    st_control* st_1_ = nullptr;
    sle_control* sle_1_ = nullptr;
    cb_control* cb_3_ = nullptr;
    uo_dw_four* uo_1_ = nullptr;
    cb_control* cb_6_ = nullptr;
};

} // namespace zr
