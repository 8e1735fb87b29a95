#include "tests/support/query_plan.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace zr::test_db {

result<QStringList> query_plan(transaction& t, const QString& statement, const QString& value)
{
    const bool sqlite = t.sql_dialect() == dialect::sqlite;
    const QString bound = QString(statement).replace(u'?', value);
    if (!sqlite)
        if (auto off = t.execute(u"SET enable_seqscan = off"_s); !off)
            return result<QStringList>::failure(off.error());
    const auto rows = t.select((sqlite ? u"EXPLAIN QUERY PLAN "_s : u"EXPLAIN "_s) + bound);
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
    static const QRegularExpression whole(uR"(^\s*(->\s*)?(SCAN |Seq Scan))"_s);
    const bool scans = !plan->filter(whole).isEmpty();
    const bool uses = plan->join(u'\n').contains(QRegularExpression(u"\\b%1\\b"_s.arg(index)));
    if (scans || !uses)
        return ::testing::AssertionFailure() << statement.toStdString() << (scans ? " reads a table whole" : "")
                                             << (uses ? "" : " does not use " + index.toStdString()) << ":\n"
                                             << plan->join(u'\n').toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace zr::test_db
