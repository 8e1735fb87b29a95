#pragma once

#include "catalogue/logic/commands/catalogue_writes.h"
#include "platform/core/transaction.h"
#include "tests/support/seeds.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <ostream>

struct sqlite3;

// Readable texts in the failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace zr::test {

// A fresh SQLite system database with the project's schema, in a temporary folder. Rows are seeded and read back
// through SQLite's own interface, beside the connection under test.
class catalogue_db
{
public:
    catalogue_db();
    // A copy of another database's file, rows and all.
    explicit catalogue_db(catalogue_db& original);
    ~catalogue_db();
    catalogue_db(const catalogue_db&) = delete;
    catalogue_db& operator=(const catalogue_db&) = delete;

    connection_params params() const;
    void exec(const QString& sql);
    // One text per row: the columns joined with "|", nulls as "<null>".
    QStringList rows(const QString& query);
    // Every catalogue and satellite row, in a fixed order: equal before and after means nothing changed.
    QStringList everything();

    // A catalogue row with the columns the commands read, and a design row, as tests/support seeds them.
    void entry(const QString& name, const QString& parent, const QString& kind, const QString& code = QString());
    void design(const QString& table, const QString& name);

private:
    void run(const seed_statement& statement);

    QTemporaryDir dir_;
    QString path_;
    sqlite3* db_ = nullptr;
};

// Fails the statements of run one at a time, the first, then the second and so on, each time on a fresh copy of
// seeded, until run gets through. Every run that fails must end failed with the injected text and leave state(copy)
// as it was. The number of runs that failed; never getting through fails the test.
int fail_each_statement(catalogue_db& seeded,
                        const char* what,
                        const std::function<write_outcome(transaction&)>& run,
                        const std::function<QStringList(catalogue_db&)>& state);

} // namespace zr::test
