// The command line is read before a platform is chosen: without a display every mistake is named and exits 2, just
// as with one.
#include "tests/support/process_run.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct run_outcome
{
    int status = -1;
    QString out;
    QString err;
};

// Runs vorden as from a terminal without any display: no X, no Wayland, no platform chosen.
run_outcome run_vorden(const QStringList& arguments, const QString& working_dir = QString())
{
    QTemporaryDir dir;
    const zr::test::run_result r =
      zr::test::run_program(QStringLiteral(ZR_VORDEN),
                            arguments,
                            { .working_dir = working_dir.isEmpty() ? dir.path() : working_dir,
                              .unset_env = { u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s },
                              .timeout_ms = 30000 });
    if (r.timed_out)
        return {};
    return { r.exit_code, QString::fromUtf8(r.out), QString::fromUtf8(r.err) };
}

struct mistake
{
    QStringList arguments;
    QString named; // what the error text must name
};

class command_line_mistake : public ::testing::TestWithParam<mistake>
{
};

TEST_P(command_line_mistake, is_named_and_exits_2_without_a_display)
{
    const mistake& m = GetParam();
    const run_outcome r = run_vorden(m.arguments);
    EXPECT_EQ(r.status, 2) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(m.named)) << qPrintable(r.err);
    EXPECT_FALSE(r.err.contains(u"需要显示器"_s)) << qPrintable(r.err);
    EXPECT_TRUE(r.out.isEmpty()) << qPrintable(r.out);
}

std::vector<mistake> mistakes()
{
    std::vector<mistake> m = {
        // An unknown option as it was typed: its dashes, without a value given with "=", the whole word of one dash.
        { { u"--bogus"_s }, u"'--bogus'"_s },
        { { u"--bogus=1"_s }, u"'--bogus'"_s },
        { { u"-bogus"_s }, u"'-bogus'"_s },
        { { u"-x"_s }, u"'-x'"_s },
        { { u"init-db"_s, u"--dem"_s }, u"'--dem'"_s },
        { { u"--settings"_s }, u"'--settings'"_s },
        { { u"init-db"_s, u"--clean-state"_s }, u"--clean-state 只用于图形界面"_s },
        { { u"pingg"_s }, u"'pingg'"_s },
        { { u"--open"_s, u"w_nonexistent"_s }, u"'w_nonexistent'"_s },
        { { u"--open"_s }, u"'--open'"_s },
        { { u"init-db"_s, u"extra"_s }, u"'extra'"_s },
        { { u"--demo"_s }, u"--demo"_s },
        { { u"--script"_s, u"a.scenario"_s, u"--open"_s, u"w_sql_type"_s }, u"--open"_s },
        { { u"--readable"_s }, u"--readable"_s },
    };
#ifdef ZR_WITH_NETWORK
    m.push_back({ { u"ping"_s }, u"vorden ping SITE"_s });
    m.push_back({ { u"ping"_s, u"a"_s, u"b"_s }, u"'b'"_s });
    m.push_back({ { u"init-db"_s, u"--json"_s }, u"--json"_s });
    m.push_back({ { u"ping"_s, u"a"_s, u"--jsn"_s }, u"'--jsn'"_s });
#endif
#ifdef ZR_WITH_HELPDESK
    m.push_back({ { u"sessions"_s, u"now"_s }, u"'now'"_s });
#endif
#ifdef ZR_WITH_CATALOGUE
    m.push_back({ { u"log"_s, u"--since"_s }, u"'--since'"_s });
#endif
    return m;
}

INSTANTIATE_TEST_SUITE_P(table, command_line_mistake, ::testing::ValuesIn(mistakes()));

// What a message may hold besides Chinese: the names it quotes, options, placeholders, commands, paths, the
// specified box title; left over, a Latin word would be English.
QString without_names(QString text)
{
    static const QRegularExpression names(
      uR"('[^']*'|--?[a-z][a-z-]*|\b[A-Z][A-Za-z_]+\b|vorden(-scenario)?|/\S+|\b(init-db|copy-db|log|monitor|ping|sessions|availability|maintenance|events|ack|problems|xvfb-run|yyyy-mm-dd|hh:mm:ss|sqlite)\b)"_s);
    return text.remove(names);
}

struct message_case
{
    const char* what;
    QStringList arguments; // FOLDER: a folder in place of the settings file
    int status;            // as README and --help give them: 1 a failure, 2 a wrong command line or settings file
};

