// The verdict of a monitoring run: which outage each site shares, what decides the state, the limits, the
// performance data read back as a monitoring tool reads them, and the textfile read back as the collector reads it.
#include "network/logic/monitor_status.h"
#include "network/logic/monitor_textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

// Pins judge_run, the threshold parsing and the textfile writing by feeding small hand-built site
// lists through them and comparing exact texts and numbers. The tests build their input with site
// and network, then take the output apart again with summary_of, parse_perfdata and
// parse_exposition, so a malformed line fails in the reader before a value is compared. The
// readers record failures through EXPECT and carry on, which is why some callers check counts
// before they look items up. No test depends on another; the file tests work in a temporary folder
// of their own.
const QString down = u"不通"_s;
const QString up = u"通"_s;
using trips = std::vector<std::optional<long long>>;
// Four echoes of 1 ms each: a mean of 1.000 ms, no loss and no jitter, so under the default limits
// such a site never raises the state by itself.
const trips fast = { 1, 1, 1, 1 };
// The parentheses matter: they ask for four empty entries, that is four lost echoes. Braces would
// make a list of two entries, the number 4 and one lost echo.
const trips lost(4, std::nullopt);

// Builds a site by position, so the order of the values has to follow the field order of
// monitor_site. Name and parent are both strings, and swapping them would still compile. An empty
// parent marks a root.
monitor_site site(const QString& name,
                  const QString& parent,
                  const QString& status,
                  const QString& quality,
                  trips round_trips,
                  bool in_maintenance = false)
{
    return { { status, quality, QString() }, std::move(round_trips), false, name, parent, in_maintenance };
}

// Cuts out what stands between the first " - " and the first " | ". In "PING OK - 2 of 2 通 |
// rta=..." the dash is found at 7, so the text starts at 10 and runs up to the bar. The line must
// hold both separators.
QString summary_of(const QString& line)
{
    const qsizetype dash = line.indexOf(u" - "_s);
    return line.mid(dash + 3, line.indexOf(u" | "_s) - dash - 3);
}

TEST(judge_run, the_state_and_line_of_a_run)
{
    struct verdict_case
    {
        // A parent is named by its text in the site's second argument, and the cases list parents
        // before their children.
        std::vector<monitor_site> sites;
        monitor_state state;
        QString summary;
    };
    // The order of precedence shows in the mixed cases: one 不通 site makes the run critical and the
    // 差 site next to it goes unmentioned, while a single 未测 site makes it unknown although the
    // other is 通. Only down sites count as "behind": c answers below the failed a, so the text
    // says 1 site and not 2. An empty run is unknown, not ok.
    const verdict_case cases[] = {
        { { site(u"a"_s, {}, up, u"好"_s, fast), site(u"b"_s, u"a"_s, up, u"一般"_s, { 5, 5, 5, 5 }) },
          monitor_state::ok,
          u"2 of 2 通"_s },
        { { site(u"a"_s, {}, up, u"好"_s, fast), site(u"b"_s, u"a"_s, up, u"差"_s, { 10, 10, 10, 10 }) },
          monitor_state::warning,
          u"1 of 2 [通] or 差/极差"_s },
        { { site(u"a"_s, {}, up, u"好"_s, fast),
            site(u"b"_s, u"a"_s, u"[通]"_s, u"极差"_s, { 1, std::nullopt, 1, 1 }) },
          monitor_state::warning,
          u"1 of 2 [通] or 差/极差"_s },
        { { site(u"a"_s, {}, down, {}, lost),
            site(u"b"_s, u"a"_s, down, {}, lost),
            site(u"c"_s, u"a"_s, up, u"差"_s, { 10, 10, 10, 10 }) },
          monitor_state::critical,
          u"a 不通, 1 site behind it"_s },
        { { site(u"a"_s, {}, down, {}, lost) }, monitor_state::critical, u"a 不通"_s },
        { { site(u"a"_s, {}, up, u"好"_s, fast), site(u"b"_s, u"a"_s, u"未测"_s, {}, {}) },
          monitor_state::unknown,
          u"1 of 2 未测"_s },
        { {}, monitor_state::unknown, u"no site"_s },
    };
    for (const verdict_case& c : cases) {
        // No limits are passed, so the defaults apply: 100 ms and 20% for a warning, 500 ms and
        // 60% for critical, as the full line below spells out.
        const monitor_verdict v = judge_run(c.sites);
        EXPECT_EQ(v.state, c.state) << c.summary.toStdString();
        EXPECT_EQ(summary_of(v.line), c.summary);
    }
    // The figures come from different sites. rta is the higher mean, b's (5+3+5+7)/4 = 5; rtmax 7
    // is also b's, but rtmin 1 is from a. The jitter of 2 is b's, from the steps 5-3, 3-5 and 5-7,
    // each 2 ms apart.
    EXPECT_EQ(
      judge_run({ site(u"a"_s, {}, up, u"好"_s, fast), site(u"b"_s, u"a"_s, up, u"一般"_s, { 5, 3, 5, 7 }) }).line,
      u"PING OK - 2 of 2 通 | rta=5.000ms;100.000;500.000;0 pl=0%;20;60;0;100 rtmax=7.000ms rtmin=1.000ms "
      u"jitter=2.000ms"_s);
    EXPECT_EQ(unknown_run(u"why"_s).state, monitor_state::unknown);
}

