#include "catalogue/commands/rename_command.h"

#include "catalogue/catalogue_names.h"
#include "catalogue/command_steps.h"
#include "catalogue/commands/command_ending.h"
#include "catalogue/m_vorden_tool.h"
#include "host/host_components.h"
#include "host/host_context.h"

namespace zr {

void rename_command(m_vorden_tool& menu)
{
    const std::optional<QString> typed = host().host().w_tool_read_information(QString::fromUtf8("新名称"));
    if (!typed)
        return;
    const QString new_name = renamed_name(menu.id, is_folder(menu.lx), *typed);
    if (!fits_name_column(new_name)) {
        show_name_too_long();
        return;
    }
    wait_start();
    if (!connect_step())
        return;
    const write_outcome o = rename_entry(host().sqlca, menu.id, new_name);
    end_command(o, new_name, QString::fromUtf8("该决策查询已存在，请重新取名！"));
}

} // namespace zr
