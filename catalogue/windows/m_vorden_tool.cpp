/*
 * Fills the popup from one table of names and texts, in the order shown. Each command's handler
 * passes this menu and the item's name to run_command, so the command reads the context fields
 * when it is chosen, not when the menu is built.
 */
#include "catalogue/windows/m_vorden_tool.h"

#include "catalogue/windows/commands/command_dispatch.h"

using namespace Qt::StringLiterals;

namespace zr {

m_vorden_tool::m_vorden_tool(w_vorden_tool& window)
  : window_(window)
{
    top_name = u"m_vorden"_s;
    top_text = u"vorden管理工具"_s;
    const std::pair<QString, QString> children[] = {
        { u"m_m"_s, u"重命名(&M)"_s },
        { u"m_r"_s, u"更改权限(&R)"_s },
        { u"m_d"_s, u"删除(&D)"_s },
        { u"m_-1"_s, u"-"_s },
        { u"m_t"_s, u"剪切(&T)"_s },
        { u"m_p"_s, u"粘贴(&P)"_s },
        { u"m_-2"_s, u"-"_s },
        { u"m_f"_s, u"创建决策夹(&F)"_s },
        { u"m_-"_s, u"-"_s },
        { u"m_c"_s, u"创建任务菜单(&C)"_s },
        { u"m_-3"_s, u"-"_s },
        { u"m_u"_s, u"任务菜单上提(&U)"_s },
        { u"m_o"_s, u"任务菜单下降(&O)"_s },
    };
    for (const auto& [name, text] : children) {
        item it;
        it.name = name;
        it.text = text;
        // The commands start disabled; a separator has nothing to choose.
        it.enabled = it.separator();
        if (!it.separator()) {
            // The handler keeps its own copy of the name, since the item is moved into the list
            // below. It also holds this, so the menu must outlive its handlers.
            const QString item_name = it.name;
            it.on_clicked = [this, item_name] { run_command(*this, item_name); };
        }
        items.push_back(std::move(it));
    }
}

} // namespace zr