// Every message of the command line is ours: one prefix, Chinese, and the exit status the help documents.
TEST(command_line, every_message_is_chinese_with_one_prefix_and_its_documented_status)
{
    std::vector<message_case> cases = {
        { "unknown option", { u"--bogus"_s }, 2 },
        { "unknown command", { u"pingg"_s }, 2 },
        { "unknown window class", { u"--open"_s, u"w_nonexistent"_s }, 2 },
        { "option without its value", { u"--settings"_s }, 2 },
        { "extra argument", { u"init-db"_s, u"extra"_s }, 2 },
        { "stray --demo", { u"--demo"_s }, 2 },
        { "stray --from", { u"--from"_s, u"x.ini"_s }, 2 },
        { "--readable without --script", { u"--readable"_s }, 2 },
        { "--open with a command", { u"init-db"_s, u"--open"_s, u"w_sql_type"_s }, 2 },
        { "--script in vorden", { u"--script"_s, u"a.scenario"_s }, 2 },
        { "copy-db without --from", { u"copy-db"_s }, 2 },
        { "a folder as the settings file", { u"--settings"_s, u"FOLDER"_s }, 2 },
        { "copy-db from a missing settings file", { u"copy-db"_s, u"--from"_s, u"/nonexistent/vorden.ini"_s }, 1 },
        { "the GUI without a display", { u"--open"_s, u"w_sql_type"_s }, 1 },
    };
#ifdef ZR_WITH_CATALOGUE
    cases.push_back({ "log: --since without a date", { u"log"_s, u"--since"_s }, 2 });
    cases.push_back({ "log: not a date", { u"log"_s, u"--since"_s, u"yesterday"_s }, 2 });
    cases.push_back({ "log: no database file", { u"log"_s }, 1 });
#endif
#ifdef ZR_WITH_NETWORK
    cases.push_back({ "ping without SITE", { u"ping"_s }, 2 });
    cases.push_back({ "stray --json", { u"init-db"_s, u"--json"_s }, 2 });
    cases.push_back({ "stray --every", { u"ping"_s, u"a"_s, u"--every"_s }, 2 });
#endif
    QTemporaryDir here;
    ASSERT_TRUE(QDir(here.path()).mkdir(u"folder"_s));
    for (const message_case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList arguments = c.arguments;
        arguments.replaceInStrings(u"FOLDER"_s, QDir(here.path()).filePath(u"folder"_s));
        const run_outcome r = run_vorden(arguments, here.path());
        EXPECT_EQ(r.status, c.status) << qPrintable(r.err);
        const QStringList lines = r.err.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        for (const QString& line : lines) {
            EXPECT_TRUE(line.startsWith(u"vorden: "_s)) << qPrintable(line);
            const QString left = without_names(line.mid(8));
            EXPECT_FALSE(left.contains(QRegularExpression(u"[A-Za-z]{2,}"_s))) << qPrintable(line);
            EXPECT_TRUE(left.contains(QRegularExpression(u"\\p{Han}"_s))) << qPrintable(line);
        }
    }
}

// A flag that goes with some commands only names them all.
TEST(command_line, a_stray_flag_names_every_command_that_takes_it)
{
    const run_outcome r = run_vorden({ u"init-db"_s, u"--json"_s });
    EXPECT_EQ(r.status, 2);
#if defined(ZR_WITH_CATALOGUE) && defined(ZR_WITH_NETWORK)
    EXPECT_TRUE(r.err.contains(u"--json 只用于 log、monitor、ping"_s)) << qPrintable(r.err);
#endif
}

TEST(command_line, version_needs_no_display)
{
    const run_outcome r = run_vorden({ u"--version"_s });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, u"vorden %1\n"_s.arg(QStringLiteral(ZR_VERSION)));
}

TEST(command_line, help_lists_the_commands_without_a_display)
{
    const run_outcome r = run_vorden({ u"--help"_s });
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.startsWith(u"用法：vorden "_s)) << qPrintable(r.out);
    // Every command on a line of its own with what it does, every option with what it does.
    QStringList wanted = { u"init-db [--demo]"_s, u"copy-db --from SOURCE_SETTINGS"_s,
                           u"--open CLASS"_s,     u"--version"_s,
                           u"--settings FILE"_s,  u"--user-code CODE"_s,
                           u"--data-dir DIR"_s };
#ifdef ZR_WITH_CATALOGUE
    wanted << u"log [--since DATE] [--json]"_s << u"--since DATE"_s;
#endif
#ifdef ZR_WITH_NETWORK
    wanted << u"ping SITE [--json]"_s << u"monitor SITE [--every SECONDS] [--count N]"_s
           << u"availability SITE [--subtree] --from DATE --to DATE"_s << u"maintenance SITE --for DURATION"_s
           << u"--every SECONDS"_s << u"--count N"_s << u"--json"_s;
#endif
#ifdef ZR_WITH_HELPDESK
    wanted << u"sessions"_s;
