#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

// Fonts and colours as the windows name them.
namespace zr::look {

// The two faces the application shows: the windows' own light one, and a dark one for a dark desktop.
enum class scheme {
    light,
    dark,
};

// A colour value as the windows store it: 0x00BBGGRR, or one of the system colour values; as shown (see shown()).
QColor color(long value);
// A fixed colour of a window, as shown (see shown()).
QColor rgb(int r, int g, int b);
// The system button-face colour: the style's window colour.
QColor button_face();

// A colour a window fixes, as the current face shows it: on the light face the colour itself; on the dark face its
// counterpart of the same hue with the lightness turned over, a text colour light enough and a background dark
// enough that any text of the windows reads on any background at 4.5:1 or more.
QColor shown(const QColor& fixed);
// The WCAG contrast ratio of two colours: 1 for the same, 21 for black on white.
double contrast(const QColor& a, const QColor& b);

// "宋体", "仿宋_GB2312" and "Arial" map to installed fonts, with a CJK fallback so that Chinese always renders.
QFont font(const QString& face, int points, bool bold = false);
// Registers the substitutions once per process.
void install_font_substitutes();

// Whether the desktop asks for a dark face, read once and kept: from the platform theme's palette (a GTK or KDE
// colour scheme gives one), else from the desktop portal's colour scheme, else from GTK_THEME ("Adwaita:dark",
// "Adwaita-dark") and GTK's settings.ini. Read it before any palette is set.
scheme desktop_scheme();
// The face that [User] Theme asks for: "light", "dark", or "system" (and anything else), which follows the desktop.
scheme scheme_for(const QString& theme, scheme desktop);
// The Fusion style with the palette of the face for the whole application, whatever the platform theme would give
// each class of widget. Call it once the application object exists and before any window is made.
void use_scheme(scheme s);
// The face in use.
scheme current_scheme();
// use_scheme(scheme::light), the face the windows' colours were chosen for.
void use_light_palette();

} // namespace zr::look
