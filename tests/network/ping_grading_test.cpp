/*
 * Checks how captured ping text becomes a status, a quality and a score for each address. The
 * fixture tests pass the lines of a stored result file and a list of addresses to grade_ping_lines
 * and compare the rows it returns, in address order. Smaller tests go below that level, to
 * reply_time for one reply line and grade_replies for one group of four, so a failure can be
 * traced to block matching, parsing or summing. The last test covers the colour chosen for a
 * status.
 */
#include "network/logic/ping_grading.h"
#include "platform/core/text_file.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

// The lines of a fixture as the window reads the result file: line mode, where CR and LF each end a line.
std::vector<QString> fixture_lines(const char* name)
{
    auto f = text_file::open_read(QStringLiteral(ZR_NETWORK_FIXTURES "/") + QString::fromLatin1(name), file_mode::line);
    EXPECT_TRUE(f.ok()) << name;
    std::vector<QString> lines;
    // EXPECT_TRUE has recorded the failure but does not stop the function, so f.value() must not
    // be reached. ASSERT_TRUE cannot be used here, as its bare return does not compile in a
    // function that returns a value.
    if (!f)
        return lines;
    while (auto line = f.value()->read_line())
        lines.push_back(*line);
    return lines;
}

ping_grade grade(const char* status, const char* quality, const char* score)
{
    return { QString::fromUtf8(status), QString::fromUtf8(quality), QString::fromUtf8(score) };
}

TEST(wf_get_ping, grades_each_block_of_the_result_file)
{
    // Entry i here belongs to entry i of expected, and each address to a block in grades.txt, so
    // the three have to change together.
    const std::vector<QString> addresses = { u"10.0.0.1"_s, u"10.0.0.2"_s, u"10.0.0.3"_s, u"10.0.0.4"_s,
                                             u"10.0.0.5"_s, u"10.0.0.6"_s, u"10.0.0.7"_s, u"10.0.0.8"_s,
                                             u"10.0.0.9"_s, u"::1"_s,      u"localhost"_s };
    // The score is the sum of the four times as text. It stays empty once a reply is lost, and the
    // status then tells some lost, in brackets, from the case that has no quality either.
    const std::vector<ping_grade> expected = {
        grade("通", "好", "9"),    // 1 + 2 + 3 + 3 ms
        grade("通", "差", "40"),   // four replies "below 10 ms" count 10 each
        grade("[通]", "极差", ""), // the third reply lost
        grade("通", "差", "103"),  // ">" counts 100 whatever follows; each "<1" counts 1
        grade("不通", "", ""),     grade("通", "较好", "16"), grade("通", "一般", "20"), grade("通", "一般", "39"),
        grade("通", "差", "40"),   grade("通", "好", "4"), // the IPv6 reply line has no byte count and no TTL
        grade("通", "好", "4"),                            // a host name's block: "Pinging NAME [ADDRESS]"
    };
    std::vector<long> rows_seen;
    const auto grades =
      grade_ping_lines(fixture_lines("grades.txt"), addresses, [&](long i) { rows_seen.push_back(i); });
    // Fatal, because the loop below indexes grades up to expected.size().
    ASSERT_EQ(grades.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(grades[i].status, expected[i].status) << addresses[i].toStdString();
        EXPECT_EQ(grades[i].quality, expected[i].quality) << addresses[i].toStdString();
        EXPECT_EQ(grades[i].score, expected[i].score) << addresses[i].toStdString();
    }
    // The callback gets row numbers from 1, once per address and in order, including the row with
    // no replies.
    EXPECT_EQ(rows_seen, (std::vector<long>{ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }));
}

TEST(wf_get_ping, a_missing_block_leaves_only_its_own_row_untested)
{
    // 10.0.0.77 has no block; the rows after it are still found, and so is a row listed before the blocks it skips.
    const auto grades = grade_ping_lines(fixture_lines("grades.txt"), { u"10.0.0.1"_s, u"10.0.0.77"_s, u"10.0.0.2"_s });
    ASSERT_EQ(grades.size(), 3u);
    EXPECT_EQ(grades[0], grade("通", "好", "9"));
    EXPECT_EQ(grades[1], untested_grade());
    EXPECT_EQ(grades[2], grade("通", "差", "40"));
}

