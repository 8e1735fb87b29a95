// The two faces: the light one shows the windows' colours as they are; the dark one maps each to a counterpart of
// the same hue so that every text colour the windows fix reads at 4.5:1 on every background they fix or the dark
// palette gives.
#include "platform/ui/look.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMap>
#include <QPalette>
#include <QPixmap>
#include <QStyle>

#include <gtest/gtest.h>

using namespace zr;
using namespace Qt::StringLiterals;

namespace {

// The text colours of the windows: dark red, navy, the ping grid's status colours, the history chart's lines.
const QColor texts[] = { { 128, 0, 0 }, { 0, 0, 128 }, { 255, 0, 0 },   { 127, 127, 0 },
                         { 0, 255, 0 }, { 0, 0, 0 },   { 40, 80, 200 }, { 255, 140, 0 } };
// The backgrounds they fix: the monitor's tints, the introduction's light blue, the chart's shades.
const QColor backgrounds[] = { { 226, 226, 240 }, { 255, 236, 200 }, { 166, 202, 240 }, { 200, 200, 230 } };

struct face_scope
{
    explicit face_scope(look::scheme s) { look::use_scheme(s); }
    ~face_scope() { look::use_light_palette(); }
};

TEST(faces, the_light_face_shows_the_windows_colours_as_they_are)
{
    const face_scope light(look::scheme::light);
    for (const QColor& c : texts)
        EXPECT_EQ(look::shown(c), c);
    for (const QColor& c : backgrounds)
        EXPECT_EQ(look::shown(c), c);
    EXPECT_EQ(look::rgb(128, 0, 0), QColor(128, 0, 0));
    EXPECT_EQ(look::color(128), QColor(128, 0, 0));
}

TEST(faces, on_the_dark_face_every_fixed_text_reads_on_every_background)
{
    const face_scope dark(look::scheme::dark);
    const QPalette p = QApplication::palette();
    std::vector<QColor> behind = {
        p.color(QPalette::Window), p.color(QPalette::Base), p.color(QPalette::AlternateBase), p.color(QPalette::Button)
    };
    for (const QColor& b : backgrounds)
        behind.push_back(look::shown(b));
    for (const QColor& t : texts) {
        const QColor shown = look::shown(t);
        if (t.hslHue() >= 0) {
            EXPECT_NEAR(shown.hslHue(), t.hslHue(), 2) << qPrintable(t.name()) << " keeps its hue";
        }
        for (const QColor& b : behind)
            EXPECT_GE(look::contrast(shown, b), 4.5)
              << qPrintable(t.name()) << " as " << qPrintable(shown.name()) << " on " << qPrintable(b.name());
    }
    EXPECT_GE(look::contrast(p.color(QPalette::Text), p.color(QPalette::Base)), 4.5);
    EXPECT_GE(look::contrast(p.color(QPalette::HighlightedText), p.color(QPalette::Highlight)), 4.5);
    EXPECT_GE(look::contrast(p.color(QPalette::Link), p.color(QPalette::Base)), 4.5);
}

// A maximised sheet's boxes stand on the frame's menu bar: their pictures stand out from its face (3:1, as for a
// picture that is not text).
TEST(faces, the_title_bar_boxes_stand_out_on_either_face)
{
    for (const look::scheme s : { look::scheme::light, look::scheme::dark }) {
        const face_scope face(s);
        const QColor bar = QApplication::palette().color(QPalette::Window);
        for (const QStyle::StandardPixmap box :
             { QStyle::SP_TitleBarMinButton, QStyle::SP_TitleBarNormalButton, QStyle::SP_TitleBarCloseButton }) {
            const QImage picture = QApplication::style()->standardIcon(box).pixmap(16, 16).toImage();
            // The picture's ink: the colour most of its opaque pixels have.
            QMap<QRgb, int> counts;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    if (const QColor c = picture.pixelColor(x, y); c.alpha() > 200)
                        ++counts[c.rgb()];
            ASSERT_FALSE(counts.isEmpty());
            QRgb ink = counts.firstKey();
            for (auto i = counts.cbegin(); i != counts.cend(); ++i)
                if (i.value() > counts.value(ink))
                    ink = i.key();
            EXPECT_GE(look::contrast(QColor(ink), bar), 3.0)
              << int(s) << " " << int(box) << ": " << qPrintable(QColor(ink).name()) << " on "
              << qPrintable(bar.name());
        }
    }
}

TEST(faces, the_setting_chooses_the_face_and_system_follows_the_desktop)
{
    using s = look::scheme;
    const struct
    {
        QString theme;
        s desktop;
        s face;
    } cases[] = {
        { u"light"_s, s::dark, s::light },   { u"Dark"_s, s::light, s::dark }, { u"system"_s, s::dark, s::dark },
        { u"system"_s, s::light, s::light }, { u""_s, s::dark, s::dark },      { u"bunt"_s, s::light, s::light },
        { u" dark "_s, s::light, s::dark },
    };
    for (const auto& c : cases)
        EXPECT_EQ(look::scheme_for(c.theme, c.desktop), c.face) << qPrintable(c.theme);
}

} // namespace
