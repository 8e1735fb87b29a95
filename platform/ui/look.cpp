/*
 * Turns the colour values and font names that windows carry into Qt colours and fonts, taking
 * system colours from the application's current palette and registering the font substitutes at
 * the latest on the first font request.
 */
#include "platform/ui/look.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

using namespace Qt::StringLiterals;

namespace zr::look {

QColor rgb(int r, int g, int b)
{
    return QColor(r, g, b);
}

QColor button_face()
{
    return QGuiApplication::palette().color(QPalette::Window);
}

QColor color(long value)
{
    switch (value) {
        case 79741120: // button face
        case 81324524: // the 3-D face of display-only text
            return button_face();
        case 553648127: // transparent
        case 536870912: // window background
            return QGuiApplication::palette().color(QPalette::Base);
        default:
            break;
    }
    // Red is in the lowest byte: 255 gives pure red, 8388608 (0x800000) gives red 0, green 0, blue
    // 128.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

void install_font_substitutes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QStringList serif_cjk = {
        u"Noto Serif CJK SC"_s, u"Noto Sans CJK SC"_s, u"AR PL UMing CN"_s, u"WenQuanYi Zen Hei"_s
    };
    QFont::insertSubstitutions(u"宋体"_s, serif_cjk);
    QFont::insertSubstitutions(u"仿宋_GB2312"_s, serif_cjk);
    QFont::insertSubstitutions(u"Arial"_s, { u"Liberation Sans"_s, u"DejaVu Sans"_s, u"Noto Sans CJK SC"_s });
}

void use_light_palette()
{
    // create returns null for a style that is not available; the application then keeps its
    // present style and palette.
    QStyle* fusion = QStyleFactory::create(u"Fusion"_s);
    if (!fusion)
        return;
    QApplication::setStyle(fusion);
    QApplication::setPalette(fusion->standardPalette());
}

QFont font(const QString& face, int points, bool bold)
{
    install_font_substitutes();
    QFont f(face, points, bold ? QFont::Bold : QFont::Normal);
    // A glyph missing from the first family is taken from the second.
    f.setFamilies({ face, u"Noto Sans CJK SC"_s });
    return f;
}

} // namespace zr::look
