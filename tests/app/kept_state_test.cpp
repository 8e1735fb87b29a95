// The windows' state kept between starts: the scenario program (the real frame, offscreen) started twice on one demo
// database and one user's configuration folder, and vorden itself started on a state file it cannot use.
#include "tests/support/process_run.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Starts the built programs as child processes and judges the kept state by what they print, their
// exit status and the files they leave. Each test has its own temporary folder with a demo
// database made in SetUp, and the runs of one test share that database and state.json, so they act
// as successive starts by one user. The helpers sheets_in and open_folders turn the printed JSON
// lines into values that can be compared between runs. A script that is to leave state for a later
// start begins with kept-state start and ends with frame menu quit.
struct run_outcome
{
    int status = -1;
    QStringList lines; // what the script printed, a line each
    QString err;
};

struct kept_state_runs : ::testing::Test
{
    QTemporaryDir dir;

    void SetUp() override
    {
        const zr::test::run_result made = zr::test::run_program(
          QStringLiteral(ZR_VORDEN), { u"init-db"_s, u"--demo"_s }, { .working_dir = dir.path(), .timeout_ms = 60000 });
        // A fatal failure here keeps the test body from running, so no test works on a folder
        // without its database.
        ASSERT_EQ(made.exit_code, 0) << made.err.toStdString();
    }

    QString settings() const { return dir.filePath(u"vorden.ini"_s); }
    QString config() const { return dir.filePath(u"config"_s); }
    QString state_file() const { return QDir(config()).filePath(u"vorden/state.json"_s); }
    // The configuration folder is moved into the temporary one, so a run neither reads nor changes
    // the state of the person running the tests, and the offscreen platform needs no display.
    std::vector<std::pair<QString, QString>> environment() const
    {
        return { { u"XDG_CONFIG_HOME"_s, config() }, { u"QT_QPA_PLATFORM"_s, u"offscreen"_s } };
    }

    // Runs the script on the demo database as this user; its expect lines are checked by the scenario program.
    run_outcome run(const QString& script) const
    {
        // The same script file is overwritten by each run, which works because run_program returns
        // the finished result before the next run starts.
        QFile f(dir.filePath(u"run.scenario"_s));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The path is filled in on the two heading lines before the script is appended, so a
        // percent sign in a script is not taken for a placeholder. The lone % before the line
        // break is no placeholder either and stays as it is.
        f.write((u"settings %1\nset dg_right2 %\n"_s.arg(settings()) + script).toUtf8());
        // Closing flushes the script to disk before the child process opens it.
        f.close();
        const zr::test::run_result r =
          zr::test::run_program(QStringLiteral(ZR_VORDEN_SCENARIO),
                                { u"--script"_s, f.fileName() },
                                { .working_dir = dir.path(), .set_env = environment(), .timeout_ms = 90000 });
        // Empty lines are dropped, so lines.first() is the first line with text, which the tests
        // on damaged files take for the answer to kept-state start.
        return { r.exit_code, QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts), QString::fromUtf8(r.err) };
    }

    QByteArray read(const QString& path) const
    {
        // A file that cannot be opened reads as empty bytes, the same as an empty file.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const QString& path, const QByteArray& bytes) const
    {
        // The tests may write the state file before any run has made its folder.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QStringList moved_aside() const
    {
        // The result holds bare file names, so callers join them to the state file's folder again.
        // The state file itself does not match the pattern.
        return QFileInfo(state_file()).dir().entryList({ u"state.json.bad-*"_s }, QDir::Files);
    }
};

// The sheets as the frame verb prints them, by class.
std::map<QString, QJsonObject> sheets_in(const QStringList& lines)
{
    // Keyed by class, so two runs compare equal whatever order they list the sheets in. When
    // several frame lines were printed, a later entry replaces an earlier one of the same class,
    // but a class found only in an earlier line stays.
    std::map<QString, QJsonObject> out;
    for (const QString& line : lines)
        if (line.startsWith(u"{\"sheets\""_s))
            for (const QJsonValue s : QJsonDocument::fromJson(line.toUtf8()).object().value(u"sheets"_s).toArray())
                out[s.toObject().value(u"class"_s).toString()] = s.toObject();
    return out;
}

// The labels of the open items of the last tree printed, in tree order.
void add_open(const QJsonArray& items, QStringList& out)
{
    for (const QJsonValue v : items) {
        const QJsonObject item = v.toObject();
        if (item.value(u"expanded"_s).toBool())
            out << item.value(u"label"_s).toString();
        // Children are visited under closed items too, so a folder left open inside a closed one
        // is also listed.
        add_open(item.value(u"children"_s).toArray(), out);
    }
}

QStringList open_folders(const QStringList& lines)
{
    QStringList out;
    for (const QString& line : lines)
        if (line.startsWith(u"{\"tree\""_s)) {
            // Each tree line starts the list over, so the last tree counts alone, unlike in
            // sheets_in, which merges the lines.
            out.clear();
            add_open(QJsonDocument::fromJson(line.toUtf8()).object().value(u"tree"_s).toArray(), out);
        }
    return out;
}

// The catalogue opens with the root and the task-menu folder under it open.
const QStringList first_open_folders = { u"临澜市地方税务局"_s, u"税收征管"_s };

// Leaves three things that differ from a first opening: one more open folder, a chosen item and a
// moved splitter. It ends with a line break so that further verbs can be appended directly.
const QString catalogue_work = uR"(open w_vorden_tool
expand w_vorden_tool tv_1 临澜市地方税务局/计划统计
click w_vorden_tool tv_1 临澜市地方税务局/计划统计/收入计划完成情况.决策设计
drag w_vorden_tool st_splitx 1200
)"_s;