// 总局 above 城区分局 and 郊区分局; 城区分局 above 东城税务所 and 西城税务所.
std::vector<monitor_site> network(const QString& downs, const QString& resting = {})
{
    // The row number is the index that the expected causes refer to: 0 for the root, 1 for 城区分局, 2
    // and 3 for its children, 4 for 郊区分局. Reordering the rows changes every expectation built on
    // them.
    const QString names[][2] = { { u"总局"_s, {} },
                                 { u"城区分局"_s, u"总局"_s },
                                 { u"东城税务所"_s, u"城区分局"_s },
                                 { u"西城税务所"_s, u"城区分局"_s },
                                 { u"郊区分局"_s, u"总局"_s } };
    std::vector<monitor_site> sites;
    for (int i = 0; i < 5; ++i) {
        // One character per row, x for down, so downs needs at least five characters. resting may
        // be shorter or empty, since its length is checked before each read; m there puts the row
        // in maintenance.
        const bool is_down = downs.at(i) == u'x';
        sites.push_back(site(names[i][0],
                             names[i][1],
                             is_down ? down : up,
                             is_down ? QString() : u"好"_s,
                             is_down ? lost : fast,
                             resting.size() > i && resting.at(i) == u'm'));
    }
    return sites;
}

TEST(judge_run, sites_behind_a_down_parent_and_sites_in_maintenance_do_not_decide_on_their_own)
{
    // Stands for "no cause" in the plain int lists. It cannot clash with a real cause, because
    // those are indexes from 0 up.
    constexpr int none = -1;
    struct cause_case
    {
        const char* what;
        std::vector<monitor_site> sites;
        monitor_state state;
        QString summary;
        // For each site, the index of the outage it belongs to. A site that starts an outage
        // points at itself.
        std::vector<int> causes;
    };
    // The cause is the topmost down site, not the nearest one: with all five down, rows 2 and 3
    // point at 0 although their parent 1 is down as well. Maintenance passes down from a parent,
    // so resting row 1 takes rows 2 and 3 with it and the run stays ok. A resting child does not
    // excuse its parent, and is still counted among the 2 sites behind it.
    const cause_case cases[] = {
        { "a parent down with its subtree",
          network(u"-xxx-"_s),
          monitor_state::critical,
          u"城区分局 不通, 2 sites behind it"_s,
          { none, 1, 1, 1, none } },
        { "a parent down and a child in maintenance",
          network(u"-xxx-"_s, u"---m-"_s),
          monitor_state::critical,
          u"城区分局 不通, 2 sites behind it; 1 in maintenance"_s,
          { none, 1, 1, 1, none } },
        { "a site in maintenance down with its children",
          network(u"-xxx-"_s, u"-m---"_s),
          monitor_state::ok,
          u"2 of 5 通; 3 in maintenance"_s,
          { none, 1, 1, 1, none } },
        { "two independent outages",
          network(u"--x-x"_s),
          monitor_state::critical,
          u"东城税务所 不通; 郊区分局 不通"_s,
          { none, none, 2, none, 4 } },
        { "the root's own outage",
          network(u"xxxxx"_s),
          monitor_state::critical,
          u"总局 不通, 4 sites behind it"_s,
          { 0, 0, 0, 0, 0 } },
    };
    // Flattens the optional indexes to ints so that a failed comparison prints readable lists.
    for (const cause_case& c : cases) {
        SCOPED_TRACE(c.what);
        const monitor_verdict v = judge_run(c.sites);
        EXPECT_EQ(v.state, c.state);
        EXPECT_EQ(summary_of(v.line), c.summary);
        std::vector<int> causes;
        for (const auto& cause : v.causes)
            causes.push_back(cause ? int(*cause) : none);
        EXPECT_EQ(causes, c.causes);
    }
}

