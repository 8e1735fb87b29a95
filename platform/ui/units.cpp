/*
 * Converts between layout units and pixels through one shared dpi factor, rounding to the nearest
 * integer, so 1 horizontal unit at 96 dpi becomes 0 pixels and does not convert back.
 */
#include "platform/ui/units.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace zr::units {

namespace {
double scale()
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* s = app->primaryScreen())
            return s->logicalDotsPerInch() / 96.0;
    // Without a GUI application or a screen, 96 dpi is assumed.
    return 1.0;
}
} // namespace

int to_px_x(int units)
{
    return int(std::lround(units * 7.0 / 32.0 * scale()));
}

int to_px_y(int units)
{
    return int(std::lround(units / 4.0 * scale()));
}

int from_px_x(int px)
{
    return int(std::lround(px * 32.0 / 7.0 / scale()));
}

int from_px_y(int px)
{
    return int(std::lround(px * 4.0 / scale()));
}

} // namespace zr::units
