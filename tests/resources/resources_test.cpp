/*
 * Checks the pictures the resources module hands out: bitmaps, a cursor, an icon file, and the
 * named pictures of the tree views. The bitmap and cursor tests read stored bytes at fixed
 * offsets, since a decoded image would no longer tell how it was stored. The named pictures are
 * compared by pixels, against each other and against the fallback that an unknown name yields.
 */
#include "resources/resources.h"

#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray carried_bytes(const QString& file)
{
    QFile f(zr::resources::resource_path(file));
    // A file that cannot be opened gives an empty array, which the size checks of the callers stop
    // before any offset is read.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

quint16 u16_at(const QByteArray& b, int at)
{
    // Does not check the length: the caller makes sure that two bytes exist from there on. The low
    // byte comes first on any processor.
    return qFromLittleEndian<quint16>(b.constData() + at);
}

qint32 i32_at(const QByteArray& b, int at)
{
    // Signed, because a bitmap's height may be stored as negative, for rows from the top down.
    return qFromLittleEndian<qint32>(b.constData() + at);
}

QImage icon_image(const QIcon& icon)
{
    // One common format, so that comparing two images compares their pixels and not how they are
    // stored.
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

struct bitmap_case
{
    const char* file;
    int width;
    int height;
};

class carried_bitmap : public testing::TestWithParam<bitmap_case>
{
};

// The about window and older readers want true 24-bit bitmaps, so the header is read as stored.
TEST_P(carried_bitmap, is_a_24_bit_bitmap_of_its_size)
{
    const bitmap_case c = GetParam();
    const QByteArray b = carried_bytes(QString::fromUtf8(c.file));
    // 54 bytes are the 14 of the file header and the 40 of the info header; the offsets below lie
    // within them.
    ASSERT_GE(b.size(), 54) << c.file;
    EXPECT_TRUE(b.startsWith("BM"));
    EXPECT_EQ(i32_at(b, 18), c.width);
    EXPECT_EQ(i32_at(b, 22), c.height);
    EXPECT_EQ(u16_at(b, 28), 24);
    EXPECT_EQ(u16_at(b, 30), 0) << "uncompressed";
    // Each row is filled up to a multiple of 4 bytes: 322 pixels take 966, stored as 968, and 201
    // rows plus 54 make 194622.
    EXPECT_EQ(b.size(), 54 + ((c.width * 3 + 3) / 4 * 4) * c.height);
}

INSTANTIATE_TEST_SUITE_P(resources,
                         carried_bitmap,
                         testing::Values(bitmap_case{ "bmp_vorden.bmp", 322, 201 },
                                         bitmap_case{ "bmp_bigkeys.bmp", 40, 38 }),
                         [](const testing::TestParamInfo<bitmap_case>& info) {
                             // A test name may not contain a dot, so bmp_vorden.bmp becomes
                             // bmp_vorden.
                             return QString::fromUtf8(info.param.file).section(u'.', 0, 0).toStdString();
                         });

TEST(bmp_vorden, loads_as_the_about_picture)
{
    const QImage image = zr::resources::bmp_vorden();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(322, 201));
}

TEST(carried_files, cursor_is_a_32_pixel_cursor_with_a_centred_hot_spot)
{
    const QByteArray b = carried_bytes(u"bmp_split.cur"_s);
    ASSERT_GE(b.size(), 22);
    EXPECT_EQ(u16_at(b, 0), 0);
    EXPECT_EQ(u16_at(b, 2), 2) << "type 2 is a cursor";
    EXPECT_EQ(u16_at(b, 4), 1);
    EXPECT_EQ(quint8(b[6]), 32);
    EXPECT_EQ(quint8(b[7]), 32);
    // In a cursor these two fields hold the hot spot, counted from 0, so 15 of 0 to 31 is next to
    // the middle.
    EXPECT_EQ(u16_at(b, 10), 15);
    EXPECT_EQ(u16_at(b, 12), 15);
    QImageReader reader(zr::resources::resource_path(u"bmp_split.cur"_s), "ico");
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << qPrintable(reader.errorString());
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "outside the arrow is transparent";
    EXPECT_EQ(qAlpha(image.pixel(15, 15)), 255) << "the hot spot is on the arrow";
}

TEST(carried_files, icon_holds_32_and_16_pixel_images)
{
    QImageReader reader(zr::resources::resource_path(u"tutorial.ico"_s), "ico");
    ASSERT_EQ(reader.imageCount(), 2);
    QList<QSize> sizes;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(reader.jumpToImage(i));
        sizes.append(reader.read().size());
    }
    EXPECT_EQ(sizes, (QList<QSize>{ { 32, 32 }, { 16, 16 } }));
}

