/*
 * Builds the menu's items from a table of names and texts, in display order. Choosing a command
 * passes this menu and the item's name to run_command, so one handler serves them all and the name
 * is what tells them apart.
 */
#include "catalogue/m_vorden_tool.h"

#include "catalogue/commands/commands.h"
#include "catalogue/w_vorden_tool.h"

using namespace Qt::StringLiterals;

namespace zr {

m_vorden_tool::m_vorden_tool()
{
    top_name = u"m_vorden"_s;
    top_text = QString::fromUtf8("vorden管理工具");
    const std::pair<const char16_t*, const char*> children[] = {
        { u"m_m", "重命名(&M)" },
        { u"m_r", "更改权限(&R)" },
        { u"m_d", "删除(&D)" },
        { u"m_-1", "-" },
        { u"m_t", "剪切(&T)" },
        { u"m_p", "粘贴(&P)" },
        { u"m_-2", "-" },
        { u"m_f", "创建决策夹(&F)" },
        { u"m_-", "-" },
        { u"m_c", "创建任务菜单(&C)" },
        { u"m_-3", "-" },
        { u"m_u", "任务菜单上提(&U)" },
        { u"m_o", "任务菜单下降(&O)" },
    };
    for (const auto& [name, text] : children) {
        item it;
        it.name = QString::fromUtf16(name);
        it.text = QString::fromUtf8(text);
        // The commands start disabled; a separator has nothing to choose.
        it.enabled = it.separator();
        if (!it.separator()) {
            // The handler needs its own copy of the name, since `it` is moved into items below; it
            // also holds `this`, so the menu must outlive its items.
            const QString item_name = it.name;
            it.on_clicked = [this, item_name] { run_command(*this, item_name); };
        }
        items.push_back(std::move(it));
    }
}

w_vorden_tool* m_vorden_tool::window()
{
    return w_vorden_tool::open_instance(host());
}

} // namespace zr
