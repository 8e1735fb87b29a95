// Draws the library's own artwork and writes it into the resources folder. Run by hand after changing a drawing
// (make_artwork [OUTPUT_DIR]) and commit what it writes; the build only carries the files.

#include "resources/artwork/icon_container.h"
#include "resources/artwork/stock_pictures.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cstdio>
#include <random>

using namespace Qt::StringLiterals;

namespace zr::artwork {
namespace {

// Qt silently substitutes another font for a missing family, so main looks for this one before
// anything is drawn.
const QString cjk_family = u"Noto Sans CJK SC"_s;

QFont banner_font(int pixel_size, int weight)
{
    QFont f(cjk_family);
    f.setPixelSize(pixel_size);
    f.setWeight(QFont::Weight(weight));
    // Without hinting the glyph outlines are not snapped to the pixel grid.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void draw_sky(QPainter& p, const QRect& r)
{
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0.0, QColor(16, 40, 90));
    sky.setColorAt(0.55, QColor(70, 90, 150));
    sky.setColorAt(1.0, QColor(232, 144, 64));
    p.fillRect(r, sky);
}

// A fixed seed keeps the skyline the same on every run, so regenerating changes no bytes.
void draw_skyline(QPainter& p, int width, int base)
{
    std::minstd_rand rng(20110621);
    // Both ends are included: pick(12, 26) adds rng() % 15 to 12. The standard fixes the sequence
    // of minstd_rand but not the algorithm of uniform_int_distribution, so plain modulo gives the
    // same numbers with every standard library.
    auto pick = [&rng](int lo, int hi) { return lo + int(rng() % unsigned(hi - lo + 1)); };
    // Starts left of the edge so that the first tower is cut off by it.
    int x = -4;
    while (x < width) {
        const int w = pick(12, 26);
        const int h = pick(30, 105);
        const QRect tower(x, base - h, w, h);
        p.fillRect(tower, QColor(26, 26, 48));
        if (h > 85) // a mast on the tallest towers
            p.fillRect(QRect(x + w / 2, base - h - 12, 1, 12), QColor(26, 26, 48));
        // Windows lie on a 4 by 5 grid and about four in ten are lit. Each grid place takes a
        // number from the generator, lit or not, so changing the grid or a tower's size also
        // changes all towers to its right.
        for (int wy = tower.top() + 4; wy < base - 4; wy += 5)
            for (int wx = x + 3; wx < x + w - 3; wx += 4)
                if (pick(0, 9) < 4)
                    p.fillRect(QRect(wx, wy, 2, 2), QColor(255, 214, 120));
        x += w + pick(0, 3);
    }
}

void draw_water(QPainter& p, const QRect& r)
{
    p.fillRect(r, QColor(20, 34, 70));
    std::minstd_rand rng(322201);
    // The rectangle must be at least 1 wide and 3 high, or a modulus becomes zero or wraps. With a
    // height of 13, y falls 1 to 11 rows below the top, which leaves the first and last row plain.
    // A glint 3 to 8 pixels long may run past the right edge, where it is clipped.
    for (int i = 0; i < 40; ++i) {
        const int x = int(rng() % unsigned(r.width()));
        const int y = r.top() + 1 + int(rng() % unsigned(r.height() - 2));
        p.fillRect(QRect(x, y, 3 + int(rng() % 6u), 1), QColor(255, 200, 110, 150));
    }
}

void draw_title(QPainter& p)
{
    // Alpha 220 lets a little of the sky through, so the sky has to be painted first.
    p.fillRect(QRect(0, 0, 322, 34), QColor(8, 20, 52, 220));
    p.setPen(QColor(255, 255, 255));
    p.setFont(banner_font(18, QFont::Bold));
    p.drawText(QRect(10, 0, 90, 34), Qt::AlignLeft | Qt::AlignVCenter, u"禾朗澜岳"_s);
    QFont latin = banner_font(20, QFont::Black);
    latin.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    p.setFont(latin);
    p.setPen(QColor(250, 196, 70));
    p.drawText(QRect(98, 0, 140, 34), Qt::AlignLeft | Qt::AlignVCenter, u"VORDEN"_s);
}

void draw_captions(QPainter& p)
{
    // The panel reaches down to y 170, two rows into the water that starts at 168, so it is drawn
    // after the water.
    const QRect panel(222, 44, 92, 126);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 228));
    p.drawRoundedRect(panel, 6, 6);
    const QString captions[] = { u"智能查询"_s, u"数据仓库"_s, u"数据挖掘"_s, u"决策支持"_s };
    p.setFont(banner_font(15, QFont::Bold));
    for (int i = 0; i < 4; ++i) {
        // Rows start at y 54, 82, 110 and 138. The diamond is centred on y + 9, the middle of the
        // 18 pixel high text box.
        const int y = panel.top() + 10 + i * 28;
        // The pen has to be cleared on each pass, or the text pen of the previous row would
        // outline the diamond.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(208, 64, 40));
        p.drawPolygon(QPolygonF({ { 232.0, y + 9.0 }, { 237.0, y + 4.0 }, { 242.0, y + 9.0 }, { 237.0, y + 14.0 } }));
        p.setPen(QColor(16, 40, 110));
        p.drawText(QRect(246, y, 66, 18), Qt::AlignLeft | Qt::AlignVCenter, captions[i]);
    }
}

