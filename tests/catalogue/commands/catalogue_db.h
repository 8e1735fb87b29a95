#pragma once

#include "platform/core/transaction.h"

#include <QStringList>
#include <QTemporaryDir>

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

    // A catalogue row with the columns the commands read.
    void entry(const QString& name, const QString& parent, const QString& kind, const QString& code = QString());
    // A design row of an entry in one satellite table.
    void design(const QString& table, const QString& name);

private:
    QTemporaryDir dir_;
    QString path_;
    sqlite3* db_ = nullptr;
};

// The satellite tables.
QStringList satellite_tables();

} // namespace zr::test
