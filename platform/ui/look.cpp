/*
 * Keeps one face, light or dark, for the whole process and derives from it the style, the palettes
 * and the colours that are painted. use_scheme first reads what the desktop prefers, then sets the
 * face, a style based on Fusion and the palettes. From then on shown(), and through it rgb() and
 * color(), replaces fixed colours by dark counterparts while the face is dark. The desktop's
 * preference is read at first use and cached, so it has to be asked for before a palette of our
 * own hides the desktop's.
 */
#include "platform/ui/look.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QToolTip>

#include <cmath>

using namespace Qt::StringLiterals;

namespace zr::look {

namespace {

// The face in use, light until use_scheme sets it. shown() and the title bar icons read it at each
// call, so a colour computed earlier and kept by a caller does not follow a later change.
scheme face = scheme::light;

// Relative luminance as WCAG defines it: each sRGB channel, 0 to 1, is made linear and then
// weighted. The weights add up to 1, so black gives 0 and white 1.
double luminance(const QColor& c)
{
    auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// On the dark face every background is at most as bright as #444444 and every text at least this bright, so that
// any text reads on any background at 4.5:1: (0.44 + 0.05) / (0.0578 + 0.05) > 4.5.
constexpr double brightest_background = 0.0578;
constexpr double dimmest_text = 0.44;

// Keeps hue, saturation and alpha, mirrors the lightness and then moves it in steps of 0.01 until
// the luminance is within its limit. Black simply becomes white. Navy (0, 0, 128) has lightness
// 0.25, is turned to 0.75, which is still too dim for its blue, and ends near 0.84. The grey
// #999999 has lightness 0.6, counts as a background, is turned to 0.4 and lowered to about 0.26.
QColor dark_counterpart(const QColor& fixed)
{
    float h = 0, s = 0, l = 0, a = 0;
    // A grey has no hue and reports -1, which fromHslF accepts again, so greys stay grey.
    fixed.getHslF(&h, &s, &l, &a);
    float turned = 1.0f - l;
    // The last step can pass 1 or 0 by a fraction, and fromHslF gives an invalid colour for a
    // lightness outside that range, hence the clamp.
    auto make = [&] { return QColor::fromHslF(h, s, std::clamp(turned, 0.0f, 1.0f), a); };
    // A dark or a full colour is a text colour of the light face (dark red, navy, the status colours); a pale one
    // is a background (a row's tint, a light-blue face).
    if (l <= 0.55f) {
        // The test on turned ends the loop at white even if the luminance were not reached.
        while (luminance(make()) < dimmest_text && turned < 1.0f)
            turned += 0.01f;
    } else {
        while (luminance(make()) > brightest_background && turned > 0.0f)
            turned -= 0.01f;
    }
    return make();
}

// Fusion's own light palette, written out: under a GTK platform theme Fusion's standard palette is the desktop's.
QPalette light_palette()
{
    QPalette p;
    // Inactive gets the active colours, so a window does not change its look when it loses the
    // focus.
    auto set = [&p](QPalette::ColorRole role, QColor active, QColor disabled) {
        p.setColor(QPalette::Active, role, active);
        p.setColor(QPalette::Inactive, role, active);
        p.setColor(QPalette::Disabled, role, disabled);
    };
    set(QPalette::WindowText, Qt::black, QColor(0xbe, 0xbe, 0xbe));
    set(QPalette::Button, QColor(0xef, 0xef, 0xef), QColor(0xef, 0xef, 0xef));
    set(QPalette::Light, Qt::white, Qt::white);
    set(QPalette::Midlight, QColor(0xca, 0xca, 0xca), QColor(0xca, 0xca, 0xca));
    set(QPalette::Dark, QColor(0x9f, 0x9f, 0x9f), QColor(0xbe, 0xbe, 0xbe));
    set(QPalette::Mid, QColor(0xb8, 0xb8, 0xb8), QColor(0xb8, 0xb8, 0xb8));
    set(QPalette::Text, Qt::black, QColor(0xbe, 0xbe, 0xbe));
    set(QPalette::BrightText, Qt::white, Qt::white);
    set(QPalette::ButtonText, Qt::black, QColor(0xbe, 0xbe, 0xbe));
    set(QPalette::Base, Qt::white, QColor(0xef, 0xef, 0xef));
    set(QPalette::Window, QColor(0xef, 0xef, 0xef), QColor(0xef, 0xef, 0xef));
    set(QPalette::Shadow, QColor(0x76, 0x76, 0x76), QColor(0xb1, 0xb1, 0xb1));
    set(QPalette::Highlight, QColor(0x30, 0x8c, 0xc6), QColor(0x91, 0x91, 0x91));
    set(QPalette::HighlightedText, Qt::white, Qt::white);
    set(QPalette::Link, Qt::blue, Qt::blue);
    set(QPalette::LinkVisited, Qt::magenta, Qt::magenta);
    set(QPalette::AlternateBase, QColor(0xf7, 0xf7, 0xf7), QColor(0xf7, 0xf7, 0xf7));
    set(QPalette::ToolTipBase, QColor(0xff, 0xff, 0xdc), QColor(0xff, 0xff, 0xdc));
    set(QPalette::ToolTipText, Qt::black, Qt::black);
    set(QPalette::PlaceholderText, QColor(0, 0, 0, 0x80), QColor(0, 0, 0, 0x80));
    return p;
}

// The window, base, button and tooltip backgrounds are no brighter than #444444, the limit
// dark_counterpart keeps as well. A text colour converted by shown() therefore reads on them too;
// a lighter value here would break that.
QPalette dark_palette()
{
    QPalette p;
    auto set = [&p](QPalette::ColorRole role, QColor active, QColor disabled) {
        p.setColor(QPalette::Active, role, active);
        p.setColor(QPalette::Inactive, role, active);
        p.setColor(QPalette::Disabled, role, disabled);
    };
    const QColor text(0xf0, 0xf0, 0xf0);
    // For disabled text, deliberately weaker than the 4.5:1 kept for normal text.
    const QColor dim(0x80, 0x80, 0x80);
    set(QPalette::WindowText, text, dim);
    set(QPalette::Button, QColor(0x3c, 0x3c, 0x3c), QColor(0x35, 0x35, 0x35));
    set(QPalette::Light, QColor(0x5a, 0x5a, 0x5a), QColor(0x4a, 0x4a, 0x4a));
    set(QPalette::Midlight, QColor(0x48, 0x48, 0x48), QColor(0x40, 0x40, 0x40));
    set(QPalette::Dark, QColor(0x1e, 0x1e, 0x1e), QColor(0x1e, 0x1e, 0x1e));
    set(QPalette::Mid, QColor(0x2a, 0x2a, 0x2a), QColor(0x2a, 0x2a, 0x2a));
    set(QPalette::Text, text, dim);
    set(QPalette::BrightText, Qt::white, Qt::white);
    set(QPalette::ButtonText, text, dim);
    set(QPalette::Base, QColor(0x26, 0x26, 0x26), QColor(0x30, 0x30, 0x30));
    set(QPalette::Window, QColor(0x35, 0x35, 0x35), QColor(0x35, 0x35, 0x35));
    set(QPalette::Shadow, QColor(0x10, 0x10, 0x10), QColor(0x10, 0x10, 0x10));
    set(QPalette::Highlight, QColor(0x2a, 0x6b, 0xb0), QColor(0x50, 0x50, 0x50));
    set(QPalette::HighlightedText, Qt::white, dim);
    set(QPalette::Link, QColor(0x8c, 0xc4, 0xff), QColor(0x8c, 0xc4, 0xff));
    set(QPalette::LinkVisited, QColor(0xe0, 0xa0, 0xff), QColor(0xe0, 0xa0, 0xff));
    set(QPalette::AlternateBase, QColor(0x30, 0x30, 0x30), QColor(0x30, 0x30, 0x30));
    set(QPalette::ToolTipBase, QColor(0x44, 0x44, 0x44), QColor(0x44, 0x44, 0x44));
    set(QPalette::ToolTipText, text, text);
    set(QPalette::PlaceholderText, QColor(0xa0, 0xa0, 0xa0), dim);
    return p;
}

// Fusion, with the boxes of a title bar drawn in the face's text colour: their stock pictures are black, and on the
// dark face the frame's menu bar (where a maximised sheet's boxes stand) is dark.
class face_style final : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    // Takes the base style's icon and, on the dark face, repaints the four title bar pictures size
    // by size; other icons, and all icons on the light face, go back unchanged.
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        QIcon icon = QProxyStyle::standardIcon(which, option, widget);
        if (face != scheme::dark || (which != SP_TitleBarMinButton && which != SP_TitleBarMaxButton &&
                                     which != SP_TitleBarNormalButton && which != SP_TitleBarCloseButton))
            return icon;
        QIcon light;
        // An icon may name no sizes of its own; one picture of 16 by 16 is then made, as an empty
        // list would give an empty icon.
        const QList<QSize> sizes =
          icon.availableSizes().isEmpty() ? QList<QSize>{ QSize(16, 16) } : icon.availableSizes();
        for (const QSize& size : sizes) {
            QPixmap p = icon.pixmap(size);
            QPainter paint(&p);
            // SourceIn puts the fill only where the picture has opacity, so the shape and its soft
            // edges stay and just the colour changes.
            paint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            paint.fillRect(p.rect(), QApplication::palette().color(QPalette::WindowText));
            // The painter has to let go of the pixmap before the icon takes it.
            paint.end();
            light.addPixmap(p);
        }
        return light;
    }
};

// ":dark" counts anywhere in the name, "-dark" only at its end: "Adwaita-dark" matches,
// "Adwaita-darker" does not. As only the end matters, a whole "gtk-theme-name=" line can be passed
// too.
bool gtk_theme_is_dark(const QString& name)
{
    return name.contains(u":dark"_s, Qt::CaseInsensitive) || name.endsWith(u"-dark"_s, Qt::CaseInsensitive);
}

// GTK's own settings file, which a GNOME desktop writes and the portal and the GTK platform theme follow.
bool gtk_settings_prefer_dark()
{
    // An unset and an empty variable both mean ~/.config, as the XDG base directory rules have it.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::home().filePath(u".config"_s);
    QFile f(QDir(config).filePath(u"gtk-3.0/settings.ini"_s));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        // Without its spaces "key = 1" reads the same as "key=1".
        const QString line = QString::fromUtf8(raw).remove(u' ');
        if (line.compare(u"gtk-application-prefer-dark-theme=1"_s, Qt::CaseInsensitive) == 0 ||
            line.compare(u"gtk-application-prefer-dark-theme=true"_s, Qt::CaseInsensitive) == 0)
            return true;
        // Either setting is enough: a dark theme name counts even where the prefer-dark key is 0.
        if (line.startsWith(u"gtk-theme-name="_s, Qt::CaseInsensitive) && gtk_theme_is_dark(line))
            return true;
    }
    return false;
}

