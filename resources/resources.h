#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace zr::resources {

// A stock picture by name ("Library!" or "Library"); a plain fallback icon for an unknown name.
QIcon picture(const QString& stock_name);
QList<QIcon> pictures(const QStringList& stock_names);
// The about window's banner.
QImage bmp_vorden();
// The resource path of a carried file, e.g. ":/zr/bmp_vorden.bmp".
QString resource_path(const QString& file);

} // namespace zr::resources