void draw_address(QPainter& p)
{
    p.fillRect(QRect(0, 181, 322, 20), QColor(8, 20, 52));
    p.setPen(QColor(220, 230, 255));
    p.setFont(banner_font(12, QFont::Normal));
    p.drawText(QRect(0, 181, 322, 20), Qt::AlignCenter, u"www.example.com"_s);
}

QImage banner()
{
    // A new QImage holds undefined pixels and this one is never filled, so the bands must cover it
    // completely: sky 168, water 13 and address bar 20 rows make 201. The format has no alpha
    // channel, in keeping with the 24-bit check in write_bmp24.
    QImage image(322, 201, QImage::Format_RGB888);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw_sky(p, QRect(0, 0, 322, 168));
    draw_skyline(p, 322, 168);
    draw_water(p, QRect(0, 168, 322, 13));
    draw_title(p);
    draw_captions(p);
    draw_address(p);
    p.end();
    return image;
}

// Draws a key hanging from ring, which is also the pivot: the head lies 8 below it and the shaft
// reaches to 27. Saving and restoring the painter keeps the shift and rotation from adding up over
// several keys.
void key(QPainter& p, QPointF ring, qreal angle, QColor metal)
{
    p.save();
    p.translate(ring);
    p.rotate(angle);
    p.setPen(QPen(metal.darker(160), 1));
    p.setBrush(metal);
    QPainterPath shape;
    shape.addEllipse(QPointF(0, 8), 5, 5);
    shape.addRect(QRectF(-1.5, 12, 3, 15));
    shape.addRect(QRectF(1.5, 20, 3, 2));
    shape.addRect(QRectF(1.5, 24, 4, 2));
    // simplified() merges the overlapping parts into one outline; otherwise their borders would
    // show inside the key.
    p.drawPath(shape.simplified());
    // The hole is painted, not cut out, in the grey that bigkeys fills its background with; the
    // two colours must change together.
    p.setBrush(QColor(192, 192, 192));
    p.drawEllipse(QPointF(0, 8), 2, 2);
    p.restore();
}

QImage bigkeys()
{
    QImage image(40, 38, QImage::Format_RGB888);
    image.fill(QColor(192, 192, 192));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF ring(20, 6);
    key(p, ring, 35, QColor(176, 176, 190));
    key(p, ring, -35, QColor(200, 120, 60));
    // The upright key comes last and lies over the two tilted ones; the ring is then drawn across
    // all three.
    key(p, ring, 0, QColor(236, 190, 60));
    p.setPen(QPen(QColor(90, 90, 100), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring, 5, 4);
    p.end();
    return image;
}

// Drawn without antialiasing: a cursor's mask is all or nothing.
QImage split_cursor()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // The arrow spans x 2 to 29 and y 8 to 23, so its centre is 15.5 in both directions, next to
    // the hot spot (15, 15) that write_all passes.
    const QPolygon arrow({ { 2, 15 },
                           { 9, 8 },
                           { 9, 13 },
                           { 22, 13 },
                           { 22, 8 },
                           { 29, 15 },
                           { 29, 16 },
                           { 22, 23 },
                           { 22, 18 },
                           { 9, 18 },
                           { 9, 23 },
                           { 2, 16 } });
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::black);
    p.drawPolygon(arrow);
    p.end();
    return image;
}

