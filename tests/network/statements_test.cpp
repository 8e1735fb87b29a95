/*
 * Builds lists of named cases and hands them, joined, to expect_statement_texts together with the
 * directory that ZR_NETWORK_READS_SQL_DIR names. Each case pairs a name with a function that takes
 * a dialect, calls one statement builder with fixed arguments and renders what it returns. The
 * arguments come from constants shared between cases, so editing one of them can change the text
 * of several statements. Dates are written out, so no argument depends on the clock.
 */
#include "network/logic/availability_statements.h"
#include "network/logic/history_statements.h"
#include "tests/support/expected_sql.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

using test_sql::rendered;
using test_sql::rendered_of;
using test_sql::statement_case;

// Runs while the constants below are being initialised, so it must not rely on anything a test
// sets up.
QDateTime at(const char* text)
{
    // A text that does not fit this pattern gives an invalid QDateTime and no error, so a typing
    // slip would show only in the rendered statements.
    return QDateTime::fromString(QString::fromLatin1(text), u"yyyy-MM-dd HH:mm:ss"_s);
}

// A site with a LIKE wildcard and a quote, and a period that cuts an hour at each end and holds whole days between,
// so that every part of the figures' statement shows in its texts.
const QString site = u"城区_1%'"_s;
// The cut hours are 10:30 to 11:00 on the 1st and 08:00 to 08:15 on the 5th; the whole days are
// the 2nd, 3rd and 4th. This query copies site, so site has to be defined above it.
const availability_query one_site{ site, false, at("2025-12-01 10:30:00"), at("2025-12-05 08:15:00"), {} };
const availability_query subtree_of_probe{ site,   true,    at("2025-12-01 10:30:00"), at("2025-12-05 08:15:00"),
                                           u"a"_s, u"东%"_s };
// Within one hour: no row of the rollup lies wholly inside.
const availability_query within_an_hour{ site, true, at("2025-12-01 10:10:00"), at("2025-12-01 10:50:00"), {} };

// The functions capture nothing: they read the constants above when called, and build their
// statement afresh for each dialect.
std::vector<statement_case> read_cases()
{
    namespace a = availability_sql;
    // The same query goes through figures three times, with the flags false, then true, then true
    // with a further true, so differences between those texts come from the flags alone.
    return {
        { u"availability_site_known"_s, [](dialect d) { return rendered_of(a::site_known(d, site, u"东%"_s)); } },
        { u"availability_roomy_sorts"_s, [](dialect d) { return rendered_of(a::roomy_sorts(d)); } },
        { u"availability_uncompiled"_s, [](dialect d) { return rendered_of(a::uncompiled(d)); } },
        { u"availability_one_site"_s, [](dialect d) { return rendered_of(a::figures(d, one_site, false)); } },
        { u"availability_subtree_of_probe"_s,
          [](dialect d) { return rendered_of(a::figures(d, subtree_of_probe, false)); } },
        { u"availability_subtree_per_site"_s,
          [](dialect d) { return rendered_of(a::figures(d, subtree_of_probe, true)); } },
        { u"availability_within_an_hour"_s,
          [](dialect d) { return rendered_of(a::figures(d, within_an_hour, false)); } },
        { u"availability_from_runs"_s,
          [](dialect d) { return rendered_of(a::figures(d, subtree_of_probe, true, true)); } },
    };
}

// Two runs of a site, one with lost echoes, no probe and a jitter, the other in maintenance; and a period of a site.
const std::vector<history_row> two_runs{
    { u"东城"_s, u"10.0.0.1"_s, { 12, std::nullopt, 14, 15 }, { u"通"_s, u"良"_s, u"80"_s }, false, u""_s, false, 1.5 },
    { u"西城'"_s, u"10.0.0.2"_s, {}, { u"不通"_s, u""_s, u"0"_s }, true, u"a"_s, false, std::nullopt },
};
const QString when = u"2025-12-01 10:30:00"_s;
// Read as seconds, 3600 is the hour from when, 10:30, to the 11:30 written out in the insert case
// below; change them together.
const maintenance_request period{ u"10.0.0.1"_s, true, 3600, std::nullopt, u"换线路"_s, u""_s, true };

