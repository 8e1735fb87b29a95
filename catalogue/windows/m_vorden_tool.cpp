#include "catalogue/windows/m_vorden_tool.h"

#include "catalogue/logic/catalogue_commands.h"
#include "catalogue/windows/commands/command_dispatch.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace zr {

m_vorden_tool::m_vorden_tool(w_vorden_tool& window)
  : window_(window)
{
    top_name = u"m_vorden"_s;
    top_text = u"vorden管理工具"_s;
    // The commands in menu order, each group after a separator of its own name.
    using c = catalogue_command;
    const std::pair<QString, std::vector<catalogue_command>> groups[] = {
        { {}, { c::rename, c::rights, c::remove } },
        { u"m_-1"_s, { c::cut, c::paste } },
        { u"m_-2"_s, { c::create_dir } },
        { u"m_-"_s, { c::create_menu } },
        { u"m_-3"_s, { c::move_up, c::move_down } },
        // After the nine: the window's undo.
        { u"m_-4"_s, { c::undo } },
    };
    for (const auto& [separator, commands] : groups) {
        if (!separator.isEmpty()) {
            item line;
            line.name = separator;
            line.text = u"-"_s;
            line.enabled = true;
            items.push_back(std::move(line));
        }
        for (const catalogue_command command : commands) {
            item it;
            it.name = names_of(command).item;
            it.text = names_of(command).menu_text;
            // The commands start disabled; the window enables what applies.
            it.enabled = false;
            it.on_clicked = [this, command] { run_command(*this, command); };
            items.push_back(std::move(it));
        }
    }
}

} // namespace zr
