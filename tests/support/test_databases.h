#pragma once

#include "platform/core/transaction.h"
#include "platform/testing/test_server.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace zr::test_db {

// A fresh SQLite file with one table, or a fresh schema on the PostgreSQL test server.
struct test_database
{
    QTemporaryDir dir;
    connection_params params;
    QString schema; // PostgreSQL only
    ~test_database();
};

std::unique_ptr<test_database> sqlite_database();
// The PostgreSQL test server the ZR_PG_* variables name (test_server.h); every field empty without one.
const test_server::server& pg_server();
// Null (and the test skipped, or failed when ZR_REQUIRE_PG is set) without a server. The server is the one
// test_server::from_environment() names, as for vorden-scenario.
std::unique_ptr<test_database> postgresql_database(bool odbc = false);

// The rows of a query read cell by cell, each cell the value it stands for: the driver's own value where the row came
// through a driver, else the cell as a value.
using value_rows = std::vector<std::vector<QVariant>>;
result<long> read_values(transaction& t, const QString& sql, const QVariantList& binds, int columns, value_rows* rows);

} // namespace zr::test_db

#define ZR_NEED_DATABASE(db)                                                                                           \
    if (!(db)) {                                                                                                       \
        if (qEnvironmentVariableIsSet("ZR_REQUIRE_PG"))                                                                \
            FAIL() << "the PostgreSQL test server is required";                                                        \
        GTEST_SKIP() << "no PostgreSQL test server";                                                                   \
    }
