/*
 * Builds a small form for a new folder's name and rights, and closes with one text that joins the
 * two. The constructor only places the controls; on_open fills the rights box from the signed-in
 * user's rights and clears the result. Both buttons then close with return_right: confirming fills
 * it first, while giving up passes it on as on_open left it.
 */
#include "catalogue/w_vorden_tool_create_dir.h"

#include "catalogue/commands/command_rules.h"
#include "host/host_components.h"
#include "host/host_context.h"
#include "platform/controls.h"
#include "platform/dw_control.h"
#include "platform/gbk.h"
#include "platform/look.h"

using namespace Qt::StringLiterals;

namespace zr {

namespace {

constexpr long dark_red = 128;

} // namespace

w_vorden_tool_create_dir::w_vorden_tool_create_dir(host_context& context)
  : host_window(u"w_vorden_tool_create_dir"_s, context)
{
    set_title(u"创建决策夹"_s);
    set_design_geometry(23, 220, 1467, 588);
    set_response(true);
    set_background(look::color(79741120));

    const QFont song = look::font(u"宋体"_s, 9);
    st_1_ = add<st_control>(u"st_1"_s);
    st_1_->move(14, 20);
    st_1_->resize(1408, 64);
    st_1_->set_text(u"决策夹及权限"_s);
    st_1_->label()->setFont(song);
    QPalette caption = st_1_->label()->palette();
    // The label is disabled a few lines below, and Qt draws disabled text from the Disabled group.
    // Setting only the Active group would leave the caption in the default disabled colour instead
    // of dark red.
    for (QPalette::ColorGroup g : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        caption.setColor(g, QPalette::WindowText, look::color(dark_red));
    st_1_->label()->setPalette(caption);
    st_1_->label()->setEnabled(false);

    sle_1_ = add<sle_control>(u"sle_1"_s);
    sle_1_->move(14, 108);
    sle_1_->resize(1408, 100);
    sle_1_->set_tab_order(1);
    sle_1_->edit()->setFont(song);

    uo_2_ = host().host().create_uo_right(*this, u"uo_2"_s);
    uo_2_->move(14, 228);
    uo_2_->set_tab_order(20);

    cb_3_ = add<cb_control>(u"cb_3"_s, u"确认(&S)"_s);
    cb_3_->move(411, 364);
    cb_3_->resize(288, 88);
    cb_3_->set_tab_order(40);
    cb_3_->on_clicked = [this] { cb_3_clicked(); };

    uo_1_ = host().host().create_uo_dw_four(*this, u"uo_1"_s);
    uo_1_->move(9, 400);
    uo_1_->resize(1737, 940);
    uo_1_->set_tab_order(10);
    // Stays hidden: it starts at 400 and is 940 high, so if shown it would overlap the two
    // buttons, which reach down to 364 + 88 = 452.
    uo_1_->set_visible(false);

    cb_6_ = add<cb_control>(u"cb_6"_s, u"放弃(&A)"_s);
    cb_6_->move(759, 364);
    cb_6_->resize(279, 88);
    cb_6_->set_tab_order(30);
    cb_6_->on_clicked = [this] { cb_6_clicked(); };
}

void w_vorden_tool_create_dir::on_open()
{
    host().host().centerwindow(*this);
    right = parameter;
    // Giving up hands this field back unchanged, so it must be null before the user can press a
    // button.
    return_right.reset();
    // Positions 11 to 15 of the user's rights are the rights the user may hand on to a new folder.
    const QString handed_on = gbk::mid(text_of(host().dg_right1), 11, 5);
    // uf_init gets the five rights alone, and uf_put_right gets them followed by five F: "TFTFT"
    // is passed as "TFTFTFFFFF".
    uo_2_->uf_init(handed_on);
    uo_2_->uf_put_right(handed_on + u"FFFFF"_s);
    sle_1_->edit()->setFocus();
}

void w_vorden_tool_create_dir::cb_3_clicked()
{
    // The name is not checked here. A blank, refused or overlong one still closes the dialog and
    // is turned down afterwards by ask_new_folder.
    return_right = create_dir_result(uo_2_->uf_get_right(), sle_1_->text());
    close_with_result(return_right);
}

void w_vorden_tool_create_dir::cb_6_clicked()
{
    close_with_result(return_right);
}

QJsonValue w_vorden_tool_create_dir::instance_var(const QString& name) const
{
    if (name == u"right")
        return json_text(right);
    if (name == u"return_right")
        return json_text(return_right);
    return library_window::instance_var(name);
}

} // namespace zr