// The desktop portal's colour scheme (org.freedesktop.appearance color-scheme: 1 prefers dark, 2 light, 0 says
// nothing), which GNOME and KDE keep; nothing without a session bus or a portal answering within half a second.
std::optional<scheme> portal_scheme()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return std::nullopt; // no bus to ask, and none to be started for the asking
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage ask = QDBusMessage::createMethodCall(u"org.freedesktop.portal.Desktop"_s,
                                                      u"/org/freedesktop/portal/desktop"_s,
                                                      u"org.freedesktop.portal.Settings"_s,
                                                      u"Read"_s);
    ask << u"org.freedesktop.appearance"_s << u"color-scheme"_s;
    // Blocks the calling thread for at most 500 ms. A timeout or a missing portal comes back as an
    // error message, which the type check below turns into no answer.
    const QDBusMessage reply = bus.call(ask, QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    QVariant value = reply.arguments().constFirst();
    // Read wraps the value in a variant inside another variant, so it is unwrapped until the plain
    // number is left.
    while (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    // A value that is no number converts to 0 and so counts as no preference.
    switch (value.toUInt()) {
        case 1:
            return scheme::dark;
        case 2:
            return scheme::light;
        default:
            return std::nullopt;
    }
}

// The first source with something to say decides. A dark palette settles it, but a light one does
// not, since it may be a mere default, and the portal is asked next. An answer from the portal is
// final either way: when it says light, GTK_THEME and settings.ini are not looked at.
scheme read_desktop_scheme()
{
    // Lightness runs from 0 to 255: a window colour of #353535 gives 53 and is dark, #efefef gives
    // 239 and leaves the question open.
    if (QGuiApplication::palette().color(QPalette::Active, QPalette::Window).lightness() < 128)
        return scheme::dark;
    if (const std::optional<scheme> portal = portal_scheme())
        return *portal;
    if (gtk_theme_is_dark(qEnvironmentVariable("GTK_THEME")))
        return scheme::dark;
    return gtk_settings_prefer_dark() ? scheme::dark : scheme::light;
}

} // namespace

