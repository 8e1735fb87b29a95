#include "catalogue/logic/catalogue_commands.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

// The table is read by the command's number: a row out of place would give one command another's item or log code.
TEST(catalogue_commands, each_command_has_its_own_row_item_and_log_code)
{
    QSet<QString> items;
    QSet<QString> codes;
    for (size_t i = 0; i < catalogue_commands().size(); ++i) {
        const auto c = static_cast<catalogue_command>(i);
        const catalogue_command_names& n = names_of(c);
        EXPECT_EQ(n.command, c) << i;
        EXPECT_FALSE(codes.contains(n.code)) << n.code.toStdString();
        codes.insert(n.code);
        if (n.item.isEmpty())
            continue;
        EXPECT_FALSE(items.contains(n.item)) << n.item.toStdString();
        items.insert(n.item);
    }
    // The nine of the command menu, and undo after them.
    EXPECT_EQ(items.size(), 10);
}

// Every item of the command menu is chosen by a letter of its own, the "&" in its text.
TEST(catalogue_commands, each_menu_item_has_a_letter_no_other_item_has)
{
    QSet<QChar> letters;
    for (const catalogue_command_names& n : catalogue_commands()) {
        if (n.item.isEmpty())
            continue;
        const qsizetype at = n.menu_text.indexOf(u'&');
        ASSERT_TRUE(at >= 0 && at + 1 < n.menu_text.size() && n.menu_text.at(at + 1) != u'&')
          << n.menu_text.toStdString();
        const QChar letter = n.menu_text.at(at + 1).toUpper();
        EXPECT_FALSE(letters.contains(letter)) << n.menu_text.toStdString();
        letters.insert(letter);
    }
}

} // namespace
} // namespace zr
