/*
 * Draws 16 by 16 pictures in code and returns them as named images. stock_pictures walks a table
 * of names and draw functions and hands each function to render, which supplies a transparent
 * canvas and a fresh painter, so no pen, brush or transform carries over from one picture to the
 * next. Within a picture, helpers such as outline leave the painter changed, and the draw
 * functions rely on that. Later shapes cover earlier ones, so the order of calls is part of each
 * drawing.
 */
#include "resources/artwork/stock_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <functional>

namespace zr::artwork {
namespace {

const QColor ink(32, 32, 32);
const QColor folder_yellow(240, 196, 64);
const QColor folder_dark(176, 128, 32);
const QColor blue(48, 96, 192);
const QColor light_blue(150, 190, 240);
const QColor green(48, 160, 64);
const QColor red(208, 48, 48);
const QColor orange(240, 140, 40);
const QColor grey(128, 128, 128);
const QColor light_grey(208, 208, 208);

using drawer = std::function<void(QPainter&)>;

// Sets the pen and brush for the shapes that follow; both stay in force until something changes
// them. A 1 wide line centred on a half coordinate such as 1.5 fills exactly the pixel from 1 to
// 2, which is why most outlines use halves; on a whole coordinate antialiasing would smear it over
// two pixels.
void outline(QPainter& p, QColor fill)
{
    p.setPen(QPen(ink, 1));
    p.setBrush(fill);
}

// The dark back with its tab is drawn first. The closed front starts at y 6.5, one below the
// back's edge at 5.5, so a strip of the back stays visible.
void folder(QPainter& p, bool open)
{
    outline(p, folder_dark);
    p.drawPolygon(
      QPolygonF({ { 1.5, 3.5 }, { 6.5, 3.5 }, { 7.5, 5.5 }, { 14.5, 5.5 }, { 14.5, 13.5 }, { 1.5, 13.5 } }));
    if (open) {
        outline(p, folder_yellow);
        // The open front leans right: its top edge runs from 4.5 to 15.5, one past the back, while
        // its bottom edge starts at the back's left corner.
        p.drawPolygon(QPolygonF({ { 1.5, 13.5 }, { 4.5, 7.5 }, { 15.5, 7.5 }, { 12.5, 13.5 } }));
    } else {
        outline(p, folder_yellow);
        p.drawRect(QRectF(1.5, 6.5, 13, 7));
    }
}

// Draws a sheet with its top right corner cut off by 4 and two short lines for the fold. r must be
// wider and higher than 4, or the corner points cross over.
void page(QPainter& p, QRectF r)
{
    outline(p, Qt::white);
    const qreal fold = 4;
    p.drawPolygon(QPolygonF(
      { r.topLeft(), { r.right() - fold, r.top() }, { r.right(), r.top() + fold }, r.bottomRight(), r.bottomLeft() }));
    p.drawPolyline(QPolygonF(
      { { r.right() - fold, r.top() }, { r.right() - fold, r.top() + fold }, { r.right(), r.top() + fold } }));
}

void text_lines(QPainter& p, qreal x0, qreal x1, qreal y0, int count, qreal step)
{
    p.setPen(QPen(grey, 1));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(x0, y0 + i * step), QPointF(x1, y0 + i * step));
}

// The handle starts at 0.7 of the radius in both directions, which is about the rim at 45 degrees,
// and the lens painted afterwards hides its inner end. For centre (9, 8.5) and radius 3 the handle
// ends at (14.4, 13.9), still inside the canvas.
void magnifier(QPainter& p, QPointF centre, qreal radius)
{
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + QPointF(radius * 0.7, radius * 0.7), centre + QPointF(radius * 1.8, radius * 1.8));
    outline(p, light_blue);
    p.drawEllipse(centre, radius, radius);
}