TEST(judge_run, the_limits_raise_the_state_as_check_ping_weighs_a_host)
{
    struct limit_case
    {
        trips slow;
        monitor_thresholds limits;
        monitor_state state;
        QString summary;
    };
    // Left at its defaults, to show that the limits work together with the quality words.
    const monitor_thresholds defaults;
    // Warning from 2 ms or 0% loss, critical from 3 ms or 20%. A loss limit of 0 is reached by a
    // site that loses nothing, which is why a is listed in the warning case with only 1 ms.
    const monitor_thresholds strict{ { 2, 0 }, { 3, 20 } };
    // Limits are inclusive: a mean of exactly 2 or 3 ms already counts. The mean decides and not
    // the single echo: 500, 600, 500, 500 gives 2100/4 = 525 ms, over the critical 500. In a
    // critical run only the sites over the critical limit are named, so a is missing from the last
    // case.
    const limit_case cases[] = {
        { { 99, 99, 99, 99 }, defaults, monitor_state::warning, u"1 of 2 [通] or 差/极差"_s },
        { { 100, 100, 100, 100 }, defaults, monitor_state::warning, u"1 of 2 [通] or 差/极差"_s },
        { { 500, 600, 500, 500 }, defaults, monitor_state::critical, u"b rta=525.000ms pl=0%"_s },
        { { 2, 2, 2, 2 }, strict, monitor_state::warning, u"a rta=1.000ms pl=0%, b rta=2.000ms pl=0%"_s },
        { { 3, 3, 3, 3 }, strict, monitor_state::critical, u"b rta=3.000ms pl=0%"_s },
    };
    for (const limit_case& c : cases) {
        // Keeps the word in step with the times. Up to 5 ms the site is 好, so in the strict cases
        // nothing but the limits can raise the state; at 99 ms it is 差, which gives the warning
        // although 99 is below the limit of 100.
        const auto quality = c.slow.at(0).value_or(0) > 5 ? u"差"_s : u"好"_s;
        const monitor_verdict v =
          judge_run({ site(u"a"_s, {}, up, u"好"_s, fast), site(u"b"_s, u"a"_s, up, quality, c.slow) }, c.limits);
        EXPECT_EQ(v.state, c.state) << v.line.toStdString();
        EXPECT_EQ(summary_of(v.line), c.summary);
    }
}