QImage tutorial_picture(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are on a 32 by 32 grid. At size 16 the factor is 0.5 and pen widths
    // shrink too, the 1.5 outline to 0.75.
    p.scale(size / 32.0, size / 32.0);
    p.setPen(QPen(QColor(20, 40, 100), 1.5));
    p.setBrush(QColor(48, 96, 192));
    p.drawPolygon(QPolygonF({ { 2, 10 }, { 16, 13 }, { 30, 10 }, { 30, 28 }, { 16, 31 }, { 2, 28 } }));
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({ { 4, 8 }, { 16, 11 }, { 16, 28 }, { 4, 25 } }));
    p.drawPolygon(QPolygonF({ { 28, 8 }, { 16, 11 }, { 16, 28 }, { 28, 25 } }));
    p.setPen(QPen(QColor(160, 160, 160), 1));
    for (int i = 0; i < 4; ++i) {
        // The text lines slope by 2 towards the spine at x 16, roughly following the slanted page
        // edges.
        p.drawLine(QPointF(6, 13 + i * 3), QPointF(14, 15 + i * 3));
        p.drawLine(QPointF(18, 15 + i * 3), QPointF(26, 13 + i * 3));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 196, 64));
    p.drawEllipse(QPointF(16, 5), 4.5, 4.5);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

bool write_bytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A write that stores fewer bytes than given counts as a failure, like a file that can't be
    // opened.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Our readers expect true 24-bit bitmaps; check the header rather than trust the writer.
bool write_bmp24(const QString& path, const QImage& image)
{
    if (!image.save(path, "BMP"))
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(30);
    // The size is tested first so that bytes 28 and 29 exist. They hold the bit count, low byte
    // first: 24 is stored as 24, 0.
    return head.size() == 30 && head.startsWith("BM") && quint8(head[28]) == 24 && head[29] == 0;
}

bool write_all(const QDir& out)
{
    bool ok = write_bmp24(out.filePath(u"bmp_vorden.bmp"_s), banner());
    // "&& ok" stands last on purpose: the write runs even when an earlier one failed, and the
    // failure is still remembered. With ok in front, the first failure would skip all later files.
    ok = write_bmp24(out.filePath(u"bmp_bigkeys.bmp"_s), bigkeys()) && ok;
    ok = write_bytes(out.filePath(u"bmp_split.cur"_s), cursor_file(split_cursor(), QPoint(15, 15))) && ok;
    ok = write_bytes(out.filePath(u"tutorial.ico"_s), icon_file({ tutorial_picture(32), tutorial_picture(16) })) && ok;
    ok = fallback_picture().save(out.filePath(u"fallback_picture.png"_s), "PNG") && ok;
    // mkpath also succeeds when the folder is already there. If it fails, none of the pictures
    // below could be saved, so this is the one early return.
    if (!out.mkpath(u"pictures"_s))
        return false;
    for (const stock_picture& pic : stock_pictures())
        ok = pic.image.save(out.filePath(u"pictures/%1.png"_s.arg(pic.name)), "PNG") && ok;
    return ok;
}

} // namespace
} // namespace zr::artwork

int main(int argc, char** argv)
{
    // Qt reads this variable while QGuiApplication is constructed, so it must be set before that.
    // Offscreen needs no display; a value set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Qt has removed the options it handles itself, such as -platform, from this list, so index 1
    // is the output folder.
    const QStringList args = QCoreApplication::arguments();
    const QDir out(args.size() > 1 ? args.at(1) : QStringLiteral(ZR_RESOURCES_DIR));
    // The font database needs the application object. Stopping here leaves the existing files
    // untouched.
    if (!QFontDatabase::families().contains(zr::artwork::cjk_family)) {
        std::fprintf(stderr, "make_artwork: the font Noto Sans CJK SC is not installed (fonts-noto-cjk)\n");
        return 1;
    }
    if (!zr::artwork::write_all(out)) {
        std::fprintf(stderr, "make_artwork: could not write every file into %s\n", qPrintable(out.absolutePath()));
        return 1;
    }
    std::printf("make_artwork: wrote the artwork into %s\n", qPrintable(out.absolutePath()));
    return 0;
}