TEST_F(kept_state_runs, a_second_start_restores_the_sheets_the_tree_the_history_and_the_find_text)
{
    // The two rows inserted give the history window a site and a probe b to choose, both within
    // the span from 08:00 to 11:00. The second title click on column 5 turns its order to
    // descending. The frame is printed just before quitting, so it shows the arrangement the next
    // start has to bring back.
    const run_outcome first = run(u"kept-state start\n"_s + catalogue_work + uR"(open w_help_type
sql insert into help_meshwork_history (run_time, id_name, id, rtt1, rtt2, rtt3, rtt4, status, behind_parent, in_maintenance, probe) values ('2011-06-20 09:00:00', '城区分局', '127.0.0.2', 10, 10, 10, 10, '通', 0, 0, 'a'), ('2011-06-20 10:00:00', '城区分局', '127.0.0.2', 20, 20, 20, 20, '通', 0, 0, 'b')
open w_help_meshwork_history
type w_help_meshwork_history ddlb_site "城区分局  [127.0.0.2]"
type w_help_meshwork_history ddlb_probe b
type w_help_meshwork_history ddlb_span "自选时段"
type w_help_meshwork_history sle_from "2011-06-20 08:00"
type w_help_meshwork_history sle_to "2011-06-20 11:00"
open w_vorden_tool_trash
column-width w_vorden_tool_trash dw_1 2 900
title-click w_vorden_tool_trash dw_1 5
title-click w_vorden_tool_trash dw_1 5
frame restore w_vorden_tool
frame tile
frame minimize w_help_meshwork_history
open w_vorden_tool
dialog w_vorden_tool_find type sle_1 欠税户
dialog w_vorden_tool_find press cb_3
frame menu find
expect {"enabled": true, "menu": "find"}
dialogs
expect {"dialogs": [{"class": "w_vorden_tool_find", "param": ""}]}
frame
frame menu quit
)"_s);
    ASSERT_EQ(first.status, 0) << qPrintable(first.err) << qPrintable(first.lines.join(u'\n'));
    ASSERT_TRUE(QFileInfo(state_file()).isFile());

    // No window is opened here, so each one asked about must come from the kept state. The find
    // text is not typed again either: the search can reach 欠税户清册 only with the text the first run
    // left. The frame is printed before the verbs that press and move things.
    const run_outcome second = run(uR"(kept-state start
expect {"kept_state": "read"}
frame
current w_vorden_tool tv_1
expect {"current": "临澜市地方税务局/计划统计/收入计划完成情况.决策设计"}
geometry w_vorden_tool st_splitx
expect-part {"x": 1200}
dump w_help_meshwork_history ddlb_probe
expect-part {"text": "b"}
dump w_help_meshwork_history ddlb_span
expect-part {"text": "自选时段"}
dump w_help_meshwork_history sle_from
expect {"text": "2011-06-20 08:00"}
dialog w_vorden_tool_find press cb_1
dialog w_vorden_tool_find press cb_2
tree-key Ctrl+F
current w_vorden_tool tv_1
expect {"current": "临澜市地方税务局/税收征管/征管日常查询/欠税户清册.查询设计"}
column-width w_vorden_tool_trash dw_1 2
list-order w_vorden_tool_trash dw_1
)"_s);
    ASSERT_EQ(second.status, 0) << qPrintable(second.err) << qPrintable(second.lines.join(u'\n'));
    const auto before = sheets_in(first.lines);
    const auto after = sheets_in(second.lines);
    // Guards the comparison below, which two empty maps would also pass.
    EXPECT_EQ(before.size(), 4u);
    EXPECT_EQ(after, before);
    const auto width = [](const QStringList& lines) {
        // Searched from the end, so the last width line counts. The whole printed line is
        // compared, and the first run's comes from the verb that set the width.
        const auto at =
          std::find_if(lines.rbegin(), lines.rend(), [](const QString& l) { return l.startsWith(u"{\"width\""_s); });
        return at != lines.rend() ? *at : QString();
    };
    EXPECT_FALSE(width(first.lines).isEmpty());
    EXPECT_EQ(width(second.lines), width(first.lines));
    // The bin was left sorted by the time of deletion, latest first: it opens so.
    const auto order = std::find_if(
      second.lines.rbegin(), second.lines.rend(), [](const QString& l) { return l.startsWith(u"{\"shown\""_s); });
    ASSERT_NE(order, second.lines.rend());
    // The array holds the column number and the direction, here column 5 after its two title
    // clicks.
    EXPECT_EQ(QJsonDocument::fromJson(order->toUtf8()).object().value(u"sort"_s).toArray(),
              (QJsonArray{ 5, u"desc"_s }));
    // Equal maps show only that both runs agree; these two lines tie them to what the first script
    // did, minimizing one sheet and restoring the other.
    EXPECT_EQ(after.at(u"w_help_meshwork_history"_s).value(u"state"_s), u"minimized"_s);
    EXPECT_EQ(after.at(u"w_vorden_tool"_s).value(u"state"_s), u"normal"_s);
}