std::vector<statement_case> history_cases()
{
    namespace h = history_sql;
    return {
        { u"history_now"_s, [](dialect d) { return rendered_of(h::now(d)); } },
        { u"history_wall_clock"_s, [](dialect d) { return rendered_of(h::wall_clock(d)); } },
        { u"history_store_runs"_s,
          [](dialect d) {
              // Two flags, as many as two_runs has rows. The next case differs only in passing 1
              // instead of 0, to begin at the second row.
              return rendered_of(h::store_runs(d, when, two_runs, { false, true }, 0, 8));
          } },
        { u"history_store_runs_from_the_second"_s,
          [](dialect d) {
              return rendered_of(h::store_runs(d, when, two_runs, { false, true }, 1, 8));
          } },
        { u"history_last_rowid"_s, [](dialect d) { return rendered_of(h::last_rowid(d)); } },
        { u"history_newest_runs"_s,
          [](dialect d) { return rendered_of(h::newest_runs(d, u"10.0.0.1"_s, u"东城"_s, 50, {})); } },
        { u"history_newest_runs_of_probe"_s,
          [](dialect d) { return rendered_of(h::newest_runs(d, u"10.0.0.1"_s, u"东城"_s, 50, u"a"_s)); } },
        { u"history_site_probes"_s,
          [](dialect d) { return rendered_of(h::site_probes(d, u"10.0.0.1"_s, u"东城"_s)); } },
        { u"maintenance_sites_named"_s, [](dialect d) { return rendered_of(h::sites_named(d, u"东城"_s)); } },
        { u"history_sites_of_pattern"_s, [](dialect d) { return rendered_of(h::sites_of_pattern(d, u"东%"_s)); } },
        { u"maintenance_site_of_address"_s,
          [](dialect d) { return rendered_of(h::site_of_address(d, u"10.0.0.1"_s)); } },
        { u"maintenance_site_tree"_s, [](dialect d) { return rendered_of(h::site_tree(d)); } },
        { u"maintenance_periods_not_over"_s, [](dialect d) { return rendered_of(h::periods_not_over(d, when)); } },
        { u"maintenance_largest_key"_s, [](dialect d) { return rendered_of(h::largest_period_key(d)); } },
        { u"maintenance_insert_period"_s,
          [](dialect d) { return rendered_of(h::insert_period(d, 7, period, when, u"2025-12-01 11:30:00"_s)); } },
        { u"maintenance_end_period"_s, [](dialect d) { return rendered_of(h::end_period(d, when, 7)); } },
        { u"maintenance_end_site_periods"_s,
          [](dialect d) { return rendered_of(h::end_site_periods(d, when, u"10.0.0.1"_s)); } },
        { u"maintenance_covering_periods"_s, [](dialect d) { return rendered_of(h::covering_periods(d, when)); } },
        { u"maintenance_auto_ending_sites"_s, [](dialect d) { return rendered_of(h::auto_ending_sites(d, when)); } },
        { u"maintenance_end_recovered"_s,
          [](dialect d) { return rendered_of(h::end_recovered(d, when, u"10.0.0.1"_s)); } },
    };
}

std::vector<statement_case> all_cases()
{
    std::vector<statement_case> cases = read_cases();
    // The returned vector lives until the loop ends, and the non-const reference lets each case be
    // moved out of it.
    for (statement_case& c : history_cases())
        cases.push_back(std::move(c));
    return cases;
}

} // namespace

// A new case is checked only once it stands in read_cases or history_cases.
TEST(network_statement_texts, every_statement_on_every_dialect)
{
    test_sql::expect_statement_texts(QString::fromUtf8(ZR_NETWORK_READS_SQL_DIR), all_cases());
}

} // namespace zr
