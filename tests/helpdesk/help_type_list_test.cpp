/*
 * Fills a grid with two entries that share one header, builds the list widget over it and checks
 * what the user would see. Labels are sorted by text colour into header and entry texts; the
 * editors are then checked and written to, and the change is read back from the grid.
 */
#include "helpdesk/logic/help_type_data.h"
#include "helpdesk/windows/help_type_list.h"
#include "platform/core/grid.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QColor text_color(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

TEST(help_type_list, header_in_dark_red_entries_in_dark_blue_and_only_contents_take_the_cursor)
{
    // Declared before the list, so it outlives the widget that writes into it.
    zr::grid g;
    g.set_dataobject(&zr::d_help_type_type());
    const QDateTime raised(QDate(2024, 3, 1), QTime(9, 0, 0));
    const QDateTime later(QDate(2024, 3, 2), QTime(10, 30, 5));
    // Both rows repeat time and title, and the header must still appear once. The fifth value is
    // the contents.
    g.append_retrieved({ raised, u"上线时间？"_s, u"000123"_s, raised, u"请告知。"_s });
    g.append_retrieved({ raised, u"上线时间？"_s, u"000456"_s, later, u"下月初。"_s });

    zr::help_type_list list(g);
    QStringList dark_red, dark_blue;
    for (const QLabel* label : list.widget()->findChildren<QLabel*>()) {
        EXPECT_EQ(label->focusPolicy(), Qt::NoFocus) << label->text().toStdString();
        if (text_color(label) == QColor(128, 0, 0))
            dark_red << label->text();
        else if (text_color(label) == QColor(0, 0, 128))
            dark_blue << label->text();
        else
            ADD_FAILURE() << "label in another colour: " << label->text().toStdString();
    }
    EXPECT_EQ(dark_red, (QStringList{ u"2024年03月01日09时00分00秒"_s, u"上线时间？"_s }));
    EXPECT_EQ(dark_blue.count(u"时间"_s), 2);
    EXPECT_EQ(dark_blue.count(u"答复人员"_s), 2);
    EXPECT_TRUE(dark_blue.contains(u"2024年03月02日10时30分05秒"_s));
    EXPECT_TRUE(dark_blue.contains(u"000456"_s));

    const QList<QPlainTextEdit*> contents = list.widget()->findChildren<QPlainTextEdit*>();
    ASSERT_EQ(contents.size(), 2);
    EXPECT_EQ(contents[1]->toPlainText(), u"下月初。"_s);
    EXPECT_FALSE(contents[1]->isReadOnly());
    // What is typed lands in the grid's cell only.
    contents[1]->setPlainText(u"改了"_s);
    // Rows and columns count from 1: second entry, fifth value.
    EXPECT_EQ(g.text(2, 5), u"改了"_s);
    EXPECT_EQ(list.widget()->findChildren<QPlainTextEdit*>().size(), 2);
}

} // namespace
