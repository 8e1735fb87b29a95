// The availability figures of a site and of its subtree over a history written here, worked out by hand beside
// it, on a SQLite file and on the PostgreSQL test server.
#include "network/logic/availability.h"
#include "network/logic/availability_statements.h"
#include "network/logic/d_help_mashwork.h"
#include "network/logic/history_rollup.h"
#include "platform/core/seams.h"
#include "platform/core/sql_dialect.h"
#include "tests/support/schema_scripts.h"
#include "tests/support/test_databases.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

// The sites' and the history's tables as the dialect's schema script makes them.
QStringList site_and_history_schema(dialect d)
{
    return test_db::schema_statements(d, { u"help_meshwork ("_s, u"help_meshwork_"_s });
}

// 总局 at the top; 城区 under it with 东城 below; 郊区 beside 城区. Runs on the hour of 2026-01-01, each
// "time status rtt1 rtt2 rtt3 rtt4 behind maintenance probe" ('-' a lost echo, 'null' no probe).
struct site_row
{
    // A parent is given by name, not by id, so the names must be unique for the tree to hold
    // together.
    const char* id;
    const char* name;
    const char* parent;
};
const site_row sites[] = { { "10.0.0.1", "总局", "\\root" },
                           { "10.0.0.2", "城区", "总局" },
                           { "10.0.0.3", "东城", "城区" },
                           { "10.0.0.4", "郊区", "总局" } };

// The line is split at single spaces into ten words, the date and the time being two of them.
// "2026-01-01 05:00:00 [通] 50 - 60 - 0 0 a" gives the status as word 2, the round trips as words 3
// to 6, behind as 7, maintenance as 8 and the probe as 9. A doubled space would shift all that
// follows it.
struct run_row
{
    const char* id;
    const char* name;
    const char* line;
};
const run_row runs[] = {
    { "10.0.0.2", "城区", "2025-12-31 23:00:00 通 10 10 10 10 0 0 a" }, // before the period
    { "10.0.0.2", "城区", "2026-01-01 01:00:00 通 10 20 30 40 0 0 a" },
    { "10.0.0.2", "城区", "2026-01-01 02:00:00 不通 - - - - 0 0 a" },
    { "10.0.0.2", "城区", "2026-01-01 03:00:00 不通 - - - - 0 0 a" },
    { "10.0.0.2", "城区", "2026-01-01 04:00:00 不通 - - - - 0 0 b" },
    { "10.0.0.2", "城区", "2026-01-01 05:00:00 [通] 50 - 60 - 0 0 a" },
    { "10.0.0.2", "城区", "2026-01-01 06:00:00 不通 - - - - 0 1 a" },
    { "10.0.0.2", "城区", "2026-01-01 07:00:00 不通 - - - - 0 0 a" },
    { "10.0.0.2", "城区", "2026-01-01 08:00:00 通 1 1 1 1 0 1 a" },
    { "10.0.0.2", "城区", "2026-01-01 09:00:00 未测 - - - - 0 0 null" },
    { "10.0.0.2", "城区", "2026-01-01 10:00:00 通 20 20 20 20 0 0 null" },
    { "10.0.0.2", "城区", "2026-01-02 00:00:00 不通 - - - - 0 0 a" }, // the period's end is left out
    { "10.0.0.3", "东城", "2026-01-01 02:00:00 不通 - - - - 1 0 a" },
    { "10.0.0.3", "东城", "2026-01-01 03:00:00 不通 - - - - 1 0 a" },
    { "10.0.0.3", "东城", "2026-01-01 04:00:00 不通 - - - - 0 0 b" },
    { "10.0.0.3", "东城", "2026-01-01 05:00:00 不通 - - - - 0 0 b" },
    { "10.0.0.3", "东城", "2026-01-01 06:00:00 不通 - - - - 0 0 b" },
    { "10.0.0.3", "东城", "2026-01-01 07:00:00 不通 - - - - 0 0 b" },
    { "10.0.0.3", "东城", "2026-01-01 11:00:00 通 5 5 5 5 0 0 b" },
    { "10.0.0.4", "郊区", "2026-01-01 03:00:00 不通 - - - - 0 0 a" }, // outside 城区's subtree
    { "10.0.0.1", "总局", "2026-01-01 03:00:00 通 7 7 7 7 0 0 null" },
};