TEST(thresholds, a_limit_is_read_in_check_pings_form)
{
    struct parse_case
    {
        QString text;
        std::optional<rta_loss_limit> limit;
    };
    // The percent sign is optional and 100 is the highest loss allowed. Refused are a missing or
    // third part, a negative time, a loss above 100, and "inf", which a plain number conversion
    // could let through.
    const parse_case cases[] = {
        { u"100,20%"_s, rta_loss_limit{ 100, 20 } },
        { u"0.5,0"_s, rta_loss_limit{ 0.5, 0 } },
        { u"500,100%"_s, rta_loss_limit{ 500, 100 } },
        { u"100"_s, std::nullopt },
        { u"100,120%"_s, std::nullopt },
        { u"-1,20%"_s, std::nullopt },
        { u"abc,20%"_s, std::nullopt },
        { u"100,20%,3"_s, std::nullopt },
        { u"inf,20%"_s, std::nullopt },
        { u""_s, std::nullopt },
    };
    for (const parse_case& c : cases) {
        const result<rta_loss_limit> parsed = parse_rta_loss(c.text);
        EXPECT_EQ(bool(parsed), c.limit.has_value()) << c.text.toStdString();
        if (parsed && c.limit) {
            EXPECT_EQ(*parsed, *c.limit);
        }
        // The error has to quote the refused text, so that the user can see which argument was
        // wrong.
        if (!parsed) {
            EXPECT_TRUE(parsed.error().contains(c.text)) << parsed.error().toStdString();
        }
    }
    // The defaults must agree with themselves. A warning limit above its critical one is refused
    // for either figure on its own: 600 over 500 ms in the first pair, 70 over 60% in the second.
    EXPECT_TRUE(check_thresholds({}));
    EXPECT_FALSE(check_thresholds({ { 600, 20 }, { 500, 60 } }));
    EXPECT_FALSE(check_thresholds({ { 100, 70 }, { 500, 60 } }));
}

TEST(jitter, the_mean_difference_of_consecutive_echoes_that_came_back)
{
    // Lost echoes are skipped, not treated as a break: 1 to 2 differs by 1 and 2 to 4 by 2, so the
    // mean is 3/2 = 1.5. With fewer than two answers there is no difference to take, and the
    // result is empty and not 0.
    EXPECT_EQ(jitter_of({ 1, 2, std::nullopt, 4 }), 1.5);
    EXPECT_EQ(jitter_of({ 5, 5, 5, 5 }), 0.0);
    EXPECT_EQ(jitter_of({ 7, std::nullopt, std::nullopt, std::nullopt }), std::nullopt);
    EXPECT_EQ(jitter_of({}), std::nullopt);
}

// A performance data item as the plugin guidelines write it: 'label'=value[UOM];[warn];[crit];[min];[max].
struct perf_item
{
    QString value; // a number, or U
    QString unit;
    QStringList limits; // warn, crit, min, max, as far as given
};

