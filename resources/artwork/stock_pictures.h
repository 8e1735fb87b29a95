#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace zr::artwork {

struct stock_picture
{
    QString name; // the stock name without its trailing "!"
    QImage image; // 16 x 16, transparent background
};

// Our own drawing for every stock picture the tree views name.
QList<stock_picture> stock_pictures();
// The picture shown for a name no tree list knows.
QImage fallback_picture();

} // namespace zr::artwork