TEST_F(kept_state_runs, what_no_longer_exists_is_skipped)
{
    ASSERT_EQ(run(u"kept-state start\n"_s + catalogue_work + u"open w_help_type\nframe menu quit\n"_s).status, 0);
    // A window class the library no longer has, on top of the others.
    QJsonObject doc = QJsonDocument::fromJson(read(state_file())).object();
    // QJsonObject hands out copies, so the changed list has to be put back level by level: sheets
    // into frame, frame into state, state into the document.
    QJsonObject state = doc.value(u"state"_s).toObject();
    QJsonObject frame = state.value(u"frame"_s).toObject();
    QJsonArray sheets = frame.value(u"sheets"_s).toArray();
    sheets.append(QJsonObject{ { u"class"_s, u"w_gone"_s }, { u"state"_s, u"normal"_s } });
    frame.insert(u"sheets"_s, sheets);
    state.insert(u"frame"_s, frame);
    doc.insert(u"state"_s, state);
    write(state_file(), QJsonDocument(doc).toJson());

    // The chosen item is deleted before the kept state is applied, so the restore meets a path
    // that leads nowhere and the root becomes current.
    const run_outcome second = run(uR"(sql delete from sql_type where sql_id = '收入计划完成情况.决策设计'
kept-state start
expect {"kept_state": "read"}
frame
dump w_vorden_tool tv_1
current w_vorden_tool tv_1
expect {"current": "临澜市地方税务局"}
)"_s);
    EXPECT_EQ(second.status, 0) << qPrintable(second.err) << qPrintable(second.lines.join(u'\n'));
    const auto restored = sheets_in(second.lines);
    EXPECT_EQ(restored.size(), 2u);
    EXPECT_EQ(restored.count(u"w_gone"_s), 0u);
    // The first two are open on any first opening; 计划统计 comes from the kept state, which shows
    // that the missing item did not cost the rest of the tree.
    EXPECT_EQ(open_folders(second.lines), QStringList({ u"临澜市地方税务局"_s, u"税收征管"_s, u"计划统计"_s }));
}