// Reads the items after the first bar into a map by label. A word that does not fit the grammar is
// reported and left out, so callers should check the number of items before using at().
std::map<QString, perf_item> parse_perfdata(const QString& line)
{
    // Anchored at both ends, so a stray character anywhere in a word makes it fail. Group 1 is the
    // label, 2 the value, 3 the unit and 4 the limits with their leading semicolons.
    static const QRegularExpression item(
      uR"(^('[^'=]+'|[^'= ]+)=(U|-?[0-9]+(?:\.[0-9]+)?)(s|ms|us|%|B|KB|MB|TB|c)?((?:;[-0-9.:~@]*){0,4})$)"_s);
    std::map<QString, perf_item> items;
    const qsizetype bar = line.indexOf(u'|');
    EXPECT_GE(bar, 0) << line.toStdString();
    for (const QString& word : line.mid(bar + 1).split(u' ', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = item.match(word);
        EXPECT_TRUE(m.hasMatch()) << word.toStdString();
        if (!m.hasMatch())
            continue;
        // The captured text starts with a semicolon, so the split yields an empty first part:
        // ";20;60;0;100" becomes "", 20, 60, 0, 100. Without any limits the split still gives one
        // empty part, and removing it leaves an empty list.
        QStringList limits = m.captured(4).split(u';');
        limits.removeFirst();
        // A value U has no unit; a number has the one of its label, whatever the state.
        EXPECT_TRUE(m.captured(2) != u"U" || m.captured(3).isEmpty()) << word.toStdString();
        items[m.captured(1)] = { m.captured(2), m.captured(3), limits };
    }
    return items;
}

TEST(perfdata, every_state_gives_items_a_monitoring_tool_can_read)
{
    struct state_case
    {
        monitor_state state;
        std::vector<monitor_site> sites;
        QString rta;
        QString pl;
    };
    // The figures follow the worst site: 9, 9, lost, 9 gives a mean of 9.000 over the three
    // answers and 25% loss, though a has 1 ms and none. With all echoes lost the time is U but the
    // loss is a known 100; untested sites leave both as U.
    const state_case cases[] = {
        { monitor_state::ok, network(u"-----"_s), u"1.000"_s, u"0"_s },
        { monitor_state::warning,
          { site(u"a"_s, {}, up, u"好"_s, fast), site(u"b"_s, u"a"_s, u"[通]"_s, u"差"_s, { 9, 9, std::nullopt, 9 }) },
          u"9.000"_s,
          u"25"_s },
        { monitor_state::critical, network(u"xxxxx"_s), u"U"_s, u"100"_s },
        { monitor_state::unknown, { site(u"a"_s, {}, u"未测"_s, {}, {}) }, u"U"_s, u"U"_s },
    };
    for (const state_case& c : cases) {
        const monitor_verdict v = judge_run(c.sites, { { 100, 20 }, { 500, 60 } });
        SCOPED_TRACE(v.line.toStdString());
        EXPECT_EQ(v.state, c.state);
        const std::map<QString, perf_item> items = parse_perfdata(v.line);
        // Stops here if an item is missing, since the at() calls below would throw.
        ASSERT_EQ(items.size(), 5u);
        const perf_item& rta = items.at(u"rta"_s);
        EXPECT_EQ(rta.value, c.rta);
        EXPECT_EQ(rta.unit, c.rta == u"U" ? QString() : u"ms"_s);
        // Limits are compared as text, so the number of decimals counts too. They are expected
        // even when the value is U.
        EXPECT_EQ(rta.limits, (QStringList{ u"100.000"_s, u"500.000"_s, u"0"_s }));
        const perf_item& pl = items.at(u"pl"_s);
        EXPECT_EQ(pl.value, c.pl);
        EXPECT_EQ(pl.unit, c.pl == u"U" ? QString() : u"%"_s);
        EXPECT_EQ(pl.limits, (QStringList{ u"20"_s, u"60"_s, u"0"_s, u"100"_s }));
        for (const QString& label : { u"rtmax"_s, u"rtmin"_s, u"jitter"_s }) {
            EXPECT_EQ(items.at(label).unit, items.at(label).value == u"U" ? QString() : u"ms"_s);
            EXPECT_TRUE(items.at(label).limits.isEmpty());
        }
    }
}

// A sample of the Prometheus text exposition format: name, labels with their escapes undone, value.
struct sample
{
    QString name;
    std::map<QString, QString> labels;
    QString value;
};

struct exposition
{
    std::map<QString, QString> help;
    std::map<QString, QString> type;
    std::vector<sample> samples;
};

// Reads a label set from just after its "{" to its "}", undoing \\, \" and \n; false on anything else.
bool read_labels(const QString& text, qsizetype& at, std::map<QString, QString>& labels)
{
    // \G together with the anchored match option ties the match to the current offset; otherwise
    // the search could skip over broken text to a later label.
    static const QRegularExpression name(uR"(\G([a-zA-Z_][a-zA-Z0-9_]*)=")"_s);
    while (at < text.size() && text.at(at) != u'}') {
        const QRegularExpressionMatch m =
          name.match(text, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch())
            return false;
        at = m.capturedEnd();
        QString value;
        for (; at < text.size() && text.at(at) != u'"'; ++at) {
            if (text.at(at) != u'\\') {
                value += text.at(at);
                continue;
            }
            // Steps onto the character after the backslash; the loop's own step then moves past
            // it. An escaped quote is consumed here and so does not end the value.
            const QChar e = text.at(++at);
            if (e != u'\\' && e != u'"' && e != u'n')
                return false;
            value += e == u'n' ? u'\n' : e;
        }
        labels[m.captured(1)] = value;
        // Passes the closing quote on which the inner loop stopped.
        ++at;
        if (at < text.size() && text.at(at) == u',')
            ++at;
    }
    ++at;
    return true;
}

// Splits into lines before any escape is undone, so a label with a raw line feed would break its
// sample in two and fail. Samples must carry labels and come after the TYPE of their name.
exposition parse_exposition(const QString& text)
{
    static const QRegularExpression number(uR"(^(NaN|[+-]?Inf|-?[0-9]+(\.[0-9]+)?([eE][+-]?[0-9]+)?)$)"_s);
    exposition e;
    EXPECT_TRUE(text.endsWith(u'\n'));
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u"# HELP "_s) || line.startsWith(u"# TYPE "_s)) {
            // The words are "#", the keyword, the metric name and then the text, which is joined
            // again because help texts contain spaces.
            const QStringList words = line.split(u' ');
            (words.at(1) == u"HELP" ? e.help : e.type)[words.at(2)] = words.mid(3).join(u' ');
            continue;
        }
        sample s;
        qsizetype at = line.indexOf(u'{');
        EXPECT_GT(at, 0) << line.toStdString();
        s.name = line.left(at);
        ++at;
        EXPECT_TRUE(read_labels(line, at, s.labels)) << line.toStdString();
        EXPECT_TRUE(line.mid(at).startsWith(u' ')) << line.toStdString();
        // Takes the whole rest of the line, so anything after the number, such as a timestamp,
        // fails the number pattern.
        s.value = line.mid(at + 1);
        EXPECT_TRUE(number.match(s.value).hasMatch()) << line.toStdString();
        EXPECT_TRUE(e.type.count(s.name)) << "a sample before its TYPE: " << line.toStdString();
        e.samples.push_back(std::move(s));
    }
    return e;
}

