#pragma once

// Layout units, in which the windows give every position and size: at 96 dpi one horizontal unit is 7/32 pixel and
// one vertical unit a quarter pixel; both scale with the screen's logical dpi.
namespace zr::units {

int to_px_x(int units);
int to_px_y(int units);
int from_px_x(int px);
int from_px_y(int px);

} // namespace zr::units
