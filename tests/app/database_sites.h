#pragma once

#include "platform/core/transaction.h"
#include "tests/support/test_databases.h"

#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace zr::test {

// What a run of the vorden program gave.
struct outcome
{
    int exit_code = -1;
    QString out;
    QString err;
};
// working_directory: the folder it runs in, the test's own when empty. A run that has not ended after wait_ms (-1:
// no limit) is killed, and its exit code is -1: a window that should never have opened does not hang the test.
outcome vorden(const QStringList& args, const QString& working_directory = {}, int wait_ms = -1);

// A place for the system's database, described by a settings file of its own: two SQLite files in a fresh folder,
// or a fresh schema with its "Report" schema on the PostgreSQL test server, reached through QPSQL or psqlODBC.
class database_site
{
public:
    static std::unique_ptr<database_site> sqlite();
    // Null without a test server. login: the server login to connect as, which may then use the schema but not
    // create in it (by default the test database's owner).
    static std::unique_ptr<database_site> postgresql(bool odbc, const QString& login = {});
    ~database_site();

    QString settings() const { return dir_.filePath(QStringLiteral("vorden.ini")); }
    connection_params params() const;
    bool on_server() const { return server_ != nullptr; }
    const QString& schema() const { return server_->schema; }

    // Runs statements in one transaction; the error text, empty when they all ran.
    QString run(const QStringList& statements) const;
    // The first value of a query's first row (invalid when it found none or failed).
    QVariant value(const QString& sql, const QVariantList& binds = {}) const;
    // Every table's rows, each row as one text with its values' types, in sorted order.
    std::map<QString, QStringList> contents() const;
    // The tables, columns and indexes the database holds.
    QStringList shape() const;

private:
    database_site() = default;
    QTemporaryDir dir_;
    std::unique_ptr<test_db::test_database> server_; // the schema on the test server, dropped with the site
};

// The site with the schema made on it (init-db), and the demo data when asked; null (and a failure added) when that
// failed, and null as it came without a server.
std::unique_ptr<database_site> prepared(std::unique_ptr<database_site> site, bool demo = false);

} // namespace zr::test

#define ZR_NEED_SITE(site)                                                                                             \
    if (!(site)) {                                                                                                     \
        if (qEnvironmentVariableIsSet("ZR_REQUIRE_PG"))                                                                \
            FAIL() << "the PostgreSQL test server is required";                                                        \
        GTEST_SKIP() << "no PostgreSQL test server";                                                                   \
    }
