// A command the catalogue window shows where it wrote must leave the window exactly as a rebuild would: the same
// items with their pictures and order, the same open folders, the same current entry, the same details and the same
// rows in dw_1. Each case runs one `vorden-scenario` on a fresh SQLite file as the user would, and the same script
// again with a row of someone else's in the change log written just before the command, which makes the window
// rebuild; the two runs must show the same.
#include "tests/support/process_run.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

constexpr int run_timeout_ms = 60000;

// What the first command is.
enum class command {
    rename_or_delete,
    create_folder,
    undo,    // of the window's last change, made in setup; typed names an entry there after it, if any
    restore, // the bin's first row put back, the bin opened in setup; typed names it
};

// One catalogue and one command on it, a rename, a delete or a create, then a rename that goes through the window's
// lookups.
struct in_place_case
{
    const char* what;
    QStringList rows;         // "(sql_id, parenid, sql_qx, sql_nono)" value lists of sql_type
    QStringList setup;        // what the user does before the command
    QString entry;            // the label of the item the command is given on, or its path from the root item
    QString typed;            // the new name typed; null for a delete
    bool in_place;            // whether the window can show it without a rebuild
    QStringList between = {}; // what the user does before the second command
    QString second = {};      // the label of the entry renamed second; the renamed or created entry when null
    command what_command = command::rename_or_delete;
    bool on_postgresql_too = false; // an undo shown in place on PostgreSQL as well
};

QString root_row()
{
    return u"('\\root', '\\root', '文件夹', 'LWM00')"_s;
}

// The label of the entry the second rename is given on; after a first rename, a query entry keeps its kind.
QString renamed(const in_place_case& c)
{
    if (!c.second.isNull())
        return c.second;
    if (c.what_command == command::create_folder)
        return c.typed;
    const qsizetype dot = c.entry.indexOf(u'.');
    return dot < 0 ? c.typed : c.typed + c.entry.mid(dot);
}

enum class engine { sqlite, postgresql };

QString script(const in_place_case& c, bool someone_else_wrote, engine e)
{
    QStringList lines;
    if (e == engine::postgresql)
        lines << u"postgresql"_s;
    lines << QStringList{ u"set cadre_code A001"_s,
                          u"set dg_right1 TTTTTTTTTTTTTTT"_s,
                          u"sql insert into report_version (version_number, version_text) values ('100', '临澜')"_s };
    for (const QString& row : c.rows)
        lines << u"sql insert into sql_type (sql_id, parenid, sql_qx, sql_nono, sql_qx_nr, sql_user) values "_s +
                   row.chopped(1) + u", 'TTTTTFFFFF', 'A001')"_s;
    lines << u"open w_vorden_tool"_s << c.setup << u"waittexts"_s;
    if (someone_else_wrote)
        lines << u"sql insert into sql_type_log (log_no, log_time, user_code, command, entry) values "
                 "(900, '2026-01-01 08:00:00', 'B002', 'm_r', 'elsewhere')"_s;
    const QString rclick =
      c.entry.contains(u'/') ? u"rclick w_vorden_tool tv_1 \"%1\""_s : u"rclick-label w_vorden_tool tv_1 \"%1\""_s;
    if (c.what_command == command::create_folder)
        lines << u"dialog w_vorden_tool_create_dir type sle_1 %1"_s.arg(c.typed)
              << u"dialog w_vorden_tool_create_dir press cb_3"_s << u"choose m_f"_s;
    else if (c.what_command == command::undo)
        lines << u"choose m_z"_s;
    else if (c.what_command == command::restore)
        lines << u"press w_vorden_tool_trash cb_1"_s;
    else if (c.typed.isNull())
        lines << u"choose m_d"_s;
    else
        lines << u"choose m_m"_s << u"answer w_tool_read_information \"%1\""_s.arg(c.typed);
    if (c.what_command != command::restore)
        lines << rclick.arg(c.entry);
    lines << u"messages"_s << u"waittexts"_s;
    // What the window shows, and what its lookups say of the renamed entry: the next pop-up's menu, then a second
    // rename, which finds the entry and its children by their new names.
    const QStringList shown = { u"dump w_vorden_tool tv_1"_s,
                                u"current w_vorden_tool tv_1"_s,
                                u"dump w_vorden_tool mle_1"_s,
                                u"catalogue-rows"_s };
    const QString again = u"rclick-label w_vorden_tool tv_1 \"%1\""_s.arg(renamed(c));
    lines << shown << c.between << u"choose none"_s << again << u"choose m_m"_s
          << u"answer w_tool_read_information again"_s << again << u"messages"_s << shown;
    return lines.join(u'\n') + u'\n';
}