#endif
    const QStringList lines = r.out.split(u'\n');
    for (const QString& word : wanted) {
        const auto line =
          std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(u"  "_s + word); });
        ASSERT_NE(line, lines.end()) << qPrintable(word);
        // A long first column puts what it does on the next line, under the others.
        const bool wrapped = std::next(line) != lines.end() && std::next(line)->startsWith(u"    "_s);
        EXPECT_TRUE(line->contains(QRegularExpression(u"\\p{Han}"_s)) ||
                    (wrapped && std::next(line)->contains(QRegularExpression(u"\\p{Han}"_s))))
          << qPrintable(*line);
    }
    EXPECT_TRUE(r.out.contains(u"退出状态"_s));
    EXPECT_FALSE(r.out.contains(u"see its usage"_s));
}

// The commands --help lists, by name: the first word of each line of its 命令 part.
QStringList commands_listed(const QString& help)
{
    QStringList names;
    bool in_commands = false;
    for (const QString& line : help.split(u'\n')) {
        if (line.endsWith(u"："_s))
            in_commands = line == u"命令："_s;
        else if (in_commands && line.startsWith(u"  "_s) && !line.startsWith(u"   "_s))
            names << line.mid(2).section(u' ', 0, 0);
    }
    return names;
}

// Every option line says what the option does: the text after the option's words (or, for a long one, on the
// next line) holds Chinese, and nothing ends in a colon with nothing after it.
void expect_every_option_said(const QString& help, const QString& which)
{
    const QStringList lines = help.split(u'\n');
    bool in_options = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.endsWith(u"："_s) && !line.startsWith(u"  "_s)) {
            in_options = line == u"选项："_s;
            continue;
        }
        if (!in_options || !line.startsWith(u"  -"_s))
            continue;
        const QString said =
          line.mid(2).section(QRegularExpression(u"\\s{2,}"_s), 1) +
          (i + 1 < lines.size() && lines.at(i + 1).startsWith(u"    "_s) ? lines.at(i + 1) : QString());
        EXPECT_TRUE(said.contains(QRegularExpression(u"\\p{Han}"_s))) << qPrintable(which) << ": " << qPrintable(line);
        EXPECT_FALSE(said.trimmed().endsWith(u"："_s)) << qPrintable(which) << ": " << qPrintable(line);
    }
}

TEST(command_line, every_option_line_of_the_help_says_what_it_does)
{
    const run_outcome r = run_vorden({ u"--help"_s });
    ASSERT_EQ(r.status, 0);
    expect_every_option_said(r.out, u"--help"_s);
}

// `vorden COMMAND --help` is that command's own help: its usage, what it does, each option it takes with what it does
// (and the ones every command takes), its exit statuses; not the general help. Every command --help lists is asked.
TEST(command_line, each_command_has_its_own_help)
{
    const run_outcome general = run_vorden({ u"--help"_s });
    const QStringList commands = commands_listed(general.out);
    ASSERT_TRUE(commands.contains(u"init-db"_s) && commands.contains(u"copy-db"_s)) << qPrintable(general.out);
    for (const QString& command : commands)
        for (const QStringList& asked : { QStringList{ command, u"--help"_s }, QStringList{ u"-h"_s, command } }) {
            SCOPED_TRACE(asked.join(u' ').toStdString());
            const run_outcome r = run_vorden(asked);
            EXPECT_EQ(r.status, 0) << qPrintable(r.err);
            EXPECT_NE(r.out, general.out);
            const QStringList lines = r.out.split(u'\n');
            ASSERT_GE(lines.size(), 2);
            EXPECT_TRUE(lines.at(0).startsWith(u"用法：vorden %1"_s.arg(command))) << qPrintable(lines.at(0));
            EXPECT_TRUE(lines.at(1).contains(QRegularExpression(u"\\p{Han}"_s))) << qPrintable(r.out);
            // Every option its usage names has its line.
            static const QRegularExpression named(u"--[a-z][a-z-]*"_s);
            for (const QRegularExpressionMatch& m : named.globalMatch(lines.at(0)))
                EXPECT_TRUE(r.out.contains(u"\n  "_s + m.captured(0))) << qPrintable(m.captured(0));
            EXPECT_TRUE(r.out.contains(u"\n  --settings FILE"_s));
            EXPECT_TRUE(r.out.contains(u"\n  -h, --help"_s));
            EXPECT_TRUE(r.out.contains(u"\n退出状态：0 "_s) || r.out.contains(u"\n退出状态：最后一次运行的结果"_s))
              << qPrintable(r.out);
            EXPECT_FALSE(r.out.contains(u"命令："_s));
            expect_every_option_said(r.out, command);
        }
}

TEST(command_line, the_gui_without_a_display_says_so)
{
    const run_outcome r = run_vorden({ u"--open"_s, u"w_sql_type"_s });
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(u"需要显示器"_s)) << qPrintable(r.err);
}

} // namespace
