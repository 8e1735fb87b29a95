#include "resources/resources.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

using namespace Qt::StringLiterals;

// The library is linked from static archives, where nothing would otherwise pull the resource data in;
// Q_INIT_RESOURCE declares its initialiser in the enclosing namespace, hence the global function.
static void zr_init_resources()
{
    Q_INIT_RESOURCE(zr_resources);
}

namespace zr::resources {
namespace {

void ensure_loaded()
{
    static const bool loaded = (zr_init_resources(), true);
    Q_UNUSED(loaded);
}

// Stock names are matched without regard to case, as the tree lists write them freely.
const QHash<QString, QString>& picture_paths()
{
    static const QHash<QString, QString> paths = [] {
        ensure_loaded();
        QHash<QString, QString> out;
        const QDir dir(u":/zr/pictures"_s);
        for (const QString& file : dir.entryList({ u"*.png"_s }, QDir::Files))
            out.insert(QFileInfo(file).completeBaseName().toLower(), dir.filePath(file));
        return out;
    }();
    return paths;
}

QString stock_key(const QString& stock_name)
{
    QString key = stock_name.trimmed();
    if (key.endsWith(u'!'))
        key.chop(1);
    return key.toLower();
}

} // namespace

QString resource_path(const QString& file)
{
    ensure_loaded();
    return u":/zr/"_s + file;
}

QIcon picture(const QString& stock_name)
{
    const auto& paths = picture_paths();
    const auto it = paths.constFind(stock_key(stock_name));
    return QIcon(it != paths.constEnd() ? *it : resource_path(u"fallback_picture.png"_s));
}

QList<QIcon> pictures(const QStringList& stock_names)
{
    QList<QIcon> out;
    out.reserve(stock_names.size());
    for (const QString& name : stock_names)
        out.append(picture(name));
    return out;
}

QImage bmp_vorden()
{
    return QImage(resource_path(u"bmp_vorden.bmp"_s));
}

} // namespace zr::resources