// The text carries no zone, so Qt takes it as local time. A text that does not fit the format
// gives an invalid QDateTime, not an error.
QDateTime at(const char* text)
{
    return QDateTime::fromString(QString::fromUtf8(text), u"yyyy-MM-dd HH:mm:ss"_s);
}

class availability : public ::testing::TestWithParam<dialect>
{
protected:
    void SetUp() override
    {
        db = GetParam() == dialect::sqlite ? test_db::sqlite_database() : test_db::postgresql_database();
        ZR_NEED_DATABASE(db);
        t.params = db->params;
        ASSERT_EQ(t.connect(), 0) << t.sqlerrtext.toStdString();
        const QStringList schema = site_and_history_schema(GetParam());
        // the sites, the runs, their maintenance and rollup with its record, with indexes (and on PostgreSQL the lock
        // the record's first row is written under), the events, their acknowledgements and their state, the sites'
        // index by parent
        ASSERT_EQ(schema.size(), GetParam() == dialect::sqlite ? 21 : 22);
        for (const QString& s : schema)
            ASSERT_TRUE(t.execute(s)) << s.toStdString();
        for (const site_row& s : sites)
            ASSERT_TRUE(t.execute(u"INSERT INTO help_meshwork (meshwork_type, id, id_name, parent_name) VALUES (?, ?, "
                                  u"?, ?)"_s,
                                  { organisation_network(),
                                    QString::fromUtf8(s.id),
                                    QString::fromUtf8(s.name),
                                    QString::fromUtf8(s.parent) }));
        for (const run_row& r : runs)
            ASSERT_TRUE(store(r)) << r.line;
        ASSERT_TRUE(rebuild_history_rollup(t));
        ASSERT_TRUE(t.commit());
    }