TEST_F(kept_state_runs, a_clean_start_and_the_menu_item_start_afresh)
{
    ASSERT_EQ(
      run(u"kept-state start\n"_s + catalogue_work + u"open w_help_type\nframe tile\nframe menu quit\n"_s).status, 0);
    // As the first start: no sheet comes back, and the catalogue opens with its folders closed.
    const run_outcome clean = run(uR"(kept-state start clean
expect {"kept_state": "read"}
windows
expect {"windows": []}
open w_vorden_tool
dump w_vorden_tool tv_1
frame
frame menu quit
)"_s);
    ASSERT_EQ(clean.status, 0) << qPrintable(clean.err) << qPrintable(clean.lines.join(u'\n'));
    EXPECT_EQ(open_folders(clean.lines), first_open_folders);
    // The clean run's own quit has replaced the older state, so a normal start now brings back the
    // clean run's sheets.
    const run_outcome after_clean = run(u"kept-state start\nframe\nframe menu reset_state\nframe\n"_s);
    ASSERT_EQ(after_clean.status, 0) << qPrintable(after_clean.err);
    // Only the first two lines are taken, the answer to the start and the first frame; the frame
    // printed after reset_state would otherwise replace those entries.
    EXPECT_EQ(sheets_in(after_clean.lines.mid(0, 2)), sheets_in(clean.lines));

    // 恢复默认窗口状态 puts the open sheets where they first opened, and the next start has them there too.
    ASSERT_EQ(
      run(u"kept-state start\n"_s + catalogue_work + u"open w_help_type\nframe tile\nframe menu quit\n"_s).status, 0);
    const run_outcome reset = run(u"kept-state start\nframe menu reset_state\nframe\nframe menu quit\n"_s);
    ASSERT_EQ(reset.status, 0) << qPrintable(reset.err);
    // Without kept-state start, and with the windows opened in the same order as before, this run
    // gives the places to compare with.
    const run_outcome fresh = run(u"open w_vorden_tool\nopen w_help_type\nframe\n"_s);
    EXPECT_EQ(sheets_in(reset.lines), sheets_in(fresh.lines));
    const run_outcome next = run(u"kept-state start\nframe\n"_s);
    EXPECT_EQ(next.status, 0) << qPrintable(next.err) << qPrintable(next.lines.join(u'\n'));
    EXPECT_EQ(sheets_in(next.lines), sheets_in(fresh.lines));
}

struct unusable_state
{
    // Used as the test's name suffix, so it must be unique and made of letters, digits and
    // underscores.
    const char* what;
    QByteArray bytes;
};

// The fixture already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class kept_state_unusable
  : public kept_state_runs
  , public ::testing::WithParamInterface<unusable_state>
{
};

TEST_P(kept_state_unusable, is_said_kept_aside_whole_and_the_start_is_fresh)
{
    const QByteArray bytes = GetParam().bytes;
    write(state_file(), bytes);
    const run_outcome r =
      run(u"kept-state start\nwindows\nexpect {\"windows\": []}\nopen w_help_type\nframe menu quit\n"_s);
    ASSERT_EQ(r.status, 0) << qPrintable(r.err) << qPrintable(r.lines.join(u'\n'));
    ASSERT_FALSE(r.lines.isEmpty());
    EXPECT_TRUE(r.lines.first().contains(u"已损坏"_s)) << qPrintable(r.lines.first());
    const QStringList aside = moved_aside();
    ASSERT_EQ(aside.size(), 1) << qPrintable(aside.join(u' '));
    // The message must name the very file the old state was moved to, so that the user can find
    // it.
    EXPECT_TRUE(r.lines.first().contains(aside.first())) << qPrintable(r.lines.first());
    EXPECT_EQ(read(QFileInfo(state_file()).dir().filePath(aside.first())), bytes);
    // The state of this run is written in its place.
    const QJsonObject written = QJsonDocument::fromJson(read(state_file())).object();
    // A missing or non-numeric entry would give 0 here.
    EXPECT_EQ(written.value(u"vorden-state"_s).toInt(), 1);
}