TEST(textfile, the_collector_reads_every_site_with_its_labels_escaped)
{
    // The name holds all three characters that need an escape: quote, backslash and line feed. The
    // mean is (4+2+3)/3 = 3 ms, written as 0.003 seconds, and one echo of four lost is 0.25.
    monitor_site odd = site(u"东\"城\\所\n二"_s, u"城区分局"_s, u"[通]"_s, u"差"_s, { 4, std::nullopt, 2, 3 });
    monitor_site gone = site(u"西城税务所"_s, u"城区分局"_s, down, {}, lost, true);
    // Set by hand, because this test calls textfile_of directly and no judge_run comes before it.
    gone.behind_parent = true;
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1790000000);
    const exposition e =
      parse_exposition(textfile_of({ { odd, u"127.0.0.3"_s }, { gone, u"127.0.0.4"_s } }, u"探针\"1\""_s, at));
    const QStringList names = { u"vorden_site_up"_s,
                                u"vorden_site_rtt_seconds"_s,
                                u"vorden_site_loss_ratio"_s,
                                u"vorden_site_behind_parent"_s,
                                u"vorden_site_in_maintenance"_s,
                                u"vorden_run_timestamp_seconds"_s };
    for (const QString& n : names) {
        EXPECT_EQ(e.type.at(n), u"gauge"_s) << n.toStdString();
        EXPECT_FALSE(e.help.at(n).isEmpty()) << n.toStdString();
    }
    std::map<QString, QString> first, second;
    for (const sample& s : e.samples) {
        if (s.name == u"vorden_run_timestamp_seconds") {
            EXPECT_EQ(s.value, u"1790000000"_s);
            EXPECT_EQ(s.labels.at(u"probe"_s), u"探针\"1\""_s);
            continue;
        }
        // Works only if the name survives escaping and reading back unchanged; otherwise the odd
        // site is taken for the other one and its address fails.
        const bool is_odd = s.labels.at(u"site"_s) == odd.id_name;
        EXPECT_EQ(s.labels.at(u"address"_s), is_odd ? u"127.0.0.3"_s : u"127.0.0.4"_s);
        EXPECT_EQ(s.labels.at(u"parent"_s), u"城区分局"_s);
        EXPECT_EQ(s.labels.at(u"probe"_s), u"探针\"1\""_s);
        (is_odd ? first : second)[s.name] = s.value;
    }
    // Whole maps are compared, so an extra or a missing metric fails too. [通] counts as up.
    EXPECT_EQ(first,
              (std::map<QString, QString>{ { u"vorden_site_up"_s, u"1"_s },
                                           { u"vorden_site_rtt_seconds"_s, u"0.003"_s },
                                           { u"vorden_site_loss_ratio"_s, u"0.25"_s },
                                           { u"vorden_site_behind_parent"_s, u"0"_s },
                                           { u"vorden_site_in_maintenance"_s, u"0"_s } }));
    // With no echo back the time is NaN and not 0, which would read as a perfect answer; the loss
    // is the full ratio 1.
    EXPECT_EQ(second,
              (std::map<QString, QString>{ { u"vorden_site_up"_s, u"0"_s },
                                           { u"vorden_site_rtt_seconds"_s, u"NaN"_s },
                                           { u"vorden_site_loss_ratio"_s, u"1"_s },
                                           { u"vorden_site_behind_parent"_s, u"1"_s },
                                           { u"vorden_site_in_maintenance"_s, u"1"_s } }));
}

