/*
 * Turns colour numbers and font requests into Qt objects. color() answers a few fixed numbers from
 * the running application's palette, so they follow the desktop theme, and splits the others into
 * red, green and blue. font() registers the substitute families before it builds a font, so
 * callers need no set-up call of their own.
 */
#include "platform/look.h"

#include <QGuiApplication>
#include <QPalette>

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
    // The lowest byte is red, then green, then blue: 255 gives (255, 0, 0) and 16711680 gives (0,
    // 0, 255). Higher bits are dropped.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

void install_font_substitutes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QStringList serif_cjk = { QStringLiteral("Noto Serif CJK SC"),
                                    QStringLiteral("Noto Sans CJK SC"),
                                    QStringLiteral("AR PL UMing CN"),
                                    QStringLiteral("WenQuanYi Zen Hei") };
    QFont::insertSubstitutions(QString::fromUtf8("宋体"), serif_cjk);
    QFont::insertSubstitutions(QString::fromUtf8("仿宋_GB2312"), serif_cjk);
    QFont::insertSubstitutions(
      QStringLiteral("Arial"),
      { QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC") });
}

QFont font(const QString& face, int points, bool bold)
{
    install_font_substitutes();
    QFont f(face, points, bold ? QFont::Bold : QFont::Normal);
    // setFamilies() replaces the family given to the constructor, so face has to lead the list.
    f.setFamilies({ face, QStringLiteral("Noto Sans CJK SC") });
    return f;
}

} // namespace zr::look