// Every picture name the tree views list; each must be our own drawing, not the fallback.
const QStringList stock_names = {
    u"Library"_s,       u"Window"_s,       u"Custom039"_s,       u"Graph"_s,           u"Custom087"_s,
    u"Custom070"_s,     u"Custom071"_s,    u"NotFound"_s,        u"SetDefaultClass"_s, u"Regenerate"_s,
    u"UnionReturn"_s,   u"Join"_s,         u"SpaceHorizontal"_s, u"Continue"_s,        u"Custom086"_s,
    u"Custom055"_s,     u"Custom057"_s,    u"Custom044"_s,       u"Custom045"_s,       u"Custom046"_s,
    u"Custom042"_s,     u"Custom051"_s,    u"Custom053"_s,       u"InsertReturn"_s,    u"Parameter"_s,
    u"NestedReturn"_s,  u"UpdateReturn"_s, u"ApplicationIcon"_s, u"LibraryList"_s,     u"QueryLibraryList"_s,
    u"CreateRuntime"_s,
};

TEST(stock_pictures, every_listed_name_has_its_own_16_pixel_picture)
{
    const QImage fallback = icon_image(zr::resources::picture(u"NoSuchPicture!"_s));
    ASSERT_FALSE(fallback.isNull());
    QList<QImage> seen;
    for (const QString& name : stock_names) {
        // Loaded from the file itself, since the icon would scale a larger picture down to 16 and
        // hide its size.
        const QImage plain(zr::resources::resource_path(u"pictures/%1.png"_s.arg(name)));
        EXPECT_EQ(plain.size(), QSize(16, 16)) << qPrintable(name);
        const QImage shown = icon_image(zr::resources::picture(name + u'!'));
        EXPECT_FALSE(shown.isNull()) << qPrintable(name);
        EXPECT_NE(shown, fallback) << qPrintable(name);
        // Compared with the pictures before it, so a drawing copied under a second name is found.
        EXPECT_FALSE(seen.contains(shown)) << qPrintable(name) << " looks like another picture";
        seen.append(shown);
    }
}

TEST(stock_pictures, name_is_found_with_or_without_the_mark_and_in_any_case)
{
    const QImage library = icon_image(zr::resources::picture(u"Library!"_s));
    for (const QString& spelling : { u"Library"_s, u"library!"_s, u"LIBRARY"_s, u" Library! "_s })
        EXPECT_EQ(icon_image(zr::resources::picture(spelling)), library) << qPrintable(spelling);
}

TEST(stock_pictures, list_keeps_the_order_of_the_names_so_indexes_match)
{
    // An unknown name and a repeated one keep their places; dropping either would shift the
    // indexes after it.
    const QStringList names = { u"NotFound!"_s, u"Custom070!"_s, u"Unknown!"_s, u"Custom070!"_s };
    const QList<QIcon> icons = zr::resources::pictures(names);
    ASSERT_EQ(icons.size(), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(icon_image(icons[i]), icon_image(zr::resources::picture(names[i]))) << i;
    EXPECT_NE(icon_image(icons[0]), icon_image(icons[1]));
}

} // namespace
