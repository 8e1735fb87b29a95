#pragma once

#include "platform/core/transaction.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace zr::test {

// Whether the rollup in the database (help_meshwork_hour, help_meshwork_day, help_meshwork_day_rtt) is the one made
// afresh from the history, row by row: every row made afresh is there; every kept row that is read as it is
// (in_order = 1) equals its row made afresh in every column; a row read from its runs (in_order = 0: runs came in
// out of order, or a prune cut its span) only has to be there; the histogram's rows are the same rows with the same
// counts. Made afresh in the open transaction on t and rolled back.
::testing::AssertionResult rollup_agrees_with_history(transaction& t);

// The schema scripts' statements of the dialect that make the tables of the network monitor.
QStringList network_schema(dialect d);

} // namespace zr::test
