#include "catalogue/windows/commands/command_dispatch.h"

#include "catalogue/windows/command_journal.h"
#include "catalogue/windows/commands/change_rights_command.h"
#include "catalogue/windows/commands/create_dir_command.h"
#include "catalogue/windows/commands/create_menu_command.h"
#include "catalogue/windows/commands/cut_paste_command.h"
#include "catalogue/windows/commands/delete_command.h"
#include "catalogue/windows/commands/move_menu_command.h"
#include "catalogue/windows/commands/rename_command.h"
#include "catalogue/windows/m_vorden_tool.h"
#include "catalogue/windows/w_vorden_tool.h"

#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace zr {

void run_command(m_vorden_tool& menu, const QString& item_name)
{
    using command_fn = std::function<void(m_vorden_tool&, const command_record&)>;
    static const std::pair<QString, command_fn> commands[] = {
        { u"m_m"_s, rename_command },
        { u"m_r"_s, change_rights_command },
        { u"m_d"_s, delete_command },
        { u"m_t"_s, [](m_vorden_tool& m, const command_record&) { cut_command(m); } },
        { u"m_p"_s, paste_command },
        { u"m_f"_s, create_dir_command },
        { u"m_c"_s, create_menu_command },
        { u"m_u"_s, [](m_vorden_tool& m, const command_record& r) { move_menu_command(m, move_direction::up, r); } },
        { u"m_o"_s, [](m_vorden_tool& m, const command_record& r) { move_menu_command(m, move_direction::down, r); } },
    };
    const command_record record = command_journal(menu.window().host(), item_name);
    for (const auto& [name, command] : commands)
        if (name == item_name) {
            command(menu, record);
            return;
        }
}

} // namespace zr