TEST(wf_get_ping, an_address_does_not_take_the_block_of_a_longer_one)
{
    const auto grades = grade_ping_lines(fixture_lines("prefix.txt"), { u"10.1.1.1"_s, u"10.1.1.10"_s });
    ASSERT_EQ(grades.size(), 2u);
    EXPECT_EQ(grades[0], untested_grade());
    EXPECT_EQ(grades[1], grade("通", "好", "8"));
}

TEST(wf_get_ping, missing_reply_lines_count_as_lost)
{
    const auto grades = grade_ping_lines(fixture_lines("truncated.txt"), { u"10.0.0.1"_s });
    ASSERT_EQ(grades.size(), 1u);
    // The brackets show that at least one reply was found before the lines ran out; the absent
    // ones are treated like timeouts, not as an untested row.
    EXPECT_EQ(grades[0], grade("[通]", "极差", ""));
}

TEST(wf_get_ping, no_rows_reads_nothing)
{
    bool called = false;
    EXPECT_TRUE(grade_ping_lines(fixture_lines("grades.txt"), {}, [&](long) { called = true; }).empty());
    EXPECT_FALSE(called);
}

TEST(wf_get_ping, an_empty_result_file_leaves_every_row_untested)
{
    const auto grades = grade_ping_lines({}, { u"10.0.0.1"_s, u"10.0.0.2"_s });
    EXPECT_EQ(grades, (std::vector<ping_grade>{ untested_grade(), untested_grade() }));
}

TEST(wf_get_ping, reply_lines)
{
    struct reply_case
    {
        // No value stands for a line that is not there at all, which is different from an empty
        // line, though both count as lost.
        std::optional<QString> line;
        // No value means lost. Zero is a received reply whose time could not be read, so the two
        // must not be merged.
        std::optional<long long> ms;
    };
    // An unreachable host also answers with "Reply from", so that prefix alone does not make a
    // line a received reply.
    const reply_case cases[] = {
        { u"Reply from 10.0.0.1: bytes=32 time=12ms TTL=64"_s, 12 },
        { u"Reply from 10.0.0.1: bytes=32 time<1ms TTL=64"_s, 1 },
        { u"Reply from 10.0.0.1: bytes=32 time<10ms TTL=128"_s, 10 },
        { u"Reply from 10.0.0.1: bytes=32 time>999ms TTL=64"_s, 100 },
        { u"Reply from 10.0.0.1: bytes=32 time=abcms TTL=64"_s, 0 }, // not a number: received, 0 ms
        { u"Reply from 10.0.0.1: bytes=32 time=5 TTL=64"_s, 0 },     // no "ms" after the time
        { u"Request timed out."_s, std::nullopt },
        { u"Reply from 10.0.0.1: Destination host unreachable."_s, std::nullopt },
        { u""_s, std::nullopt },
        { std::nullopt, std::nullopt },
    };
    for (const reply_case& c : cases)
        EXPECT_EQ(reply_time(c.line), c.ms) << c.line.value_or(u"(none)"_s).toStdString();
}

TEST(wf_get_ping, quality_by_the_sum_of_four_times)
{
    // The sums sit on both sides of each limit: up to 9, 10 to 19, 20 to 39, and 40 or more.
    const std::pair<int, const char*> cases[] = { { 0, "好" },    { 9, "好" },    { 10, "较好" }, { 19, "较好" },
                                                  { 20, "一般" }, { 39, "一般" }, { 40, "差" },   { 400, "差" } };
    for (const auto& [sum, quality] : cases) {
        // Three replies of 0 ms and one that carries the whole sum, so 0 + 0 + 0 + 19 grades as
        // 19.
        std::vector<std::optional<QString>> replies(3, u"time=0ms"_s);
        replies.push_back(u"time=%1ms"_s.arg(sum));
        EXPECT_EQ(grade_replies(replies), grade("通", quality, QByteArray::number(sum).constData())) << sum;
    }
}

TEST(dw_tool, status_colours)
{
    EXPECT_EQ(status_color(QString::fromUtf8("不通")), QColor(255, 0, 0));
    EXPECT_EQ(status_color(QString::fromUtf8("未测")), QColor(127, 127, 0));
    // Green is what remains after the two named statuses, so a partly lost run and an empty status
    // get it too.
    for (const char* other : { "通", "[通]", "" })
        EXPECT_EQ(status_color(QString::fromUtf8(other)), QColor(0, 255, 0)) << other;
}

} // namespace
} // namespace zr
