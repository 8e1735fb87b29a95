#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>

namespace zr::artwork {

// Windows icon and cursor files share one container; a cursor stores its hot spot where an icon stores
// planes and bit count. Images are written as 32-bit colour with the 1-bit mask that older readers need.
QByteArray icon_file(const QList<QImage>& images);
QByteArray cursor_file(const QImage& image, QPoint hot_spot);

} // namespace zr::artwork
