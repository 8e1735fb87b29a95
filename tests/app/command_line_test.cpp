// The command line is read before a platform is chosen: without a display every mistake is named and exits 2, just
// as with one.
#include "tests/support/process_run.h"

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
run_outcome run_vorden(const QStringList& arguments)
{
    QTemporaryDir dir;
    const zr::test::run_result r =
      zr::test::run_program(QStringLiteral(ZR_VORDEN),
                            arguments,
                            { .working_dir = dir.path(),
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
        { { u"--bogus"_s }, u"'bogus'"_s },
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
#endif
#ifdef ZR_WITH_HELPDESK
    m.push_back({ { u"sessions"_s, u"now"_s }, u"'now'"_s });
#endif
    return m;
}

INSTANTIATE_TEST_SUITE_P(table, command_line_mistake, ::testing::ValuesIn(mistakes()));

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
    for (const QString& word : { u"--open"_s, u"--version"_s, u"init-db"_s })
        EXPECT_TRUE(r.out.contains(word)) << qPrintable(word);
#ifdef ZR_WITH_NETWORK
    EXPECT_TRUE(r.out.contains(u"ping SITE"_s));
#endif
}

TEST(command_line, the_gui_without_a_display_says_so)
{
    const run_outcome r = run_vorden({ u"--open"_s, u"w_sql_type"_s });
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(u"需要显示器"_s)) << qPrintable(r.err);
}

} // namespace