    // Writes one row of the table above to the history and leaves the rollup as it was. A test
    // that adds runs this way has to rebuild the rollup before it reads figures.
    bool store(const run_row& r)
    {
        const QStringList w = QString::fromUtf8(r.line).split(u' ');
        QVariantList values{ w[0] + u' ' + w[1], QString::fromUtf8(r.name), QString::fromUtf8(r.id), w[2] };
        // A lost echo is bound as a null of the integer type, so it reaches the column as NULL and
        // not as 0, which would count as a very quick reply.
        for (int i = 3; i <= 6; ++i)
            values << (w[i] == u"-" ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(w[i].toLongLong()));
        values << w[7].toInt() << w[8].toInt()
               << (w[9] == u"null" ? QVariant(QMetaType(QMetaType::QString)) : QVariant(w[9]));
        return bool(t.execute(u"INSERT INTO help_meshwork_history (run_time, id_name, id, status, rtt1, rtt2, rtt3, "
                              u"rtt4, behind_parent, in_maintenance, probe) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                              values));
    }

    // The period is always the day of 2026-01-01, from midnight up to but not including the next
    // midnight. The rows at 23:00 the day before and at 00:00 the day after stand just outside it,
    // to show a bound that is off by one.
    availability_report read(const char* site, bool subtree, std::optional<QString> probe, bool per_site = false)
    {
        const availability_query q{
            QString::fromUtf8(site), subtree, at("2026-01-01 00:00:00"), at("2026-01-02 00:00:00"), std::move(probe)
        };
        return read_both_ways(q, per_site);
    }

    // The figures from the rollup, checked against those read from the runs alone: without its record the rollup
    // is not made and the runs are read one by one (the change is rolled back).
    availability_report read_both_ways(const availability_query& q, bool per_site)
    {
        const result<availability_report> rolled = read_availability(t, q, per_site);
        EXPECT_TRUE(rolled) << (rolled ? "" : rolled.error().toStdString());
        EXPECT_TRUE(t.execute(u"DELETE FROM help_meshwork_rollup_state"_s));
        const result<availability_report> runs = read_availability(t, q, per_site);
        EXPECT_TRUE(runs) << (runs ? "" : runs.error().toStdString());
        EXPECT_TRUE(t.rollback());
        if (!rolled || !runs)
            return {};
        const QString what = u"%1%2 %3 - %4 %5"_s.arg(q.site,
                                                      q.subtree ? u" and below"_s : QString(),
                                                      zone_free_time_text(q.from),
                                                      zone_free_time_text(q.to),
                                                      q.probe.value_or(u"every probe"_s));
        SCOPED_TRACE(what.toStdString());
        expect_same(rolled->total, runs->total);
        EXPECT_EQ(rolled->sites.size(), runs->sites.size());
        for (size_t i = 0; i < std::min(rolled->sites.size(), runs->sites.size()); ++i)
            expect_same(rolled->sites[i], runs->sites[i]);
        return *rolled;
    }

    // Counts and times must agree exactly; the round-trip figures may differ by rounding, as the
    // two ways may add up in a different order.
    static void expect_same(const availability_figures& a, const availability_figures& b)
    {
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.id_name, b.id_name);
        EXPECT_EQ(std::tie(a.runs, a.measured, a.reachable, a.behind_parent, a.in_maintenance, a.echoes_lost),
                  std::tie(b.runs, b.measured, b.reachable, b.behind_parent, b.in_maintenance, b.echoes_lost));
        EXPECT_EQ(a.median_rtt.has_value(), b.median_rtt.has_value());
        // The 95th percentile is read on the strength of the median alone: the two are expected to
        // be present or absent together.
        if (a.median_rtt && b.median_rtt) {
            EXPECT_NEAR(*a.median_rtt, *b.median_rtt, 1e-9);
            EXPECT_NEAR(*a.p95_rtt, *b.p95_rtt, 1e-9);
        }
        // An ASSERT, because the block below reads b's outage after testing only a's. It leaves
        // this function, not the test that called it.
        ASSERT_EQ(a.longest_outage.has_value(), b.longest_outage.has_value());
        if (a.longest_outage) {
            EXPECT_EQ(a.longest_outage->id_name, b.longest_outage->id_name);
            EXPECT_EQ(a.longest_outage->runs, b.longest_outage->runs);
            EXPECT_EQ(a.longest_outage->start, b.longest_outage->start);
            EXPECT_EQ(a.longest_outage->end, b.longest_outage->end);
        }
    }

    std::unique_ptr<test_db::test_database> db;
    transaction t;
};

// What a case expects, worked out from the rows above.
struct expected
{
    // The cases fill this by position: six counts, the median and 95th percentile, then the
    // longest outage with its site, its number of runs and the times of its first and last run. A
    // null outage_site means that no outage is expected, and the three fields after it are then
    // not looked at.
    long long runs, measured, reachable, behind, maintenance, lost;
    std::optional<double> median, p95;
    const char* outage_site;
    long long outage_runs;
    const char* outage_start;
    const char* outage_end;
};

// The ASSERTs end only this function, so a case that fails does not keep the later ones from being
// checked.
void expect_figures(const availability_figures& f, const expected& e, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(f.runs, e.runs);
    EXPECT_EQ(f.measured, e.measured);
    EXPECT_EQ(f.reachable, e.reachable);
    EXPECT_EQ(f.behind_parent, e.behind);
    EXPECT_EQ(f.in_maintenance, e.maintenance);
    EXPECT_EQ(f.echoes_lost, e.lost);
    ASSERT_EQ(f.median_rtt.has_value(), e.median.has_value());
    if (e.median) {
        EXPECT_NEAR(*f.median_rtt, *e.median, 1e-9);
        EXPECT_NEAR(*f.p95_rtt, *e.p95, 1e-9);
    }
    ASSERT_EQ(f.longest_outage.has_value(), e.outage_site != nullptr);
    if (e.outage_site) {
        EXPECT_EQ(f.longest_outage->id_name, QString::fromUtf8(e.outage_site));
        EXPECT_EQ(f.longest_outage->runs, e.outage_runs);
        EXPECT_EQ(f.longest_outage->start, at(e.outage_start));
        EXPECT_EQ(f.longest_outage->end, at(e.outage_end));
    }
}

TEST_P(availability, of_a_site_and_of_its_subtree_over_the_period_with_and_without_a_probe)
{
    struct figure_case
    {
        const char* what;
        const char* site;
        bool subtree;
        std::optional<QString> probe;
        expected e;
    };
    // 城区: runs 01..10 h; 06 and 08 h in maintenance, 09 h untested; echoes back 10 20 30 40 50 60 20 20 20 20;
    // down 02-04 h, then up at 05 h. With probe a: 01-03, 05-08 h. 东城: 02 and 03 h behind 城区, down 04-07 h.
    const figure_case cases[] = {
        { "the site",
          "城区",
          false,
          std::nullopt,
          { 10, 7, 3, 0, 2, 18, 20, 55.5, "城区", 3, "2026-01-01 02:00:00", "2026-01-01 04:00:00" } },
        { "the site, probe a",
          "城区",
          false,
          u"a"_s,
          { 7, 5, 2, 0, 2, 14, 35, 57.5, "城区", 2, "2026-01-01 02:00:00", "2026-01-01 03:00:00" } },
        { "a site behind its parent",
          "东城",
          false,
          std::nullopt,
          { 7, 5, 1, 2, 0, 16, 5, 5, "东城", 4, "2026-01-01 04:00:00", "2026-01-01 07:00:00" } },
        { "the subtree",
          "城区",
          true,
          std::nullopt,
          { 17, 12, 4, 2, 2, 34, 20, 53.5, "东城", 4, "2026-01-01 04:00:00", "2026-01-01 07:00:00" } },
        { "the subtree, probe b",
          "城区",
          true,
          u"b"_s,
          { 6, 6, 1, 0, 0, 20, 5, 5, "东城", 4, "2026-01-01 04:00:00", "2026-01-01 07:00:00" } },
        { "a probe that made no run", "城区", true, u"c"_s, { 0, 0, 0, 0, 0, 0, {}, {}, nullptr, 0, "", "" } },
        { "the whole network",
          "总局",
          true,
          std::nullopt,
          { 19, 14, 5, 2, 2, 38, 15, 51.5, "东城", 4, "2026-01-01 04:00:00", "2026-01-01 07:00:00" } },
    };
    // The sites together come out the same whether or not the same reading gives each site's line beside them.
    for (const figure_case& c : cases)
        for (const bool per_site : { false, true })
            expect_figures(read(c.site, c.subtree, c.probe, per_site).total,
                           c.e,
                           (std::string(c.what) + (per_site ? ", with the sites' lines" : "")).c_str());
    const availability_report whole = read("城区", true, std::nullopt);
    ASSERT_TRUE(whole.total.share());
    EXPECT_NEAR(*whole.total.share(), 4.0 / 12, 1e-12);
    EXPECT_NEAR(*whole.total.loss(), 34.0 / 48, 1e-12);
}

// The per-site lines must give the same figures as a query for each site alone; the echo
// percentiles especially cannot be had by splitting the subtree's total.
TEST_P(availability, of_each_site_of_a_subtree_on_its_own_line)
{
    const availability_report r = read("城区", true, std::nullopt, true);
    // Two lines are needed before the last check may index both.
    ASSERT_EQ(r.sites.size(), 2u);
    // The order of the lines is not laid down here, so each is recognised by its name.
    for (const availability_figures& f : r.sites) {
        if (f.id_name == u"城区")
            expect_figures(
              f, { 10, 7, 3, 0, 2, 18, 20, 55.5, "城区", 3, "2026-01-01 02:00:00", "2026-01-01 04:00:00" }, "城区");
        else
            expect_figures(
              f, { 7, 5, 1, 2, 0, 16, 5, 5, "东城", 4, "2026-01-01 04:00:00", "2026-01-01 07:00:00" }, "东城");
    }
    EXPECT_EQ(r.sites[0].id_name == u"城区" ? r.sites[0].id : r.sites[1].id, u"10.0.0.2"_s);
}

// A subtree with each site's line is read in one pass: the figures' statement is sent once, and its sites together
// are those read without the lines.
TEST_P(availability, each_sites_line_and_the_sites_together_come_from_one_statement)
{
    int figures_sent = 0;
    seams::set_statement_hook([&](const QString& sql) { figures_sent += sql.startsWith(u"WITH"_s) ? 1 : 0; });
    const availability_query q{ u"城区"_s, true, at("2026-01-01 00:00:00"), at("2026-01-02 00:00:00"), std::nullopt };
    const result<availability_report> with_lines = read_availability(t, q, true);
    seams::reset();
    ASSERT_TRUE(with_lines) << with_lines.error().toStdString();
    EXPECT_EQ(figures_sent, 1);
    EXPECT_EQ(with_lines->sites.size(), 2u);
    const result<availability_report> alone = read_availability(t, q, false);
    ASSERT_TRUE(alone) << alone.error().toStdString();
    EXPECT_TRUE(alone->sites.empty());
    expect_same(with_lines->total, alone->total);
}

// 城区 hangs under 东城 and 东城 under 城区, so a walk down the tree comes back to where it began. It must
// stop there and count each site once: 10 + 7 = 17 runs.
TEST_P(availability, a_loop_in_the_site_tree_ends)
{
    ASSERT_TRUE(t.execute(u"UPDATE help_meshwork SET parent_name = '东城' WHERE id_name = '城区'"_s));
    ASSERT_TRUE(t.commit());
    EXPECT_EQ(read("城区", true, std::nullopt).total.runs, 17);
}

TEST_P(availability, counts_only_the_sites_the_site_pattern_allows)
{
    // With its no filled in, 东城 falls outside the pattern set below, and its 7 runs leave the
    // subtree's 17.
    ASSERT_TRUE(t.execute(u"UPDATE help_meshwork SET no = '东城所' WHERE id_name = '东城'"_s));
    ASSERT_TRUE(t.commit());
    availability_query q{ u"城区"_s, true, at("2026-01-01 00:00:00"), at("2026-01-02 00:00:00"), std::nullopt };
    q.site_pattern = u""_s; // the sites without a note only
    const result<availability_report> r = read_availability(t, q, false);
    ASSERT_TRUE(r) << r.error().toStdString();
    EXPECT_EQ(r->total.runs, 10);
    // A site that the pattern hides is reported like one that does not exist, although its row is
    // in the table.
    const result<bool> hidden = availability_site_known(t, u"东城"_s, u""_s);
    ASSERT_TRUE(hidden);
    EXPECT_FALSE(*hidden);
}

TEST_P(availability, knows_the_sites_of_the_network)
{
    const result<bool> known = availability_site_known(t, u"东城"_s, u"%"_s),
                       unknown = availability_site_known(t, u"西城"_s, u"%"_s);
    // This tests that both queries ran, not what they answered; the answers are the dereferenced
    // values below.
    ASSERT_TRUE(known && unknown);
    EXPECT_TRUE(*known);
    EXPECT_FALSE(*unknown);
}

// Whatever the period, the rollup's rows and the runs are found by site through their keys: no table is read whole
// and no site's rows are found by time alone (that reads every site's), for one site and for a subtree alike. A
// stored run is added to the rollup from its own rows, found by their rowids.
TEST_P(availability, the_rollup_is_read_site_by_site_and_kept_from_the_stored_rows_through_keys)
{
    if (GetParam() != dialect::sqlite)
        GTEST_SKIP() << "the plan is read on SQLite, which plans alike at any size";
    std::vector<bound_sql> statements;
    for (const bool subtree : { false, true })
        for (const std::optional<QString>& probe : { std::optional<QString>(), std::optional(u"a"_s) })
            statements.push_back(availability_sql::figures(
              GetParam(),
              { u"城区"_s, subtree, at("2025-12-01 10:30:00"), at("2026-01-01 10:30:00"), probe },
              subtree));
    const auto stored = stored_run_rollup_statements(GetParam(), at("2026-01-01 10:30:00"), 7);
    ASSERT_TRUE(stored);
    for (const bound_sql& st : *stored)
        statements.push_back(st);
    static const QRegularExpression whole(uR"(\bSCAN (h|b|d)\b|_start \()"_s);
    for (const bound_sql& st : statements) {
        QString sql = st.sql;
        for (const QVariant& v : st.values)
            sql.replace(sql.indexOf(u'?'), 1, u"'"_s + v.toString() + u"'"_s);
        const auto plan = t.select(u"EXPLAIN QUERY PLAN "_s + sql);
        ASSERT_TRUE(plan) << plan.error().toStdString();
        for (const row_values& line : *plan)
            EXPECT_FALSE(whole.match(line.back().toString()).hasMatch())
              << line.back().toString().toStdString() << " in " << sql.left(120).toStdString();
    }
}

// The walk down a subtree finds each site's children through their parent's name: without the index SQLite reads
// every site of the network for each site it reaches, seconds at a few thousand sites.
TEST_P(availability, the_walk_down_a_subtree_finds_the_children_by_their_parent)
{
    if (GetParam() != dialect::sqlite)
        GTEST_SKIP() << "the plan is read on SQLite; PostgreSQL hashes the sites";
    const bound_sql st = availability_sql::figures(
      GetParam(), { u"城区"_s, true, at("2025-12-01 10:30:00"), at("2026-01-01 10:30:00"), std::nullopt }, true);
    QString sql = st.sql;
    for (const QVariant& v : st.values)
        sql.replace(sql.indexOf(u'?'), 1, u"'"_s + v.toString() + u"'"_s);
    const auto plan = t.select(u"EXPLAIN QUERY PLAN "_s + sql);
    ASSERT_TRUE(plan) << plan.error().toStdString();
    QStringList lines;
    for (const row_values& line : *plan)
        lines << line.back().toString();
    EXPECT_TRUE(lines.contains(u"SEARCH m USING INDEX meshwork_parent (meshwork_type=? AND parent_name=?)"_s))
      << lines.join(u'\n').toStdString();
}

// The round trips' histogram of a subtree with its sites' lines is sorted once for its running count and its total,
// and grouped three times: each site's rows of the whole days, each site's echoes with them, and the sites together.
// Every further sort is of half a million rows on a network's month.
TEST_P(availability, the_round_trips_histogram_is_grouped_once_and_sorted_once)
{
    if (GetParam() != dialect::sqlite)
        GTEST_SKIP() << "the plan is read on SQLite";
    const bound_sql st = availability_sql::figures(
      GetParam(), { u"城区"_s, true, at("2025-12-01 10:30:00"), at("2025-12-05 08:15:00"), std::nullopt }, true);
    QString sql = st.sql;
    for (const QVariant& v : st.values)
        sql.replace(sql.indexOf(u'?'), 1, u"'"_s + v.toString() + u"'"_s);
    const auto plan = t.select(u"EXPLAIN QUERY PLAN "_s + sql);
    ASSERT_TRUE(plan) << plan.error().toStdString();
    // The plan's lines are (id, parent, -, detail): the lines under the running count's.
    QSet<qlonglong> under;
    int ordered = 0, grouped = 0;
    for (const row_values& line : *plan) {
        const QString detail = line.back().toString();
        if (detail == u"CO-ROUTINE cum"_s || under.contains(line.at(1).toLongLong()))
            under.insert(line.at(0).toLongLong());
        else
            continue;
        ordered += detail == u"USE TEMP B-TREE FOR ORDER BY"_s;
        grouped += detail == u"USE TEMP B-TREE FOR GROUP BY"_s;
    }
    ASSERT_FALSE(under.isEmpty());
    EXPECT_EQ(ordered, 1);
    EXPECT_EQ(grouped, 3);
}

// On PostgreSQL the figures' statement of a network costs enough for the server to compile its expressions, which
// takes longer than the reading: the reading turns it off for its own transaction only.
TEST_P(availability, the_figures_are_read_uncompiled_within_their_transaction)
{
    if (GetParam() != dialect::postgresql)
        GTEST_SKIP() << "only PostgreSQL compiles a statement's expressions";
    const auto before = t.select_row(u"SELECT current_setting('jit')"_s);
    ASSERT_TRUE(before && *before);
    ASSERT_TRUE(t.rollback());
    const result<availability_report> r = read_availability(
      t, { u"城区"_s, true, at("2026-01-01 00:00:00"), at("2026-01-02 00:00:00"), std::nullopt }, true);
    ASSERT_TRUE(r) << r.error().toStdString();
    const auto within = t.select_row(u"SELECT current_setting('jit')"_s);
    ASSERT_TRUE(within && *within);
    EXPECT_EQ((*within)->at(0).toString(), u"off"_s);
    ASSERT_TRUE(t.rollback());
    const auto after = t.select_row(u"SELECT current_setting('jit')"_s);
    ASSERT_TRUE(after && *after);
    EXPECT_EQ((*after)->at(0).toString(), (*before)->at(0).toString());
}

// An outage is one however the hours and the days cut it: it starts in one hour, carries through two hours with no
// other run and ends in the next day. Of two as long, the earlier.
TEST_P(availability, an_outage_across_hours_and_a_day_is_one)
{
    for (const char* table :
         { "help_meshwork_history", "help_meshwork_hour", "help_meshwork_day", "help_meshwork_day_rtt" })
        ASSERT_TRUE(t.execute(u"DELETE FROM "_s + QString::fromUtf8(table)));
    const run_row outage[] = {
        { "10.0.0.2", "城区", "2026-01-01 21:30:00 通 5 5 5 5 0 0 a" },
        { "10.0.0.2", "城区", "2026-01-01 21:50:00 不通 - - - - 0 0 a" },
        { "10.0.0.2", "城区", "2026-01-01 22:10:00 不通 - - - - 0 0 a" },
        { "10.0.0.2", "城区", "2026-01-01 22:50:00 不通 - - - - 0 0 a" },
        { "10.0.0.2", "城区", "2026-01-02 00:20:00 不通 - - - - 0 0 a" },
        { "10.0.0.2", "城区", "2026-01-02 00:40:00 通 7 7 7 7 0 0 a" },
        { "10.0.0.2", "城区", "2026-01-02 00:50:00 不通 - - - - 0 0 a" },
        // Two outages as long in one hour: the earlier is the longest.
        { "10.0.0.4", "郊区", "2026-01-01 03:05:00 不通 - - - - 0 0 a" },
        { "10.0.0.4", "郊区", "2026-01-01 03:10:00 不通 - - - - 0 0 a" },
        { "10.0.0.4", "郊区", "2026-01-01 03:20:00 通 3 3 3 3 0 0 a" },
        { "10.0.0.4", "郊区", "2026-01-01 03:30:00 不通 - - - - 0 0 a" },
        { "10.0.0.4", "郊区", "2026-01-01 03:40:00 不通 - - - - 0 0 a" },
    };
    for (const run_row& r : outage)
        ASSERT_TRUE(store(r)) << r.line;
    ASSERT_TRUE(rebuild_history_rollup(t));
    ASSERT_TRUE(t.commit());
    const availability_report r =
      read_both_ways({ u"城区"_s, false, at("2026-01-01 21:00:00"), at("2026-01-02 01:00:00"), std::nullopt }, false);
    expect_figures(
      r.total, { 7, 7, 2, 0, 0, 20, 6, 7, "城区", 4, "2026-01-01 21:50:00", "2026-01-02 00:20:00" }, "the outage");
    const availability_report two =
      read_both_ways({ u"郊区"_s, false, at("2026-01-01 03:00:00"), at("2026-01-01 04:00:00"), std::nullopt }, false);
    expect_figures(
      two.total, { 5, 5, 1, 0, 0, 16, 3, 3, "郊区", 2, "2026-01-01 03:05:00", "2026-01-01 03:10:00" }, "two as long");
}

// Runs made at random, in streaks of "不通" that cross hours and days, some stored late (after later runs of their
// site), kept in the rollup one by one as the monitor keeps them; then the oldest pruned in the middle of an hour, and
// the rollup made again from the runs.
TEST_P(availability, the_rollup_kept_run_by_run_and_pruned_agrees_with_the_runs_over_any_period)
{
    for (const char* table :
         { "help_meshwork_history", "help_meshwork_hour", "help_meshwork_day", "help_meshwork_day_rtt" })
        ASSERT_TRUE(t.execute(u"DELETE FROM "_s + QString::fromUtf8(table)));
    struct made_run
    {
        history_row row;
        bool maintenance = false;
        QDateTime at;
    };
    std::mt19937 random(20261219);
    const auto chance = [&](unsigned in) { return random() % in == 0; };
    const QString up = u"通"_s, partly = u"[通]"_s, down = u"不通"_s, untested = u"未测"_s;
    std::vector<made_run> made;
    for (const site_row& s : sites) {
        QDateTime when = at("2025-12-31 22:00:00");
        bool is_down = false;
        while (when < at("2026-01-03 02:00:00")) {
            when = when.addSecs(60 * (3 + random() % 40) + (chance(25) ? 3 * 3600 : 0));
            is_down = chance(6) ? !is_down : is_down;
            made_run m;
            m.row.id = QString::fromUtf8(s.id);
            m.row.id_name = QString::fromUtf8(s.name);
            m.row.grade.status = is_down      ? (chance(20) ? untested : down)
                                 : chance(7)  ? partly
                                 : chance(20) ? untested
                                              : up;
            if (m.row.grade.status != untested)
                for (int e = 0; e < 4; ++e)
                    m.row.round_trips.push_back(m.row.grade.status == down || (m.row.grade.status == partly && e % 2)
                                                  ? std::nullopt
                                                  : std::optional<long long>(1 + random() % 30));
            m.row.behind_parent = is_down && chance(5);
            m.maintenance = chance(13);
            m.row.probe = chance(3) ? QString() : chance(2) ? u"a"_s : u"b"_s;
            m.at = when;
            made.push_back(m);
        }
    }
    std::stable_sort(made.begin(), made.end(), [](const made_run& a, const made_run& b) { return a.at < b.at; });
    for (size_t i = 0; i + 20 < made.size(); ++i)
        if (chance(10))
            std::rotate(made.begin() + long(i), made.begin() + long(i) + 1, made.begin() + long(i) + 2 + random() % 18);
    for (const made_run& m : made) {
        QVariantList values{ zone_free_time_text(m.at), m.row.id_name, m.row.id, m.row.grade.status };
        for (size_t e = 0; e < 4; ++e)
            values << (e < m.row.round_trips.size() && m.row.round_trips[e] ? QVariant(*m.row.round_trips[e])
                                                                            : QVariant(QMetaType(QMetaType::LongLong)));
        values << (m.row.behind_parent ? 1 : 0) << (m.maintenance ? 1 : 0)
               << (m.row.probe.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(m.row.probe));
        ASSERT_TRUE(t.execute(u"INSERT INTO help_meshwork_history (run_time, id_name, id, status, rtt1, rtt2, rtt3, "
                              u"rtt4, behind_parent, in_maintenance, probe) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                              values));
        long long first = 0;
        if (GetParam() == dialect::sqlite) {
            const auto rowid = t.select_row(u"SELECT last_insert_rowid()"_s);
            ASSERT_TRUE(rowid && *rowid);
            first = (*rowid)->at(0).toLongLong();
        }
        const status kept = add_run_to_rollup(t, { m.row }, { m.maintenance }, m.at, first);
        ASSERT_TRUE(kept) << kept.error().toStdString();
        ASSERT_TRUE(t.commit()); // each run its own transaction, as the monitor stores it
    }
    const auto late = t.select_row(u"SELECT COUNT(*) FROM help_meshwork_hour WHERE in_order = 0"_s);
    ASSERT_TRUE(late && *late);
    EXPECT_GT((*late)->at(0).toLongLong(), 0) << "no run came in late";

    const char* periods[][2] = {
        { "2026-01-01 00:00:00", "2026-01-02 00:00:00" }, { "2025-12-31 22:10:00", "2026-01-03 01:50:00" },
        { "2026-01-01 01:30:00", "2026-01-01 07:45:00" }, { "2026-01-01 03:10:00", "2026-01-01 03:50:00" },
        { "2026-01-01 23:59:00", "2026-01-02 00:01:00" }, { "2026-01-02 00:00:00", "2026-01-02 05:00:00" },
    };
    const auto read_all = [&] {
        for (const auto& p : periods)
            for (const auto& [site, subtree] :
                 { std::pair("城区", true), std::pair("东城", false), std::pair("总局", true) })
                for (const std::optional<QString>& probe : { std::optional<QString>(), std::optional(u"a"_s) })
                    read_both_ways({ QString::fromUtf8(site), subtree, at(p[0]), at(p[1]), probe }, subtree);
    };
    read_all();
    const status pruned = prune_history(t, at("2026-01-01 05:37:00"));
    ASSERT_TRUE(pruned) << pruned.error().toStdString();
    ASSERT_TRUE(t.commit());
    read_all();
    // Made again from the runs that are left, as init-db makes it after an upgrade.
    const status remade = rebuild_history_rollup(t);
    ASSERT_TRUE(remade) << remade.error().toStdString();
    ASSERT_TRUE(t.commit());
    read_all();
}

// The dialect's name becomes the end of each test's name, where GoogleTest allows only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(dialects,
                         availability,
                         ::testing::Values(dialect::sqlite, dialect::postgresql),
                         [](const auto& info) { return dialect_name(info.param).toStdString(); });

} // namespace
} // namespace zr
