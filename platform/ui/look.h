#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// Fonts and colours as the windows name them.
namespace zr::look {

// A colour value as the windows store it: 0x00BBGGRR, or one of the system colour values.
QColor color(long value);
QColor rgb(int r, int g, int b);
// The system button-face colour: the style's window colour.
QColor button_face();

// "宋体", "仿宋_GB2312" and "Arial" map to installed fonts, with a CJK fallback so that Chinese always renders.
QFont font(const QString& face, int points, bool bold = false);
// Registers the substitutions once per process.
void install_font_substitutes();
// The Fusion style with its own light palette for the whole application, whatever the desktop's theme: the windows'
// fixed text colours (dark red, dark blue) are chosen for a light face and keep their contrast only on one. Call it
// once the application object exists and before any window is made.
void use_light_palette();

} // namespace zr::look