// The marker text keeps a file that cannot be opened apart from an empty one.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

TEST(textfile, it_replaces_the_old_file_whole_or_not_at_all)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"vorden.prom"_s);
    ASSERT_TRUE(write_textfile(path, u"old 1\n"_s));
    const QString run = textfile_of({ { network(u"-----"_s).at(0), u"127.0.0.1"_s } }, u"p"_s, QDateTime());
    ASSERT_TRUE(write_textfile(path, run));
    EXPECT_EQ(contents(path), run.toUtf8());
    // Hidden entries are listed as well, so a temporary file left by the write would show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{ u"vorden.prom"_s });

    // A missing folder is an error; the write does not create it.
    EXPECT_FALSE(write_textfile(dir.filePath(u"no/such/folder/vorden.prom"_s), run));

    // A path the rename cannot replace (a folder of that name), whatever the rights: nothing is left behind.
    const QString folder = dir.filePath(u"taken.prom"_s);
    // The inner folder keeps the target from being empty, so it cannot simply be removed or
    // replaced.
    ASSERT_TRUE(QDir().mkpath(folder + u"/inside"_s));
    const status over_folder = write_textfile(folder, run);
    EXPECT_FALSE(over_folder);
    EXPECT_TRUE(over_folder.error().contains(folder)) << over_folder.error().toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{ u"taken.prom"_s, u"vorden.prom"_s }));
    // Cleared away so that the last listing can again expect a single file.
    ASSERT_TRUE(QDir(folder).removeRecursively());

    // A folder that cannot be written to: a clear error, and the collector keeps reading the old file.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    const status refused = write_textfile(path, u"new 2\n"_s);
    // The rights come back before any check can leave the test; otherwise the temporary folder
    // could not be emptied at the end.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    if (refused)
        GTEST_SKIP() << "running with rights that ignore the folder's mode (root): the read-only case is not tested";
    EXPECT_TRUE(refused.error().contains(path)) << refused.error().toStdString();
    // The refused text must not have touched the earlier run, not even in part.
    EXPECT_EQ(contents(path), run.toUtf8());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{ u"vorden.prom"_s });
}

} // namespace
} // namespace zr
