/*
 * Builds a fixed-size about box, with a picture on the left and four read-only text lines on the
 * right. The constructor sets up all the content, taking the last line from the settings, and
 * on_open leaves the placing to the host.
 */
#include "helpdesk/windows/w_help_about.h"

#include "helpdesk/logic/introduction_text.h"
#include "host/host_components.h"
#include "host/host_context.h"
#include "platform/ui/look.h"
#include "resources/resources.h"

using namespace Qt::StringLiterals;

namespace zr {
namespace {

// The 3-D face colour the display-only lines are stored with.
constexpr long display_face = 81324524;

// Hands the settings over as a callback, so the lookup needs no knowledge of host_components, and
// keeps just the web field of the result.
QString deployment_web(const host_components& c)
{
    return maker_from_settings([&c](const QString& section, const QString& key, const QString& fallback) {
               return c.setting(section, key, fallback);
           })
      .web;
}

} // namespace

w_help_about::w_help_about(host_context& context)
  : host_window(u"w_help_about"_s, context)
{
    set_title(u"系统版本"_s);
    set_response(true);
    set_design_geometry(0, 0, 1746, 652);
    set_frame_style({ .minimize = false, .maximize = false, .resizable = false });
    set_icon(u"Window!"_s);
    setWindowIcon(resources::picture(u"Window!"_s));
    setAutoFillBackground(true);
    set_background(look::button_face());

    p_1 = add<p_control>(u"p_1"_s);
    p_1->move(0, 0);
    p_1->resize(727, 504);
    p_1->set_picture(resources::bmp_vorden(), u"bmp_vorden"_s);

    // The lines start 116 units apart; the last ends at 372 + 120 = 492, within the picture's
    // height of 504.
    mle_1 = add_line(u"mle_1"_s, 24, u"禾朗澜岳VORDEN决策支持系统"_s);
    mle_2 = add_line(u"mle_2"_s, 140, u"版本号：1.0"_s);
    mle_3 = add_line(u"mle_3"_s, 256, u"发布日期：2011年6月21日"_s);
    mle_4 = add_line(u"mle_4"_s, 372, deployment_web(host().host()));

    dw_2 = add<dw_control>(u"dw_2"_s);
    dw_2->set_visible(false);
}

mle_control* w_help_about::add_line(const QString& name, int y, const QString& text)
{
    mle_control* line = add<mle_control>(name);
    // The picture is 727 wide, so 741 leaves a gap of 14 units beside it.
    line->move(741, y);
    line->resize(955, 120);
    line->set_read_only(true);
    line->set_font(look::font(u"仿宋_GB2312"_s, 9));
    line->set_colors(look::rgb(128, 0, 0), look::color(display_face));
    line->edit()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    line->edit()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    line->set_text(text);
    return line;
}

void w_help_about::on_open()
{
    host().host().centerwindowx(*this);
}

} // namespace zr