// What a run showed after the command: every line but the wait window's, and whether that one showed a rebuild.
struct shown
{
    QStringList lines;
    bool rebuilt = false;
    bool skipped = false; // no PostgreSQL test server
};

shown run(const QString& text)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"commands.scenario"_s);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0)
        return {};
    f.close();
    test::run_options options;
    options.timeout_ms = run_timeout_ms;
    const test::run_result r = test::run_program(QStringLiteral(ZR_VORDEN_SCENARIO), { u"--script"_s, path }, options);
    shown out;
    if (r.exit_code == 77) {
        out.skipped = true;
        return out;
    }
    EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
    int wait_records = 0;
    for (const QByteArray& line : r.out.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (o.contains(u"opened"_s)) {
            // The first record is the window's opening, the second the command's.
            if (++wait_records == 2)
                out.rebuilt = !o.value(u"wait"_s).toArray().isEmpty();
            continue;
        }
        if (wait_records >= 1)
            out.lines << QString::fromUtf8(line);
    }
    EXPECT_EQ(wait_records, 2) << r.out.toStdString();
    return out;
}

std::vector<in_place_case> cases()
{
    return {
        { "an open folder with children, renamed while current",
          { root_row(),
            u"('A', '\\root', '文件夹', null)"_s,
            u"('B', 'A', '文件夹', null)"_s,
            u"('C.查询设计', 'B', '查询', null)"_s,
            u"('D', '\\root', '文件夹', null)"_s },
          { u"click w_vorden_tool tv_1 临澜/A"_s, u"expand w_vorden_tool tv_1 临澜/A/B"_s },
          u"A"_s,
          u"A2"_s,
          true },
        { "a folder renamed after a change of rights, which does not rebuild",
          { root_row(),
            u"('A', '\\root', '文件夹', null)"_s,
            u"('B', 'A', '文件夹', null)"_s,
            u"('C', '\\root', '文件夹', null)"_s },
          { u"choose m_r"_s, u"answer w_tool_right TFTFTFFFFF"_s, u"rclick-label w_vorden_tool tv_1 C"_s },
          u"A"_s,
          u"A7"_s,
          true },
        { "a query entry deep down, another folder current and open",
          { root_row(),
            u"('A', '\\root', '文件夹', null)"_s,
            u"('B', 'A', '文件夹', null)"_s,
            u"('C.查询设计', 'B', '查询', null)"_s,
            u"('D', '\\root', '文件夹', null)"_s,
            u"('E.查询设计', 'D', '查询', null)"_s },
          { u"expand w_vorden_tool tv_1 临澜/D"_s, u"click w_vorden_tool tv_1 临澜/D/E.查询设计"_s },
          u"C.查询设计"_s,
          u"Z"_s,
          true },
        { "a query entry opened by the user is closed as a rebuild closes it",
          { root_row(),
            u"('A', '\\root', '文件夹', null)"_s,
            u"('Q.查询设计', 'A', '查询', null)"_s,
            u"('R.查询设计', 'Q.查询设计', '查询', null)"_s },
          { u"expand w_vorden_tool tv_1 临澜/A"_s, u"expand w_vorden_tool tv_1 临澜/A/Q.查询设计"_s },
          u"A"_s,
          u"A1"_s,
          true },
        { "task menus a rebuild opens again after the user closed them",
          { root_row(),
            u"('M1', '\\root', '文件夹', 'LWM001')"_s,
            u"('M2', 'M1', '文件夹', 'LWM002')"_s,
            u"('M3', 'M2', '文件夹', 'LWM003')"_s,
            u"('F', '\\root', '文件夹', null)"_s,
            u"('G', 'F', '文件夹', null)"_s },
          { u"collapse w_vorden_tool tv_1 临澜/M1/M2"_s, u"collapse w_vorden_tool tv_1 临澜/M1"_s },
          u"G"_s,
          u"G1"_s,
          true },
        { "a renamed task menu",
          { root_row(),
            u"('M1', '\\root', '文件夹', 'LWM001')"_s,
            u"('M2', 'M1', '文件夹', 'LWM002')"_s,
            u"('F', 'M2', '文件夹', null)"_s },
          {},
          u"M2"_s,
          u"N2"_s,
          true },
        { "a loop of parents hung below the root",
          { root_row(),
            u"('L1', 'L2', '文件夹', null)"_s,
            u"('L2', 'L1', '文件夹', null)"_s,
            u"('L3', 'L2', '文件夹', null)"_s,
            u"('F', '\\root', '文件夹', null)"_s },
          { u"expand w_vorden_tool tv_1 临澜/L1"_s },
          u"L2"_s,
          u"K2"_s,
          true },
        { "rows whose parent is missing stay where they were",
          { root_row(),
            u"('O1', 'gone', '文件夹', null)"_s,
            u"('O2', 'O1', '文件夹', null)"_s,
            u"('F', '\\root', '文件夹', null)"_s },
          {},
          u"F"_s,
          u"F1"_s,
          true },
        { "the new name is the missing parent of other rows",
          { root_row(), u"('O1', 'gone', '文件夹', null)"_s, u"('F', '\\root', '文件夹', null)"_s },
          {},
          u"F"_s,
          u"gone"_s,
          false },
        { "the reserved system folder beside",
          { root_row(),
            u"('SYSTEM', '\\root', '文件夹', null)"_s,
            u"('S1', 'SYSTEM', '文件夹', null)"_s,
            u"('F', '\\root', '文件夹', null)"_s,
            u"('G', 'F', '文件夹', null)"_s },
          { u"expand w_vorden_tool tv_1 临澜/SYSTEM"_s },
          u"G"_s,
          u"G2"_s,
          true },
        // Row 1 of dw_1 holds the organisation's name, so that a folder of that name repeats it.
        { "a folder named as the organisation, renamed",
          { root_row(),
            u"('临澜', '\\root', '文件夹', null)"_s,
            u"('C', '临澜', '文件夹', null)"_s,
            u"('F', '\\root', '文件夹', null)"_s },
          {},
          u"临澜/临澜"_s,
          u"L"_s,
          false },
        { "another folder renamed beside a folder named as the organisation",
          { root_row(), u"('临澜', '\\root', '文件夹', null)"_s, u"('F', '\\root', '文件夹', null)"_s },
          {},
          u"F"_s,
          u"F3"_s,
          true },
        { "a query entry deleted, its folder current after",
          { root_row(),
            u"('A', '\\root', '文件夹', null)"_s,
            u"('Q1.查询设计', 'A', '查询', null)"_s,
            u"('Q2.查询设计', 'A', '查询', null)"_s,
            u"('B', '\\root', '文件夹', null)"_s,
            u"('Q3.查询设计', 'B', '查询', null)"_s },
          { u"expand w_vorden_tool tv_1 临澜/A"_s, u"click w_vorden_tool tv_1 临澜/A/Q1.查询设计"_s },
          u"Q1.查询设计"_s,
          {},
          true,
          {},
          u"Q3.查询设计"_s },
        { "the first of a folder's entries deleted, then the folder renamed",
          { root_row(),
            u"('A', '\\root', '文件夹', null)"_s,
            u"('Q1.查询设计', 'A', '查询', null)"_s,
            u"('Q2.查询设计', 'A', '查询', null)"_s },
          {},
          u"Q1.查询设计"_s,
          {},
          true,
          {},
          u"A"_s },
        { "the last task menu of a task menu deleted, which opens no more",
          { root_row(),
            u"('M1', '\\root', '文件夹', 'LWM001')"_s,
            u"('M2', 'M1', '文件夹', 'LWM002')"_s,
            u"('F', '\\root', '文件夹', null)"_s },
          {},
          u"M2"_s,
          {},
          true,
          { u"collapse w_vorden_tool tv_1 临澜/M1"_s },
          u"F"_s },
        { "an entry below a loop deleted",
          { root_row(),
            u"('L1', 'L2', '文件夹', null)"_s,
            u"('L2', 'L1', '文件夹', null)"_s,
            u"('Q.查询设计', 'L2', '查询', null)"_s },
          { u"expand w_vorden_tool tv_1 临澜/L1"_s },
          u"Q.查询设计"_s,
          {},
          true,
          {},
          u"L2"_s },
        { "a folder at the root deleted, the rows after it numbered one less",
          { root_row(),
            u"('E', '\\root', '文件夹', null)"_s,
            u"('A', '\\root', '文件夹', null)"_s,
            u"('B', 'A', '文件夹', null)"_s,
            u"('C.查询设计', 'B', '查询', null)"_s },
          { u"expand w_vorden_tool tv_1 临澜/A/B"_s },
          u"E"_s,
          {},
          true,
          {},
          u"B"_s },
        { "a folder created in an open folder with a subtree, another folder current",
          { root_row(),
            u"('A', '\\root', '文件夹', null)"_s,
            u"('B', 'A', '文件夹', null)"_s,
            u"('C.查询设计', 'B', '查询', null)"_s,
            u"('D', '\\root', '文件夹', null)"_s,
            u"('E', 'D', '文件夹', null)"_s },
          { u"expand w_vorden_tool tv_1 临澜/A/B"_s, u"click w_vorden_tool tv_1 临澜/D"_s },
          u"A"_s,
          u"N"_s,
          true,
          {},
          {},
          command::create_folder },
        { "a folder created in an empty folder",
          { root_row(), u"('A', '\\root', '文件夹', null)"_s, u"('D', '\\root', '文件夹', null)"_s },
          {},
          u"A"_s,
          u"N"_s,
          true,
          {},
          {},
          command::create_folder },
        { "a folder created at the root",
          { root_row(), u"('A', '\\root', '文件夹', null)"_s, u"('B', 'A', '文件夹', null)"_s },
          { u"expand w_vorden_tool tv_1 临澜/A"_s },
          u"临澜"_s,
          u"N"_s,
          true,
          {},
          {},
          command::create_folder },
        { "a folder created at the root, which holds a loop after its other rows",
          { root_row(),
            u"('L1', 'L2', '文件夹', null)"_s,
            u"('L2', 'L1', '文件夹', null)"_s,
            u"('F', '\\root', '文件夹', null)"_s },
          {},
          u"临澜"_s,
          u"N"_s,
          false,
          {},
          {},
          command::create_folder },
        { "a folder created in a task menu, after its task menus, and below one",
          { root_row(),
            u"('M1', '\\root', '文件夹', 'LWM001')"_s,
            u"('M2', 'M1', '文件夹', 'LWM002')"_s,
            u"('F', 'M2', '文件夹', null)"_s,
            u"('G', '\\root', '文件夹', null)"_s },
          { u"collapse w_vorden_tool tv_1 临澜/M1"_s },
          u"M1"_s,
          u"N"_s,
          true,
          {},
          {},
          command::create_folder },
        { "a folder created in a folder below a loop",
          { root_row(),
            u"('L1', 'L2', '文件夹', null)"_s,
            u"('L2', 'L1', '文件夹', null)"_s,
            u"('F', '\\root', '文件夹', null)"_s },
          { u"expand w_vorden_tool tv_1 临澜/L1"_s },
          u"L2"_s,
          u"N"_s,
          false,
          {},
          {},
          command::create_folder },
        { "a folder created under the name other rows give as their missing parent",
          { root_row(), u"('O1', 'gone', '文件夹', null)"_s, u"('F', '\\root', '文件夹', null)"_s },
          {},
          u"F"_s,
          u"gone"_s,
          false,
          {},
          {},
          command::create_folder },
        { "a folder created in a folder named as the organisation, found by its own row",
          { root_row(),
            u"('临澜', '\\root', '文件夹', null)"_s,
            u"('C', '临澜', '文件夹', null)"_s,
            u"('F', '\\root', '文件夹', null)"_s },
          {},
          u"临澜/临澜"_s,
          u"N"_s,
          true,
          {},
          {},
          command::create_folder },
        { "a folder created beside the reserved system folder",
          { root_row(),
            u"('SYSTEM', '\\root', '文件夹', null)"_s,
            u"('S1', 'SYSTEM', '文件夹', null)"_s,
            u"('F', '\\root', '文件夹', null)"_s },
          { u"expand w_vorden_tool tv_1 临澜/SYSTEM"_s },
          u"F"_s,
          u"N"_s,
          true,
          {},
          {},
          command::create_folder },
        { "a created folder taken back",
          { root_row(),
            u"('A', '\\root', '文件夹', null)"_s,
            u"('B', 'A', '文件夹', null)"_s,
            u"('D', '\\root', '文件夹', null)"_s },
          { u"dialog w_vorden_tool_create_dir type sle_1 N"_s,
            u"dialog w_vorden_tool_create_dir press cb_3"_s,
            u"choose m_f"_s,
            u"rclick-label w_vorden_tool tv_1 A"_s },
          u"D"_s,
          {},
          true,
          {},
          u"B"_s,
          command::undo,
          true },
        { "a rename taken back",
          { root_row(),
            u"('A', '\\root', '文件夹', null)"_s,
            u"('B', 'A', '文件夹', null)"_s,
            u"('D', '\\root', '文件夹', null)"_s },
          { u"choose m_m"_s, u"answer w_tool_read_information A5"_s, u"rclick-label w_vorden_tool tv_1 A"_s },
          u"D"_s,
          u"A"_s,
          true,
          {},
          u"A"_s,
          command::undo },
        { "a delete taken back, the entry back from the bin",
          { root_row(),
            u"('A', '\\root', '文件夹', null)"_s,
            u"('Q1.查询设计', 'A', '查询', null)"_s,
            u"('Q2.查询设计', 'A', '查询', null)"_s,
            u"('D', '\\root', '文件夹', null)"_s },
          { u"expand w_vorden_tool tv_1 临澜/A"_s, u"choose m_d"_s, u"rclick-label w_vorden_tool tv_1 Q1.查询设计"_s },
          u"D"_s,
          u"Q1.查询设计"_s,
          true,
          {},
          u"Q1.查询设计"_s,
          command::undo },
        { "an entry put back from the bin below its open folder",
          { root_row(),
            u"('A', '\\root', '文件夹', null)"_s,
            u"('Q1.查询设计', 'A', '查询', null)"_s,
            u"('B', 'A', '文件夹', null)"_s,
            u"('D', '\\root', '文件夹', null)"_s },
          { u"expand w_vorden_tool tv_1 临澜/A"_s,
            u"choose m_d"_s,
            u"rclick-label w_vorden_tool tv_1 Q1.查询设计"_s,
            u"click w_vorden_tool tv_1 临澜/D"_s,
            u"open w_vorden_tool_trash"_s },
          {},
          u"Q1.查询设计"_s,
          true,
          {},
          u"Q1.查询设计"_s,
          command::restore },
        { "a task menu put back from the bin, whose code is given again",
          { root_row(),
            u"('M1', '\\root', '文件夹', 'LWM001')"_s,
            u"('M2', 'M1', '文件夹', 'LWM002')"_s,
            u"('F', '\\root', '文件夹', null)"_s },
          { u"choose m_d"_s, u"rclick-label w_vorden_tool tv_1 M2"_s, u"open w_vorden_tool_trash"_s },
          {},
          u"M2"_s,
          false,
          {},
          u"F"_s,
          command::restore },
    };
}

