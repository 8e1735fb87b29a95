#include "resources/artwork/icon_container.h"

#include <QDataStream>
#include <QIODevice>

namespace zr::artwork {
namespace {

constexpr int entry_size = 16;
constexpr int dir_size = 6;

// The device-independent bitmap of one image: header (height doubled for colour and mask), bottom-up BGRA rows,
// then the AND mask with rows padded to 32 bits; a set mask bit marks a transparent pixel.
QByteArray dib_bytes(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();
    const int mask_stride = ((w + 31) / 32) * 4;
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s << quint32(40) << qint32(w) << qint32(h * 2) << quint16(1) << quint16(32) << quint32(0)
      << quint32(w * h * 4 + mask_stride * h) << qint32(0) << qint32(0) << quint32(0) << quint32(0);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const QRgb p = image.pixel(x, y);
            s << quint8(qBlue(p)) << quint8(qGreen(p)) << quint8(qRed(p)) << quint8(qAlpha(p));
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(mask_stride, '\0');
        for (int x = 0; x < w; ++x) {
            if (qAlpha(image.pixel(x, y)) < 128)
                row[x / 8] = char(quint8(row[x / 8]) | (0x80 >> (x % 8)));
        }
        s.writeRawData(row.constData(), row.size());
    }
    return out;
}

struct entry
{
    QImage image;
    quint16 field_a; // planes (icon) or hot spot x (cursor)
    quint16 field_b; // bit count (icon) or hot spot y (cursor)
};

QByteArray container(quint16 type, const QList<entry>& entries)
{
    QList<QByteArray> bodies;
    for (const entry& e : entries)
        bodies.append(dib_bytes(e.image));
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s << quint16(0) << type << quint16(entries.size());
    quint32 offset = dir_size + entry_size * entries.size();
    for (int i = 0; i < entries.size(); ++i) {
        const QImage& img = entries[i].image;
        // A dimension of 256 is stored as 0.
        s << quint8(img.width() & 0xff) << quint8(img.height() & 0xff) << quint8(0) << quint8(0) << entries[i].field_a
          << entries[i].field_b << quint32(bodies[i].size()) << offset;
        offset += bodies[i].size();
    }
    for (const QByteArray& body : bodies)
        s.writeRawData(body.constData(), body.size());
    return out;
}

} // namespace

QByteArray icon_file(const QList<QImage>& images)
{
    QList<entry> entries;
    for (const QImage& img : images)
        entries.append({ img, 1, 32 });
    return container(1, entries);
}

QByteArray cursor_file(const QImage& image, QPoint hot_spot)
{
    return container(2, { { image, quint16(hot_spot.x()), quint16(hot_spot.y()) } });
}

} // namespace zr::artwork