// All measures hang from the centre of the head and grow with scale; the body ends 9.5 * scale
// below it, so a head at y 4 with scale 1 gives a bottom edge at 13.5.
void person(QPainter& p, QPointF head, qreal scale, QColor shirt)
{
    outline(p, QColor(250, 210, 170));
    p.drawEllipse(head, 2.5 * scale, 2.5 * scale);
    outline(p, shirt);
    QPainterPath body;
    const QPointF base = head + QPointF(0, 3.5 * scale);
    body.moveTo(base + QPointF(-5 * scale, 6 * scale));
    // The curve doesn't reach its control points: it rises three quarters of the way, from 6 to
    // 1.5 below base, so the shoulders top out 5 * scale below the head's centre.
    body.cubicTo(base + QPointF(-5 * scale, 0), base + QPointF(5 * scale, 0), base + QPointF(5 * scale, 6 * scale));
    body.closeSubpath();
    p.drawPath(body);
}

// Leaves a thick white pen and no brush behind, with which the callers draw their mark straight
// away.
void circle_sign(QPainter& p, QColor fill)
{
    outline(p, fill);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

void draw_library(QPainter& p)
{
    const QColor spines[] = { red, blue, green, orange };
    const qreal tops[] = { 3.5, 2.5, 4.5, 3.5 };
    for (int i = 0; i < 4; ++i) {
        outline(p, spines[i]);
        // The height is 12.5 minus the top, so books of different heights all end at y 12.5. The
        // left edges are 1.5, 5, 8.5 and 12.
        p.drawRect(QRectF(1.5 + i * 3.5, tops[i], 3, 12.5 - tops[i]));
    }
    p.setPen(QPen(folder_dark, 2));
    p.drawLine(QPointF(0, 14.5), QPointF(16, 14.5));
}

void draw_window(QPainter& p)
{
    outline(p, Qt::white);
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    // The frame's pen covers x 1 to 2 and 14 to 15 and y 2 to 3, so a bar from (2, 3) that is 12
    // wide fits inside without painting over it.
    p.fillRect(QRectF(2, 3, 12, 3), blue);
    p.fillRect(QRectF(11, 4, 2, 1), Qt::white);
}

void draw_graph(QPainter& p)
{
    const qreal heights[] = { 5, 9, 7 };
    const QColor colours[] = { blue, red, green };
    for (int i = 0; i < 3; ++i) {
        outline(p, colours[i]);
        // y grows downwards, so a bar of height 9 starts at 13.5 - 9 = 4.5 and stands on the axis
        // at 13.5.
        p.drawRect(QRectF(4.5 + i * 3.5, 13.5 - heights[i], 2.5, heights[i]));
    }
    p.setPen(QPen(ink, 1));
    p.drawLine(QPointF(2.5, 1.5), QPointF(2.5, 13.5));
    p.drawLine(QPointF(2.5, 13.5), QPointF(15, 13.5));
}

void draw_document(QPainter& p)
{
    // The fold ends at y 5.5, so the first text line at 6.5 clears it; the others follow at 8.5,
    // 10.5 and 12.5.
    page(p, QRectF(2.5, 1.5, 10, 13));
    text_lines(p, 4.5, 10.5, 6.5, 4, 2);
}

void draw_book(QPainter& p)
{
    outline(p, Qt::white);
    // The white block is shifted right by 2 and down by 1, so its edge shows beside the cover as
    // the pages.
    p.drawRect(QRectF(4.5, 2.5, 9, 12));
    outline(p, blue);
    p.drawRect(QRectF(2.5, 1.5, 9, 12));
    p.fillRect(QRectF(5, 4, 4, 2), folder_yellow);
}

void draw_not_found(QPainter& p)
{
    circle_sign(p, red);
    p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
    p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
}

void draw_set_default(QPainter& p)
{
    circle_sign(p, green);
    p.drawPolyline(QPolygonF({ { 4.5, 8.5 }, { 7, 11 }, { 11.5, 5.5 } }));
}

void draw_regenerate(QPainter& p)
{
    p.setPen(QPen(blue, 2, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    const QRectF ring(3, 3, 10, 10);
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. The arcs cover
    // 30 to 180 and 210 to 360 degrees, and the arrowheads sit at their ends, the left one
    // pointing down and the right one up.
    p.drawArc(ring, 30 * 16, 150 * 16);
    p.drawArc(ring, 210 * 16, 150 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    p.drawPolygon(QPolygonF({ { 1, 7 }, { 6, 7 }, { 3.5, 10.5 } }));
    p.drawPolygon(QPolygonF({ { 10, 9 }, { 15, 9 }, { 12.5, 5.5 } }));
}

void draw_union(QPainter& p)
{
    p.setPen(QPen(ink, 1));
    // Alpha 190 keeps both colours visible where the circles overlap, between x 6.5 and 9.5.
    p.setBrush(QColor(48, 96, 192, 190));
    p.drawEllipse(QRectF(1.5, 3.5, 8, 8));
    p.setBrush(QColor(240, 140, 40, 190));
    p.drawEllipse(QRectF(6.5, 3.5, 8, 8));
}

void draw_join(QPainter& p)
{
    p.setPen(QPen(ink, 2));
    // The link runs from 5 to 11 and the boxes, drawn over it, cover its ends.
    p.drawLine(QPointF(5, 8), QPointF(11, 8));
    outline(p, light_blue);
    p.drawRect(QRectF(0.5, 4.5, 5, 7));
    outline(p, folder_yellow);
    p.drawRect(QRectF(10.5, 4.5, 5, 7));
}

void draw_space_horizontal(QPainter& p)
{
    p.setPen(QPen(ink, 1));
    p.drawLine(QPointF(1.5, 3), QPointF(1.5, 13));
    p.drawLine(QPointF(14.5, 3), QPointF(14.5, 13));
    p.setPen(QPen(blue, 2));
    p.drawLine(QPointF(4, 8), QPointF(12, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    p.drawPolygon(QPolygonF({ { 2.5, 8 }, { 6, 4.5 }, { 6, 11.5 } }));
    p.drawPolygon(QPolygonF({ { 13.5, 8 }, { 10, 4.5 }, { 10, 11.5 } }));
}

void draw_continue(QPainter& p)
{
    outline(p, green);
    p.drawPolygon(QPolygonF({ { 3.5, 2.5 }, { 13.5, 8 }, { 3.5, 13.5 } }));
}

void draw_monitor(QPainter& p)
{
    outline(p, light_grey);
    p.drawRect(QRectF(1.5, 1.5, 13, 10));
    p.fillRect(QRectF(3, 3, 10, 7), blue);
    outline(p, grey);
    p.drawRect(QRectF(5.5, 12.5, 5, 2));
}

void draw_network(QPainter& p)
{
    p.setPen(QPen(ink, 1));
    // The links come before the nodes, so each node hides the line ends that meet at its centre.
    p.drawLine(QPointF(8, 3.5), QPointF(3.5, 12));
    p.drawLine(QPointF(8, 3.5), QPointF(12.5, 12));
    p.drawLine(QPointF(3.5, 12), QPointF(12.5, 12));
    const QPointF nodes[] = { { 8, 3.5 }, { 3.5, 12 }, { 12.5, 12 } };
    const QColor colours[] = { red, green, blue };
    for (int i = 0; i < 3; ++i) {
        outline(p, colours[i]);
        p.drawEllipse(nodes[i], 2.5, 2.5);
    }
}

void draw_globe(QPainter& p)
{
    outline(p, light_blue);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(green, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(5, 1.5, 6, 13));
    p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    // At 3.5 from the centre, a circle of radius 6.5 is about 5.5 wide on either side, so lines
    // from x 3 to 13 stay inside it.
    p.drawLine(QPointF(3, 4.5), QPointF(13, 4.5));
    p.drawLine(QPointF(3, 11.5), QPointF(13, 11.5));
}

void draw_server(QPainter& p)
{
    outline(p, light_grey);
    p.drawRect(QRectF(4.5, 0.5, 7, 15));
    p.setPen(QPen(grey, 1));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(6, 3.5 + i * 2), QPointF(10, 3.5 + i * 2));
    p.fillRect(QRectF(6, 12, 2, 2), green);
}

void draw_database(QPainter& p)
{
    outline(p, folder_yellow);
    QPainterPath body;
    body.moveTo(2.5, 4);
    body.lineTo(2.5, 12.5);
    // QPainterPath takes whole degrees, unlike drawArc below, which takes sixteenths. Starting at
    // 180 and sweeping 180 goes along the bottom from the left side to the right one. The path
    // stays open at the top, where the ellipse drawn next closes the shape.
    body.arcTo(QRectF(2.5, 10.5, 11, 4), 180, 180);
    body.lineTo(13.5, 4);
    p.drawPath(body);
    p.drawEllipse(QRectF(2.5, 2, 11, 4));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(2.5, 6.5, 11, 4), 180 * 16, 180 * 16);
}

void draw_gear(QPainter& p)
{
    p.save();
    p.translate(8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(grey);
    // Eight turns of 45 degrees make a full circle, so the rotation is back at its start
    // afterwards. The teeth reach in to 3.5 from the centre, and the disc of radius 5 covers their
    // inner ends.
    for (int i = 0; i < 8; ++i) {
        p.drawRect(QRectF(-1.5, -7.5, 3, 4));
        p.rotate(45);
    }
    outline(p, grey);
    p.drawEllipse(QPointF(0, 0), 5, 5);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(0, 0), 2, 2);
    p.restore();
}

void draw_key(QPainter& p)
{
    p.setPen(QPen(folder_dark, 2, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(QPointF(7, 8), QPointF(15, 8));
    p.drawLine(QPointF(13, 8), QPointF(13, 11));
    p.drawLine(QPointF(11, 8), QPointF(11, 10));
    outline(p, folder_yellow);
    p.drawEllipse(QPointF(4.5, 8), 3.5, 3.5);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(4, 8), 1, 1);
}

void draw_person(QPainter& p)
{
    person(p, { 8, 4 }, 1.0, blue);
}

void draw_people(QPainter& p)
{
    // The smaller figure is painted first and so stands behind the other.
    person(p, { 10.5, 4.5 }, 0.8, green);
    person(p, { 5.5, 5.5 }, 0.9, blue);
}

void draw_insert(QPainter& p)
{
    page(p, QRectF(1.5, 1.5, 9, 12));
    p.setPen(QPen(green, 3));
    p.drawLine(QPointF(12, 8), QPointF(12, 15));
    p.drawLine(QPointF(8.5, 11.5), QPointF(15.5, 11.5));
}

void draw_parameter(QPainter& p)
{
    const qreal knobs[] = { 10, 5, 8 };
    for (int i = 0; i < 3; ++i) {
        // The slider tracks lie at y 3.5, 8 and 12.5; knobs holds the x centre of the handle on
        // each.
        const qreal y = 3.5 + i * 4.5;
        p.setPen(QPen(grey, 1));
        p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
        outline(p, orange);
        p.drawRect(QRectF(knobs[i] - 1.5, y - 2, 3, 4));
    }
}

void draw_nested(QPainter& p)
{
    const QColor fills[] = { light_blue, Qt::white, folder_yellow };
    for (int i = 0; i < 3; ++i) {
        outline(p, fills[i]);
        // Each step moves the corner by 2.5 and takes 5 off the side, giving sides of 13, 8 and 3
        // that all stay centred on (8, 8). The largest must come first or it would hide the
        // others.
        p.drawRect(QRectF(1.5 + i * 2.5, 1.5 + i * 2.5, 13 - i * 5, 13 - i * 5));
    }
}

void draw_update(QPainter& p)
{
    p.save();
    p.translate(8, 8);
    // The pencil is drawn lying flat with its tip at the left; a negative angle turns
    // anticlockwise, which brings the tip to the lower left.
    p.rotate(-45);
    outline(p, folder_yellow);
    p.drawRect(QRectF(-5, -2, 9, 4));
    outline(p, red);
    p.drawRect(QRectF(4, -2, 2.5, 4));
    outline(p, QColor(240, 210, 170));
    p.drawPolygon(QPolygonF({ { -5, -2 }, { -8, 0 }, { -5, 2 } }));
    p.restore();
}

void draw_application(QPainter& p)
{
    p.save();
    p.translate(8, 8);
    p.rotate(45);
    const QColor quarters[] = { red, green, blue, folder_yellow };
    for (int i = 0; i < 4; ++i) {
        p.setPen(QPen(ink, 1));
        p.setBrush(quarters[i]);
        // i % 2 picks the column and i / 2 the row. After the 45 degree turn, red is at the top,
        // green on the right, blue on the left and yellow at the bottom.
        p.drawRect(QRectF(i % 2 ? 0.0 : -5.0, i / 2 ? 0.0 : -5.0, 5, 5));
    }
    p.restore();
}

void draw_list(QPainter& p, int rows)
{
    for (int i = 0; i < rows; ++i) {
        // Rows start at 2.5, 6, 9.5 and 13, and the last square ends at y 15. A fifth row would
        // fall outside the 16 pixel canvas.
        const qreal y = 2.5 + i * 3.5;
        p.fillRect(QRectF(1, y - 1, 3, 3), blue);
        p.setPen(QPen(ink, 1));
        p.drawLine(QPointF(6, y + 0.5), QPointF(15, y + 0.5));
    }
}

void draw_library_list(QPainter& p)
{
    draw_list(p, 4);
}

void draw_query_library_list(QPainter& p)
{
    draw_list(p, 4);
    magnifier(p, { 9, 8.5 }, 3);
}

void draw_create_runtime(QPainter& p)
{
    outline(p, folder_yellow);
    p.drawPolygon(
      QPolygonF({ { 9.5, 0.5 }, { 3.5, 9 }, { 7.5, 9 }, { 5.5, 15.5 }, { 12.5, 6 }, { 8.5, 6 }, { 10.5, 0.5 } }));
}

QImage render(const drawer& draw)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before drawing. Painting is done in
    // the premultiplied format, and the result is returned with straight alpha.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

QList<stock_picture> stock_pictures()
{
    // make_artwork uses each name as a file name, so two equal names would overwrite one another.
    // The list keeps the table's order. folder takes a second argument, so a lambda wraps it to
    // fit the drawer signature.
    const QList<std::pair<const char*, drawer>> table = {
        { "Library", draw_library },
        { "Window", draw_window },
        { "Custom039", [](QPainter& p) { folder(p, false); } },
        { "Graph", draw_graph },
        { "Custom087", [](QPainter& p) { folder(p, true); } },
        { "Custom070", draw_document },
        { "Custom071", draw_book },
        { "NotFound", draw_not_found },
        { "SetDefaultClass", draw_set_default },
        { "Regenerate", draw_regenerate },
        { "UnionReturn", draw_union },
        { "Join", draw_join },
        { "SpaceHorizontal", draw_space_horizontal },
        { "Continue", draw_continue },
        { "Custom086", draw_monitor },
        { "Custom055", draw_network },
        { "Custom057", draw_globe },
        { "Custom044", draw_server },
        { "Custom045", draw_database },
        { "Custom046", draw_gear },
        { "Custom042", draw_key },
        { "Custom051", draw_person },
        { "Custom053", draw_people },
        { "InsertReturn", draw_insert },
        { "Parameter", draw_parameter },
        { "NestedReturn", draw_nested },
        { "UpdateReturn", draw_update },
        { "ApplicationIcon", draw_application },
        { "LibraryList", draw_library_list },
        { "QueryLibraryList", draw_query_library_list },
        { "CreateRuntime", draw_create_runtime },
    };
    QList<stock_picture> out;
    for (const auto& [name, draw] : table)
        out.append({ QString::fromUtf8(name), render(draw) });
    return out;
}

// Not part of the table: make_artwork saves it separately, beside the pictures folder.
QImage fallback_picture()
{
    return render([](QPainter& p) {
        p.setPen(QPen(grey, 1, Qt::DashLine));
        p.setBrush(light_grey);
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
    });
}

} // namespace zr::artwork