// The same commands on both runs of a case: the window shows them in place where in_place says so.
void compare_runs(engine e)
{
    const bool sqlite = e == engine::sqlite;
    for (const in_place_case& c : cases()) {
        SCOPED_TRACE(c.what);
        const shown in_place = run(script(c, false, e));
        const shown rebuilt = run(script(c, true, e));
        if (in_place.skipped || rebuilt.skipped)
            GTEST_SKIP() << "no PostgreSQL test server";
        const bool on_postgresql = c.what_command == command::rename_or_delete ? c.typed.isNull() : c.on_postgresql_too;
        EXPECT_EQ(in_place.rebuilt, !(c.in_place && (sqlite || on_postgresql)));
        EXPECT_TRUE(rebuilt.rebuilt);
        // The command went through: the entry is there under its new name, or gone.
        const QString all = rebuilt.lines.join(u'\n');
        if (c.typed.isNull() && c.what_command == command::rename_or_delete) {
            EXPECT_FALSE(all.contains(u"\"label\":\""_s + c.entry + u'"')) << all.toStdString();
        } else if (!c.typed.isNull()) {
            EXPECT_TRUE(all.contains(c.typed)) << all.toStdString();
        }
        // Line by line, so that one case's difference does not hide the others'.
        EXPECT_EQ(in_place.lines.size(), rebuilt.lines.size());
        for (qsizetype i = 0; i < std::min(in_place.lines.size(), rebuilt.lines.size()); ++i)
            EXPECT_EQ(in_place.lines.at(i).toStdString(), rebuilt.lines.at(i).toStdString());
    }
}

TEST(catalogue_in_place, a_rename_a_delete_or_a_create_shows_what_a_rebuild_shows)
{
    compare_runs(engine::sqlite);
}

// A row that PostgreSQL updates goes elsewhere in the retrieval, and a rebuild may then put it in another place among
// its siblings: there a rename rebuilds, and a delete, which moves no other row, is shown in place. A row just written
// may come anywhere in the retrieval too: a create rebuilds.
TEST(catalogue_in_place, on_postgresql_a_delete_shows_what_a_rebuild_shows)
{
    compare_runs(engine::postgresql);
}

} // namespace
} // namespace zr
