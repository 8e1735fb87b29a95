/*
 * Supplies the layout and the result of the creation dialog that asks for a task-menu folder's
 * name alone. Without a rights control, the result is made from the text of sle_1_ only, and the
 * constructor has nothing to create before the shared buttons.
 */
#include "catalogue/windows/w_vorden_tool_create_m.h"

#include "catalogue/logic/commands/command_rules.h"
#include "platform/ui/basic_controls.h"

using namespace Qt::StringLiterals;

namespace zr {

namespace {

creation_layout create_m_layout()
{
    return { .class_name = u"w_vorden_tool_create_m"_s,
             .title = u"创建决策菜单"_s,
             .geometry = QRect(18, 220, 1472, 476),
             .caption = u"决策菜单"_s,
             .name_y = 100,
             .name_tab_order = 10,
             .buttons_y = 248,
             .buttons_height = 84,
             .give_up_x = 754,
             .host_object_width = 1733,
             .host_object_tab_order = 20 };
}

} // namespace

w_vorden_tool_create_m::w_vorden_tool_create_m(host_context& context)
  : creation_dialog(create_m_layout(), context)
{
    add_buttons();
}

QString w_vorden_tool_create_m::confirmed_result() const
{
    return create_m_result(sle_1_->text());
}

} // namespace zr