QColor rgb(int r, int g, int b)
{
    return shown(QColor(r, g, b));
}

// Not passed through shown(): the palette already belongs to the current face, and turning its
// colour over again would make a dark face light.
QColor button_face()
{
    return QGuiApplication::palette().color(QPalette::Window);
}

QColor color(long value)
{
    // The system values must be caught before the bytes are split below, which would make an
    // arbitrary colour of them. They come from the palette and so follow the face by themselves.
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
    // Red is in the lowest byte: 0x00C08040 gives red 0x40, green 0x80 and blue 0xC0. Bits above
    // the third byte are dropped.
    return shown(QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF)));
}

QColor shown(const QColor& fixed)
{
    return face == scheme::dark ? dark_counterpart(fixed) : fixed;
}

// The lighter colour is always the dividend, so the order of the arguments does not matter and the
// result is at least 1. Adding 0.05 keeps black from dividing by zero.
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void install_font_substitutes()
{
    // font() calls this each time; the flag makes all calls but the first return at once.
    static bool done = false;
    if (done)
        return;
    done = true;
    // Tried in this order, so a sans face stands in only where the first serif one is not
    // installed.
    const QStringList serif_cjk = {
        u"Noto Serif CJK SC"_s, u"Noto Sans CJK SC"_s, u"AR PL UMing CN"_s, u"WenQuanYi Zen Hei"_s
    };
    QFont::insertSubstitutions(u"宋体"_s, serif_cjk);
    QFont::insertSubstitutions(u"仿宋_GB2312"_s, serif_cjk);
    QFont::insertSubstitutions(u"Arial"_s, { u"Liberation Sans"_s, u"DejaVu Sans"_s, u"Noto Sans CJK SC"_s });
}

