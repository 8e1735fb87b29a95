/*
 * Shows a fixed introduction in a single edit box. The constructor reads the maker's details from
 * the host settings and sets the design text; on_open then centres the window and appends the
 * remaining pieces, built from the same maker details.
 */
#include "helpdesk/windows/w_help_version_new.h"

#include "helpdesk/logic/introduction_text.h"
#include "host/host_components.h"
#include "host/host_context.h"
#include "platform/ui/look.h"
#include "resources/resources.h"

using namespace Qt::StringLiterals;

namespace zr {
namespace {

maker_info deployment_maker(const host_components& c)
{
    // Each lookup goes to the host's settings with the fallback maker_from_settings chose for that
    // key.
    return maker_from_settings([&c](const QString& section, const QString& key, const QString& fallback) {
        return c.setting(section, key, fallback);
    });
}

} // namespace

// maker_ can be initialised through host() because the base class, which holds the context, is
// constructed first.
w_help_version_new::w_help_version_new(host_context& context)
  : host_window(u"w_help_version_new"_s, context)
  , maker_(deployment_maker(host().host()))
{
    set_title(u"系统简介"_s);
    set_design_geometry(0, 0, 3707, 1932);
    set_frame_style({ .maximize = false, .resizable = false });
    set_icon(u"Window!"_s);
    setWindowIcon(resources::picture(u"Window!"_s));
    setAutoFillBackground(true);
    set_background(look::button_face());

    mle_1 = add<mle_control>(u"mle_1"_s);
    mle_1->move(0, 0);
    mle_1->resize(3657, 1816);
    mle_1->set_tab_order(10);
    mle_1->set_font(look::font(u"Arial"_s, 12));
    mle_1->set_colors(look::rgb(0, 0, 128), look::rgb(166, 202, 240));
    // A horizontal scroll bar means lines are not wrapped: each paragraph stays on one line.
    QPlainTextEdit* edit = mle_1->edit();
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mle_1->set_text(introduction_design_text(maker_));
}

void w_help_version_new::on_open()
{
    host().host().centerwindowx(*this);
    // The pieces go after the text already in the box, in the order they are returned.
    for (const QString& piece : introduction_pieces(maker_))
        mle_1->set_text(mle_1->text() + piece);
}

} // namespace zr