// The cases cover bytes that do not parse, a state cut off midway, valid JSON without the
// vorden-state entry, a top level that is no object, and a file of no bytes, which counts as
// damaged as well.
INSTANTIATE_TEST_SUITE_P(kept_state,
                         kept_state_unusable,
                         ::testing::Values(unusable_state{ "not_json", "\x01\x02 not a state" },
                                           unusable_state{ "cut_short", "{\"vorden-state\": 1, \"state\": {\"fra" },
                                           unusable_state{ "another_programs_json", "{\"window\": [1, 2]}" },
                                           unusable_state{ "a_list", "[1, 2, 3]" },
                                           unusable_state{ "empty", "" }),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(kept_state_runs, a_link_in_the_state_files_place_is_neither_followed_nor_replaced)
{
    const QString target = dir.filePath(u"elsewhere.json"_s);
    // The target holds a well-formed state, so it is the link and not the content that gets
    // refused.
    write(target, "{\"vorden-state\": 1, \"state\": {}}");
    QDir().mkpath(QFileInfo(state_file()).absolutePath());
    ASSERT_TRUE(QFile::link(target, state_file()));
    // The run still ends with status 0: the failed read is told on standard output at the start,
    // the skipped write on standard error.
    const run_outcome r = run(u"kept-state start\nopen w_help_type\nframe menu quit\n"_s);
    EXPECT_EQ(r.status, 0) << qPrintable(r.err);
    ASSERT_FALSE(r.lines.isEmpty());
    EXPECT_TRUE(r.lines.first().contains(u"读不了"_s)) << qPrintable(r.lines.first());
    EXPECT_TRUE(r.err.contains(u"没有写"_s)) << qPrintable(r.err);
    EXPECT_TRUE(QFileInfo(state_file()).isSymLink());
    EXPECT_EQ(read(target), QByteArray("{\"vorden-state\": 1, \"state\": {}}"));
    EXPECT_TRUE(moved_aside().isEmpty());
}

TEST_F(kept_state_runs, vorden_says_a_damaged_state_at_its_start)
{
    write(state_file(), "not a state");
    zr::test::started_program gui(QStringLiteral(ZR_VORDEN),
                                  { u"--settings"_s, settings() },
                                  { .working_dir = dir.path(), .set_env = environment(), .timeout_ms = 60000 });
    ASSERT_TRUE(gui.started());
    // Waiting on its output reads what it writes on standard error too.
    QElapsedTimer waited;
    waited.start();
    // Ends at the first full line on standard error, when the program exits, or after 30 seconds,
    // whichever comes first. The moved file is looked for right after that, so the move has to be
    // done by the time the message is out.
    while (!gui.err().contains('\n') && gui.running() && waited.elapsed() < 30000)
        (void)gui.wait_for_output(100);
    const QString err = QString::fromUtf8(gui.err());
    EXPECT_TRUE(err.contains(u"vorden: 窗口状态文件 state.json 已损坏"_s)) << qPrintable(err);
    ASSERT_EQ(moved_aside().size(), 1);
    EXPECT_EQ(read(QFileInfo(state_file()).dir().filePath(moved_aside().first())), QByteArray("not a state"));
}

TEST_F(kept_state_runs, vorden_takes_clean_state_for_the_gui_only)
{
    const zr::test::run_result r =
      zr::test::run_program(QStringLiteral(ZR_VORDEN),
                            { u"init-db"_s, u"--clean-state"_s },
                            { .working_dir = dir.path(), .set_env = environment(), .timeout_ms = 30000 });
    // The option is refused with an exit status of its own and a message, although init-db alone
    // succeeded in SetUp.
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(u"--clean-state 只用于图形界面"_s)) << r.err.toStdString();
}

} // namespace