scheme desktop_scheme()
{
    // The first call may wait for the portal; later ones return the same answer, even if the
    // desktop changes its scheme meanwhile.
    static const scheme desktop = read_desktop_scheme();
    return desktop;
}

// Blanks and case do not matter: " Dark " gives dark, while an empty or unknown text gives the
// desktop's scheme.
scheme scheme_for(const QString& theme, scheme desktop)
{
    const QString t = theme.trimmed();
    if (t.compare(u"light"_s, Qt::CaseInsensitive) == 0)
        return scheme::light;
    if (t.compare(u"dark"_s, Qt::CaseInsensitive) == 0)
        return scheme::dark;
    return desktop;
}

void use_scheme(scheme s)
{
    desktop_scheme(); // read before the palette below hides the desktop's
    QStyle* fusion = QStyleFactory::create(u"Fusion"_s);
    // Without Fusion nothing is changed; face keeps its value too, so that shown() still fits the
    // palette in place.
    if (!fusion)
        return;
    face = s;
    // The proxy takes ownership of fusion and the application that of the proxy, deleting the
    // style it replaces, so neither is deleted here.
    QApplication::setStyle(new face_style(fusion));
    const QPalette p = s == scheme::dark ? dark_palette() : light_palette();
    QApplication::setPalette(p);
    // A platform theme gives some classes palettes of their own, which the application's palette does not replace.
    for (const char* widget_class : { "QToolButton",
                                      "QAbstractButton",
                                      "QCheckBox",
                                      "QRadioButton",
                                      "QHeaderView",
                                      "QAbstractItemView",
                                      "QMessageBoxLabel",
                                      "QTabBar",
                                      "QLabel",
                                      "QGroupBox",
                                      "QMenu",
                                      "QMenuBar",
                                      "QTextEdit",
                                      "QTextControl",
                                      "QLineEdit",
                                      "QComboBox",
                                      "QAbstractSpinBox",
                                      "QStatusBar" })
        QApplication::setPalette(p, widget_class);
    // Tooltips have a palette of their own, apart from the application's.
    QToolTip::setPalette(p);
}

scheme current_scheme()
{
    return face;
}

void use_light_palette()
{
    use_scheme(scheme::light);
}

QFont font(const QString& face_name, int points, bool bold)
{
    install_font_substitutes();
    QFont f(face_name, points, bold ? QFont::Bold : QFont::Normal);
    // The second family supplies the glyphs that the named face and its substitutes lack.
    f.setFamilies({ face_name, u"Noto Sans CJK SC"_s });
    return f;
}

} // namespace zr::look
