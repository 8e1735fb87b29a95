#include "catalogue/logic/journal_labels.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

// Every code the catalogue's writes put into the log, as people read the row: the command, the entry and what
// changed, with the root called by the organisation's name.
TEST(journal_labels, every_logged_command_reads_in_chinese_with_what_its_values_are)
{
    struct row_case
    {
        log_row row;
        log_text shown;
    };
    const QString org = u"临澜"_s;
    const row_case cases[] = {
        { { {}, {}, u"rename"_s, u"Q.查询设计"_s, u"Q.查询设计"_s, u"R.查询设计"_s },
          { u"重命名"_s, u"Q.查询设计"_s, u"名称 Q.查询设计 → R.查询设计"_s } },
        { { {}, {}, u"rights"_s, u"\\root"_s, u"TTTTTFFFFF"_s, u"TFTFTFFFFF"_s },
          { u"修改权限"_s, org, u"权限 TTTTTFFFFF → TFTFTFFFFF"_s } },
        { { {}, {}, u"delete"_s, u"F"_s, u"\\root"_s, {} }, { u"删除"_s, u"F"_s, u"原上级目录 临澜"_s } },
        { { {}, {}, u"paste"_s, u"R.查询设计"_s, u"F"_s, u"\\root"_s },
          { u"粘贴"_s, u"R.查询设计"_s, u"上级目录 F → 临澜"_s } },
        { { {}, {}, u"create_dir"_s, u"N"_s, {}, u"K"_s }, { u"创建决策夹"_s, u"N"_s, u"上级目录 K"_s } },
        { { {}, {}, u"create_menu"_s, u"M"_s, {}, u"\\root"_s }, { u"创建任务菜单"_s, u"M"_s, u"上级目录 临澜"_s } },
        { { {}, {}, u"move_up"_s, u"B"_s, u"LWM005"_s, u"LWM004"_s },
          { u"上移"_s, u"B"_s, u"次序 LWM005 → LWM004"_s } },
        { { {}, {}, u"move_down"_s, u"B"_s, u"LWM004"_s, u"LWM005"_s },
          { u"下移"_s, u"B"_s, u"次序 LWM004 → LWM005"_s } },
        { { {}, {}, u"restore"_s, u"E"_s, {}, u"F"_s }, { u"还原"_s, u"E"_s, u"上级目录 F"_s } },
        { { {}, {}, u"empty"_s, {}, u"F、a.查询设计"_s, u"2"_s },
          { u"清空"_s, {}, u"永久删除 2 项：F、a.查询设计"_s } },
        // A value that was empty is said; a code no command writes is shown as stored.
        { { {}, {}, u"rights"_s, u"G"_s, {}, u"TTTTTFFFFF"_s },
          { u"修改权限"_s, u"G"_s, u"权限 （空） → TTTTTFFFFF"_s } },
        { { {}, {}, u"import"_s, u"G"_s, u"a"_s, u"\\root"_s }, { u"import"_s, u"G"_s, u"a → 临澜"_s } },
    };
    for (const row_case& c : cases) {
        SCOPED_TRACE(c.row.command.toStdString());
        const log_text shown = log_row_text(c.row, org);
        EXPECT_EQ(shown.command, c.shown.command);
        EXPECT_EQ(shown.entry, c.shown.entry);
        EXPECT_EQ(shown.change, c.shown.change);
        EXPECT_EQ(log_command_label(c.row.command), c.shown.command);
    }
}

} // namespace
} // namespace zr
