/*
 * Renders the SQL of the rollup for each dialect from fixed rows and times, and compares it with
 * stored texts. rollup_cases pairs a name with a function from dialect to a rendered statement and
 * its bound values, and the first test hands the whole list to expect_statement_texts. Fixed input
 * keeps the texts the same from run to run. The second test needs no dialect: it holds the SQL
 * that classifies a history row against the C++ function that does the same.
 */
#include "network/logic/rollup_statements.h"
#include "tests/support/expected_sql.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

using test_sql::rendered;
using test_sql::rendered_of;
using test_sql::statement_case;

// Keeps only the text and the values of each prune step, in the order of the steps, so a change in
// that order also changes the rendered text.
rendered prune(const std::vector<prune_statement>& steps)
{
    std::vector<bound_sql> statements;
    for (const prune_statement& p : steps)
        statements.push_back({ p.sql, p.values });
    return rendered_of(statements);
}

QDateTime at(const char* text)
{
    return wall_clock_value(QString::fromLatin1(text));
}

// A site whose name has a quote and a colon, one run down, one reachable of another probe, one in maintenance.
std::vector<run_bucket_row> run_rows()
{
    // One hour serves as the bucket for all four rows, and 10:30 lies inside it. The rows that
    // stand for every probe carry an empty probe name; the single-probe row names its own.
    const QDateTime start = at("2026-01-01 10:00:00"), end = at("2026-01-01 11:00:00");
    const QDateTime when = at("2026-01-01 10:30:00");
    return { { u"10.0.0.1"_s, u"北区'机房:1"_s, false, u"a"_s, start, end, when, run_kind::down, 4 },
             { u"10.0.0.1"_s, u"北区'机房:1"_s, true, u""_s, start, end, when, run_kind::down, 4 },
             { u"10.0.0.2"_s, u"南区"_s, true, u""_s, start, end, when, run_kind::reachable, 1 },
             { u"10.0.0.3"_s, u"东区"_s, true, u""_s, start, end, when, run_kind::maintenance, 4 } };
}

