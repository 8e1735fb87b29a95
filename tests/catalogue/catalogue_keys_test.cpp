#include "catalogue/logic/catalogue_keys.h"
#include "platform/core/text_matcher.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

TEST(catalogue_keys, each_key_runs_its_popup_item_and_no_other)
{
    using c = catalogue_command;
    const std::pair<QKeyCombination, std::optional<catalogue_command>> cases[] = {
        { QKeyCombination(Qt::Key_F2), c::rename },
        { QKeyCombination(Qt::Key_Delete), c::remove },
        { QKeyCombination(Qt::ControlModifier, Qt::Key_X), c::cut },
        { QKeyCombination(Qt::ControlModifier, Qt::Key_V), c::paste },
        // Not these: the bare letters, Shift+Delete, Ctrl+F (the find dialog, not a popup item).
        { QKeyCombination(Qt::Key_X), std::nullopt },
        { QKeyCombination(Qt::Key_V), std::nullopt },
        { QKeyCombination(Qt::ShiftModifier, Qt::Key_Delete), std::nullopt },
        { QKeyCombination(Qt::ControlModifier, Qt::Key_F), std::nullopt },
        { QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_X), std::nullopt },
    };
    for (const auto& [key, item] : cases)
        EXPECT_EQ(catalogue_key_command(key), item) << key.toCombined();
}

// Whether an entry's name, designer (user code or designer text) or description contains text, as the find dialog
// matches it: plain characters ("%" and "_" stand for themselves), case-insensitively; an empty text matches nothing.
bool entry_matches(const QString& text, const QStringList& fields)
{
    const text_matcher m(text);
    for (const QString& f : fields)
        if (m.found_in(QByteArrayView(f.toUtf8())))
            return true;
    return false;
}

TEST(catalogue_find, matches_plain_text_in_any_field)
{
    struct match_case
    {
        QString text;
        QStringList fields;
        bool matches;
    };
    // The characters % and _ stand for themselves, not for LIKE wildcards, so _ finds a_b but not
    // axb. Case is ignored: b002 finds B002. An empty text must match nothing, although QString
    // counts it as contained in every string.
    const std::vector<match_case> cases = {
        { u"_"_s, { u"a_b.查询设计"_s }, true },
        { u"_"_s, { u"axb.查询设计"_s }, false },
        { u"%"_s, { u"aZZb.统计报表"_s }, false },
        { u"a%b"_s, { u"a%b.统计报表"_s }, true },
        { u"销售"_s, { u"Q.查询设计"_s, u""_s, u""_s, u"月度销售汇总"_s }, true },
        { u"b002"_s, { u"Q.查询设计"_s, u"B002"_s }, true },
        { u""_s, { u"Q.查询设计"_s }, false },
        { u"Q"_s, {}, false },
    };
    for (const match_case& c : cases)
        EXPECT_EQ(entry_matches(c.text, c.fields), c.matches) << c.text.toStdString();
}

} // namespace
} // namespace zr
