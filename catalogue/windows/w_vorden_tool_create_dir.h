#pragma once

#include "catalogue/windows/creation_dialog.h"

namespace zr {

class uo_right;

// The dialog of "创建决策夹": the new folder's name and, in the host's rights box, the rights the user may hand on.
// It hands back the rights, the name as typed and ";", or null when given up or closed. `right` keeps the
// parameter the dialog was opened with; it makes no further use of it.
class w_vorden_tool_create_dir final : public creation_dialog
{
    Q_OBJECT

public:
    explicit w_vorden_tool_create_dir(host_context& context);

private:
    void prepare() override;
    QString confirmed_result() const override;

    uo_right* uo_2_ = nullptr;
};

} // namespace zr
