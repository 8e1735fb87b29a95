/*
 * Builds the shared controls of a creation dialog and carries its result in return_right. The
 * constructor makes the caption and the name field, the derived class adds its own controls and
 * then calls add_buttons, and on_open clears the result before prepare runs. Confirming stores the
 * derived class's text and closes; giving up closes with whatever return_right holds.
 */
#include "catalogue/windows/creation_dialog.h"

#include "host/host_components.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/dw_control.h"
#include "platform/ui/look.h"

using namespace Qt::StringLiterals;

namespace zr {

namespace {

constexpr long dark_red = 128;
constexpr long button_face = 79741120;

} // namespace

// The layout is copied into layout_ because add_buttons reads it after the constructor has
// returned, when the caller's object may be gone.
creation_dialog::creation_dialog(const creation_layout& l, host_context& context)
  : host_window(l.class_name, context)
  , layout_(l)
{
    set_title(l.title);
    set_design_geometry(l.geometry.x(), l.geometry.y(), l.geometry.width(), l.geometry.height());
    set_response(true);
    set_frame_style({ .minimize = false, .maximize = false, .resizable = false });
    set_icon(u"Window!"_s);
    set_background(look::color(button_face));

    const QFont song = look::font(u"宋体"_s, 9);
    st_1_ = add<st_control>(u"st_1"_s);
    st_1_->move(14, 20);
    st_1_->resize(1408, 64);
    st_1_->set_text(l.caption);
    if (l.song_font)
        st_1_->label()->setFont(song);
    QPalette caption = st_1_->label()->palette();
    // The label is disabled below, so Qt paints it with the Disabled group; setting only the
    // active colour would leave the caption in the palette's disabled colour.
    for (QPalette::ColorGroup g : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        caption.setColor(g, QPalette::WindowText, look::color(dark_red));
    st_1_->label()->setPalette(caption);
    st_1_->label()->setEnabled(false);

    sle_1_ = add<sle_control>(u"sle_1"_s);
    sle_1_->move(14, l.name_y);
    sle_1_->resize(1408, 100);
    sle_1_->set_tab_order(l.name_tab_order);
    if (l.song_font)
        sle_1_->edit()->setFont(song);
}

void creation_dialog::add_buttons()
{
    const creation_layout& l = layout_;
    cb_3_ = add<cb_control>(u"cb_3"_s, u"确认(&S)"_s);
    cb_3_->move(411, l.buttons_y);
    cb_3_->resize(288, l.buttons_height);
    cb_3_->set_tab_order(40);
    cb_3_->on_clicked = [this] { cb_3_clicked(); };

    uo_1_ = host().host().create_uo_dw_four(*this, u"uo_1"_s);
    uo_1_->move(9, 400);
    uo_1_->resize(l.host_object_width, 940);
    uo_1_->set_tab_order(l.host_object_tab_order);
    uo_1_->set_visible(false);

    cb_6_ = add<cb_control>(u"cb_6"_s, u"放弃(&A)"_s);
    cb_6_->move(l.give_up_x, l.buttons_y);
    cb_6_->resize(279, l.buttons_height);
    // The tab order is 30 against 40 for cb_3, so this button comes before the confirm button
    // although it is created after it.
    cb_6_->set_tab_order(30);
    cb_6_->on_clicked = [this] { cb_6_clicked(); };
}

void creation_dialog::on_open()
{
    host().host().centerwindow(*this);
    // Without this reset, a dialog opened again and given up would hand back the text confirmed
    // the time before. It precedes prepare, so a value that prepare sets is kept.
    return_right.reset();
    prepare();
    sle_1_->edit()->setFocus();
}

void creation_dialog::cb_3_clicked()
{
    // The assignment always gives return_right a value, so a confirmed empty text still differs
    // from giving up, which leaves it null.
    return_right = confirmed_result();
    close_with_result(return_right);
}

void creation_dialog::cb_6_clicked()
{
    close_with_result(return_right);
}

QJsonValue creation_dialog::instance_var(const QString& name) const
{
    if (name == u"right"_s)
        return json_text(right);
    if (name == u"return_right"_s)
        return json_text(return_right);
    return library_window::instance_var(name);
}

} // namespace zr
