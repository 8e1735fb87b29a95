#pragma once

#include "catalogue/windows/creation_dialog.h"

namespace zr {

// The dialog of "创建任务菜单": the new task-menu folder's name. It hands back the task-menu rights, ";", the name as
// typed and ";", or null when given up or closed. `right` is declared for the dialog's callers; the dialog itself
// does not use it.
class w_vorden_tool_create_m final : public creation_dialog
{
    Q_OBJECT

public:
    explicit w_vorden_tool_create_m(host_context& context);

private:
    QString confirmed_result() const override;
};

} // namespace zr