// The lambdas run after this function has returned, so they capture by value; a reference to a
// local such as stored or part would dangle.
std::vector<statement_case> rollup_cases()
{
    const QDateTime stored = at("2026-01-01 10:30:00");
    // Deliberately off any boundary: 10:30:15 falls inside the hour from 10:00 to 11:00 and inside
    // the day 2025-12-02, so the cutoff meets a partly pruned bucket in both tables.
    const QDateTime cutoff = at("2025-12-02 10:30:15");
    std::vector<statement_case> cases{
        { u"stored_run"_s,
          [stored](dialect d) {
              // An empty result means that the dialect gets no such statements; the not_sent
              // marker records that in the text instead of leaving the case out.
              const auto s = stored_run_rollup_statements(d, stored, 7);
              return s ? rendered_of(*s) : rendered{ test_sql::not_sent, {} };
          } },
        { u"run_rows_into_hours"_s,
          [](dialect d) { return rendered_of(run_rows_upsert(d, rollup_table::hours, run_rows())); } },
        { u"run_rows_into_days"_s,
          [](dialect d) { return rendered_of(run_rows_upsert(d, rollup_table::days, run_rows())); } },
        { u"echo_rows"_s,
          [](dialect d) {
              return rendered_of(
                echo_rows_upsert(d,
                                 { { u"10.0.0.1"_s, u"北区'机房:1"_s, u"a"_s, at("2026-01-01"), 12, 3 },
                                   { u"10.0.0.1"_s, u"北区'机房:1"_s, u""_s, at("2026-01-01"), 40, 1 } }));
          } },
        { u"state_known"_s, [](dialect d) { return rendered_of(rollup_state_known(d)); } },
        { u"state_row"_s, [](dialect d) { return rendered_of(rollup_state_row(d)); } },
        { u"prune"_s, [cutoff](dialect d) { return prune(history_prune_statements(d, cutoff)); } },
        { u"prune_without_rollup"_s,
          [cutoff](dialect d) { return prune(history_prune_statements(d, cutoff, false)); } },
        { u"bucket_ctes"_s,
          [](dialect) {
              // bucket_ctes and bucket_columns are only pieces of a query, so they are set into a
              // small frame to be read as one statement. SELECT 1 merely fills the place of the
              // source and lacks the columns the pieces name; this text is for comparing, not for
              // running.
              return rendered{ u"WITH src AS (SELECT 1)"_s + bucket_ctes(u"src"_s, { u"id"_s, u"id_name"_s }) +
                                 u" SELECT "_s + bucket_columns() + u" FROM rb"_s,
                               {} };
          } },
        { u"run_kind"_s,
          [](dialect) {
              return rendered{ run_kind_sql(), run_kind_values() };
          } },
    };
    // The making's statements: a part with both ends, the first part, the last part.
    const rollup_part part{ u"2026-01-01 00:00:00"_s, u"2026-01-05 00:00:00"_s };
    // A missing end leaves the part open on that side: first has no lower bound, last has no upper
    // one.
    const rollup_part first{ std::nullopt, u"2026-01-05 00:00:00"_s }, last{ u"2026-01-01 00:00:00"_s, std::nullopt };
    // Renders the text and the values only; whatever else typed_sql holds about its binds is not
    // compared here.
    const auto typed = [](const typed_sql& s) { return rendered{ s.sql, s.binds.values }; };
    cases.insert(
      cases.end(),
      {
        { u"history_run_count"_s, [](dialect d) { return rendered_of(history_run_count(d)); } },
        { u"part_runs"_s, [=](dialect d) { return typed(part_runs(d, part)); } },
        { u"part_runs_of_the_whole_history"_s, [=](dialect d) { return typed(part_runs(d, {})); } },
        { u"later_run"_s, [=](dialect d) { return typed(later_run(d, part.from, 400000)); } },
        { u"first_later_run"_s, [=](dialect d) { return typed(later_run(d, std::nullopt, 200000)); } },
        { u"clear_part"_s, [=](dialect d) { return rendered_of(clear_rollup_part(d, part)); } },
        { u"clear_first_and_last_part"_s,
          [=](dialect d) {
              // Both open-ended forms go into one case, first part before last, so the text shows
              // which bound each of them leaves out.
              std::vector<bound_sql> both = clear_rollup_part(d, first);
              for (bound_sql& s : clear_rollup_part(d, last))
                  both.push_back(std::move(s));
              return rendered_of(both);
          } },
        { u"state_record"_s,
          [](dialect d) {
              // Covers both shapes of the state: false with a time, then true with none.
              std::vector<bound_sql> both = rollup_state_record(d, false, u"2026-01-05 00:00:00"_s);
              for (bound_sql& s : rollup_state_record(d, true, std::nullopt))
                  both.push_back(std::move(s));
              return rendered_of(both);
          } },
        { u"commit_without_waiting"_s, [](dialect d) { return rendered_of(commit_without_waiting_sql(d)); } },
      });
    // Two rows of each table as the making writes them where the engine has no bulk way.
    for (const auto& [name, table] : { std::pair(u"hours"_s, rollup_table::hours),
                                       std::pair(u"days"_s, rollup_table::days),
                                       std::pair(u"day_rtt"_s, rollup_table::day_rtt) })
        cases.push_back(
          { u"insert_rows_into_"_s + name, [table](dialect d) {
               // Hours and days take the same 22 values; day_rtt takes 6.
               const bool hours = table != rollup_table::day_rtt;
               // The values follow the bucket's column order and agree with each other: two runs,
               // the one at 10:00 down with 4 lost, the one at 10:30 reachable. So the leading
               // streak is 1 and ends at 10:00, the trailing streak is 0 with a null start, and
               // the longest is 1, from 10:00 to 10:00. The null carries a string type, so it is
               // still a typed value when bound.
               const QVariantList row =
                 hours ? QVariantList{ u"10.0.0.1"_s,
                                       u"北区'机房:1"_s,
                                       1,
                                       u""_s,
                                       u"2026-01-01 10:00:00"_s,
                                       u"2026-01-01 11:00:00"_s,
                                       2,
                                       2,
                                       1,
                                       0,
                                       0,
                                       4,
                                       u"2026-01-01 10:00:00"_s,
                                       u"2026-01-01 10:30:00"_s,
                                       1,
                                       u"2026-01-01 10:00:00"_s,
                                       0,
                                       QVariant(QMetaType(QMetaType::QString)),
                                       1,
                                       u"2026-01-01 10:00:00"_s,
                                       u"2026-01-01 10:00:00"_s,
                                       1 }
                       : QVariantList{ u"10.0.0.1"_s, u"北区'机房:1"_s, u"a"_s, u"2026-01-01 00:00:00"_s, 12, 3 };
               // Adding the list to itself appends it, giving 44 values or 12, which makes two
               // rows in one flat list.
               return rendered_of(rollup_rows_insert(d, table, row + row));
           } });
    // kind is captured by value because the pairs live only as long as this loop, while the case
    // runs later.
    for (const auto& [name, kind] : { std::pair(u"store"_s, rollup_lock::store),
                                      std::pair(u"make"_s, rollup_lock::make),
                                      std::pair(u"prune"_s, rollup_lock::prune) })
        cases.push_back({ u"lock_for_"_s + name, [kind](dialect d) { return rendered_of(rollup_lock_sql(d, kind)); } });
    cases.push_back({ u"statistics"_s, [](dialect d) { return rendered_of(rollup_statistics_sql(d)); } });
    return cases;
}

} // namespace

// Every statement of the rollup's upkeep, state, locks and prune, made for SQLite, PostgreSQL and Transact-SQL, is
// the text checked in under tests/network/sql/rollup: Transact-SQL's MERGE and application locks, which nothing here
// runs, are read in review.
TEST(rollup_statement_texts, every_statement_on_every_dialect)
{
    test_sql::expect_statement_texts(QString::fromUtf8(ZR_ROLLUP_SQL_DIR), rollup_cases());
}

// A status becomes a kind in one table: the SQL of a history row's kind binds the statuses of that table, in its
// order, and its CASE names the kinds kind_of_run gives them.
TEST(run_kinds, the_sql_and_the_function_read_one_table)
{
    const QVariantList values = run_kind_values();
    const QString sql = run_kind_sql();
    // Must stop the test on a mismatch, since the loop indexes measured_statuses by positions
    // taken from values.
    ASSERT_EQ(values.size(), qsizetype(measured_statuses().size()));
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QString status = values[i].toString();
        const run_kind k = kind_of_run(status, false, false);
        EXPECT_EQ(k, measured_statuses()[size_t(i)].kind) << status.toStdString();
        // The enumerator's own character is the letter in the SQL, so char(k) gives the exact
        // literal to look for after THEN.
        EXPECT_TRUE(sql.contains(u"THEN '%1'"_s.arg(QChar::fromLatin1(char(k))))) << sql.toStdString();
    }
    EXPECT_EQ(kind_of_run(u"未测"_s, false, false), run_kind::untested);
    // The flags outrank the status: the same measured status turns into behind with the first
    // flag, and into maintenance when both are set.
    EXPECT_EQ(kind_of_run(values[0].toString(), true, false), run_kind::behind);
    EXPECT_EQ(kind_of_run(values[0].toString(), true, true), run_kind::maintenance);
}

} // namespace zr
