/*
 * Checks how version texts are ordered and when the hint to install the newest version appears,
 * using plain values and no database.
 */
#include "helpdesk/logic/help_version_rules.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Numbers are compared by value, not as text: V10 is after V9 and V02 is before V3. A further part
// makes a version newer, as in V1.0.1 over V1.0, and the V does not count, so 2004 is after V2.0.
// Both directions are tried because the sign must turn with the arguments.
TEST(help_version_rules, newer_version_numbers_compare_by_their_numbers)
{
    struct
    {
        QString older, newer;
    } const cases[] = {
        { u"V9版"_s, u"V10版"_s },    { u"V1.0版"_s, u"V1.0.1版"_s }, { u"V1.9版"_s, u"V1.10版"_s },
        { u"2003版"_s, u"2004版"_s }, { u"V2.0版"_s, u"2004版"_s },   { u"V02版"_s, u"V3版"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newer.toStdString());
        EXPECT_GT(zr::compare_versions(c.newer, c.older), 0);
        EXPECT_LT(zr::compare_versions(c.older, c.newer), 0);
    }
    EXPECT_EQ(zr::compare_versions(u"V1.0版"_s, u"V1.0版"_s), 0);
}

TEST(help_version_rules, the_hint_asks_for_the_newest_version_unless_it_runs)
{
    const QString hint = u"（最好安装最新版本）"_s;
    // A null value that still has the type of a text, used for a missing version.
    const QVariant none = QVariant(QMetaType::fromType<QString>());
    struct
    {
        const char* what;
        bool has_rows;
        QVariant first, id;
        QString expected;
    } const cases[] = {
        { "running the newest", true, u"V2.0版"_s, u"V2.0版"_s, u""_s },
        { "padded number of the newest", true, u"V2.0版   "_s, u"V2.0版"_s, u""_s },
        { "running an older one", true, u"V2.0版"_s, u"V1.0版"_s, hint },
        { "no running version", true, u"V2.0版"_s, none, hint },
        { "no version rows", false, none, u"V2.0版"_s, u""_s },
    };
    // Blanks at the end of the stored number must not bring up the hint, and without version rows
    // there is nothing to compare, so the text stays empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(zr::version_hint(c.has_rows, c.first, c.id), c.expected);
    }
}

} // namespace
