#include "network/logic/site_tree.h"
#include "platform/core/gbk.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

TEST(tv_1, site_labels)
{
    struct label_case
    {
        const char* name;
        QString address;
        bool first;
        QString expected_suffix;
    };
    const label_case cases[] = {
        { "临澜市地方税务局", u"127.0.0.1"_s, true, u""_s },
        { "城区分局", u"10.0.0.1"_s, false, QString(20, u' ') + u"[10.0.0.1]"_s },
        { "城区分局", u"::1"_s, false, QString(25, u' ') + u"[::1]"_s },
        { "城区分局", u""_s, false, QString(28, u' ') + u"[]"_s },
        { "城区分局", QString(28, u'a'), false, u"["_s + QString(28, u'a') + u"]"_s },
        { "城区分局", QString(29, u'a'), false, u"["_s + QString(29, u'a') + u"]"_s }, // no negative count of spaces
    };
    for (const label_case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(site_label(name, c.address, c.first), name + c.expected_suffix) << c.address.toStdString();
    }
}

TEST(tv_1, a_later_label_gives_back_its_site_name)
{
    for (const QString& address : { u"10.0.0.1"_s, u"::1"_s, u"a-very-long-host.example"_s, u""_s }) {
        const QString name = QString::fromUtf8("南湖税务所");
        const QString label = site_label(name, address, false);
        EXPECT_EQ(gbk::length(label) - gbk::length(name), 30) << address.toStdString();
        EXPECT_EQ(site_name_from_label(label, false), name) << address.toStdString();
    }
    // The top item's whole label is the name, brackets and all.
    EXPECT_EQ(site_name_from_label(u"Top [x]"_s, true), u"Top [x]"_s);
    EXPECT_EQ(site_name_from_label(u"short"_s, false), u""_s);
}

TEST(tv_1, pictures_from_the_first_digit_of_join_typ)
{
    const std::pair<const char*, int> cases[] = {
        { "0主干光纤", 1 }, { "3帧中继", 4 }, { "7VPN", 8 }, { "9x", 10 },
        { "帧中继", 1 },    { "ADSL", 1 },    { "", 1 },     { " 3", 1 },
    };
    for (const auto& [join_typ, picture] : cases)
        EXPECT_EQ(site_picture(QString::fromUtf8(join_typ)), picture) << join_typ;
}

TEST(tv_1, rows_hang_under_the_last_row_one_level_up)
{
    // 0, 0\1, 0\1\1, 0\1\2, 0\2, 0\2\1: the usual tree.
    EXPECT_EQ(site_parents({ u"0"_s, u"0\\1"_s, u"0\\1\\1"_s, u"0\\1\\2"_s, u"0\\2"_s, u"0\\2\\1"_s }),
              (std::vector<long>{ 0, 1, 2, 2, 1, 5 }));
    // Two backslashes go under the last row with exactly one before it, even when a shallower row came since.
    EXPECT_EQ(site_parents({ u"0"_s, u"0\\1"_s, u"0\\1\\1"_s, u"1"_s, u"0\\1\\2"_s }),
              (std::vector<long>{ 0, 1, 2, 0, 2 }));
    // A level with no row yet puts the row at the top level; a skipped level attaches one level up.
    EXPECT_EQ(site_parents({ u"0\\1"_s, u"0"_s, u"0\\1\\1\\1"_s }), (std::vector<long>{ 0, 0, 0 }));
    EXPECT_EQ(site_parents({ u"0"_s, u"0\\1"_s, u"0\\1\\1"_s, u"0\\2"_s, u"0\\2\\1\\1"_s }),
              (std::vector<long>{ 0, 1, 2, 1, 3 }));
    EXPECT_TRUE(site_parents({}).empty());
}

TEST(tv_1, rows_deeper_than_nine_levels_keep_their_place)
{
    std::vector<QString> sx;
    QString path = u"0"_s;
    for (int depth = 0; depth < 13; ++depth) {
        sx.push_back(path);
        path += u"\\1"_s;
    }
    std::vector<long> chain;
    for (long i = 0; i < 13; ++i)
        chain.push_back(i);
    EXPECT_EQ(site_parents(sx), chain);
}

} // namespace
} // namespace zr
