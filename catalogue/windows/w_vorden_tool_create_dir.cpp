/*
 * Lays out the new-folder dialog on top of the shared creation dialog and adds a rights box to it.
 * Preparing the dialog cuts five characters out of the user's rights string and hands them to the
 * box; confirming joins whatever the box then holds with the typed name.
 */
#include "catalogue/windows/w_vorden_tool_create_dir.h"

#include "catalogue/logic/commands/command_rules.h"
#include "host/host_components.h"
#include "platform/core/gbk.h"
#include "platform/ui/basic_controls.h"

using namespace Qt::StringLiterals;

namespace zr {

namespace {

creation_layout create_dir_layout()
{
    return { .class_name = u"w_vorden_tool_create_dir"_s,
             .title = u"创建决策夹"_s,
             .geometry = QRect(23, 220, 1467, 588),
             .caption = u"决策夹及权限"_s,
             .song_font = true,
             .name_y = 108,
             .name_tab_order = 1,
             .buttons_y = 364,
             .buttons_height = 88,
             .give_up_x = 759,
             .host_object_width = 1737,
             .host_object_tab_order = 10 };
}

} // namespace

w_vorden_tool_create_dir::w_vorden_tool_create_dir(host_context& context)
  : creation_dialog(create_dir_layout(), context)
{
    uo_2_ = host().host().create_uo_right(*this, u"uo_2"_s);
    uo_2_->move(14, 228);
    uo_2_->set_tab_order(20);
    // The base class leaves the buttons to this constructor, so the rights box is created before
    // them.
    add_buttons();
}

void w_vorden_tool_create_dir::prepare()
{
    right = parameter;
    // Positions 11 to 15 of the user's rights are the rights the user may hand on to a new folder.
    const QString handed_on = gbk::mid(text_of(host().dg_right1), 11, 5);
    uo_2_->uf_init(handed_on);
    // With TTFFT handed on, the box is given the ten characters TTFFTFFFFF.
    uo_2_->uf_put_right(handed_on + u"FFFFF"_s);
}

QString w_vorden_tool_create_dir::confirmed_result() const
{
    return create_dir_result(uo_2_->uf_get_right(), sle_1_->text());
}

} // namespace zr
