/*
 * Asks the database for the plan of a statement and judges from its text whether an index serves
 * it. query_plan fetches the plan lines in the form of either dialect; served_by_index matches
 * them against patterns and, on failure, puts the whole plan in the message.
 */
#include "tests/support/query_plan.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace zr::test_db {

result<QStringList> query_plan(transaction& t, const QString& statement, const QString& value)
{
    const bool sqlite = t.sql_dialect() == dialect::sqlite;
    // The value goes in as SQL text, so a string must bring its own quotes; "id = ?" with 7
    // becomes "id = 7". A question mark inside a literal is replaced too.
    const QString bound = QString(statement).replace(u'?', value);
    if (!sqlite)
        if (auto off = t.execute(u"SET enable_seqscan = off"_s); !off)
            return result<QStringList>::failure(off.error());
    const auto rows = t.select((sqlite ? u"EXPLAIN QUERY PLAN "_s : u"EXPLAIN "_s) + bound);
    // Comes before the check of rows, so that a failed EXPLAIN does not skip it.
    if (!sqlite)
        (void)t.execute(u"RESET enable_seqscan"_s);
    if (!rows)
        return result<QStringList>::failure(rows.error());
    QStringList plan;
    for (const row_values& r : *rows)
        plan << r.at(sqlite ? 3 : 0).toString(); // SQLite's rows: id, parent, unused, detail
    return success(plan);
}

::testing::AssertionResult served_by_index(transaction& t,
                                           const QString& statement,
                                           const QString& value,
                                           const QString& index)
{
    const auto plan = query_plan(t, statement, value);
    if (!plan)
        return ::testing::AssertionFailure() << plan.error().toStdString();
    // SQLite also scans what is no table: a constant row, and a subquery in FROM (a co-routine or materialised).
    static const QRegularExpression made(uR"(^(CO-ROUTINE|MATERIALIZE) (\S+))"_s);
    // "SCAN t USING INDEX i" matches too, so walking a whole index counts as a scan, while "SEARCH
    // t" does not. A "Seq Scan" line captures no name, so it is never excused by not_tables.
    static const QRegularExpression whole(uR"(^\s*(?:->\s*)?(?:SCAN (\S+)|Seq Scan))"_s);
    QStringList not_tables{ u"CONSTANT"_s };
    for (const QString& line : *plan)
        if (const auto m = made.match(line); m.hasMatch())
            not_tables << m.captured(2);
    bool scans = false;
    for (const QString& line : *plan)
        if (const auto m = whole.match(line); m.hasMatch())
            scans = scans || !not_tables.contains(m.captured(1));
    // The word boundaries keep ix_run from being found inside ix_run_time.
    const bool uses = plan->join(u'\n').contains(QRegularExpression(u"\\b%1\\b"_s.arg(index)));
    if (scans || !uses)
        return ::testing::AssertionFailure() << statement.toStdString() << (scans ? " reads a table whole" : "")
                                             << (uses ? "" : " does not use " + index.toStdString()) << ":\n"
                                             << plan->join(u'\n').toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace zr::test_db
