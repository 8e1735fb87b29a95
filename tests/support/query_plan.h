#pragma once

#include "platform/core/result.h"
#include "platform/core/transaction.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace zr::test_db {

// How the server would run a statement, one line a step, each "?" of the statement taken as the literal value: SQLite's
// EXPLAIN QUERY PLAN; PostgreSQL's EXPLAIN with sequential scans priced out of reach, since on a table of a few rows
// the planner scans whatever indexes there are, so that a scan left in the plan means no index can serve it.
result<QStringList> query_plan(transaction& t, const QString& statement, const QString& value);

// Whether the plan of the statement uses the index and reads no table whole.
::testing::AssertionResult served_by_index(transaction& t,
                                           const QString& statement,
                                           const QString& value,
                                           const QString& index);

} // namespace zr::test_db
