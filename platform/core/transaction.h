#pragma once

#include "platform/core/connection_settings.h"
#include "platform/core/result.h"
#include "platform/core/sql_dialect.h"
#include "platform/core/result.h"
#include "platform/core/sql_dialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace zr {

using row_values = QVariantList;

// One cell of a row being read, as the database client holds it; text and bytes point into the client's buffer and
// stay valid only while the row is handed over.
struct raw_cell
{
    enum class kind : unsigned char {
        null,
        integer,
        real,
        text, // UTF-8
        bytes,
    };
    kind type = kind::null;
    long long integer = 0;
    double real = 0;
    const char* data = nullptr;
    long long size = 0;
    // The driver's own value, when the row came through a Qt driver: what the cell is made from.
    const QVariant* driver_value = nullptr;

    // The cell as a value, as a driver would have given it.
    QVariant value() const;
};
// Gets `columns` cells of one row.
using cell_reader = std::function<void(const raw_cell* cells)>;

// A database transaction as the windows use it: connect for one action, run statements with bound values, commit,
// disconnect. sqlcode is 0 after success, 100 after a query that found no row, -1 after a failure, with the
// driver's text in sqlerrtext.
class transaction
{
public:
    transaction() = default;
    ~transaction();
    transaction(const transaction&) = delete;
    transaction& operator=(const transaction&) = delete;

    connection_params params;
    long sqlcode = 0;
    QString sqlerrtext;

    long connect();
    bool is_connected() const { return connected_; }
    status commit();
    status rollback();
    // Commits what is open, then closes the connection.
    status disconnect();

    // Makes the open transaction the only one that holds resource until it ends, so that the work of two
    // connections on that resource cannot interleave: SQLite takes its write lock now (BEGIN IMMEDIATE, waiting up
    // to the busy timeout), PostgreSQL a transaction-scoped advisory lock, Transact-SQL an application lock owned by
    // the transaction. Call it before the transaction has read anything.
    status lock_for_change(const QString& resource);

    zr::dialect sql_dialect() const { return params.sql_dialect; }
    // The qualified name of a table of the "Report" database in this dialect.
    QString report_table(const QString& table) const;

    // A statement with bound values (positional "?" placeholders); the number of rows it touched.
    result<long long> execute(const QString& sql, const QVariantList& binds = {});
    // A query; all rows.
    result<std::vector<row_values>> select(const QString& sql, const QVariantList& binds = {});
    // An embedded single-row query: the first row, or none (sqlcode 100).
    result<std::optional<row_values>> select_row(const QString& sql, const QVariantList& binds = {});

    // Runs one data statement through the seams; the grid uses it for retrieval and store.
    result<QSqlQuery> run(const QString& sql, const QVariantList& binds);

    // Reads a query's rows one at a time: row gets the first `columns` cells of each (null, number or text as the
    // database holds them), to take them over. SQLite's rows come straight from its own handle, without a driver's
    // cells in between. The number of rows.
    using row_reader = std::function<void(std::vector<QVariant>& cells)>;
    result<long> read(const QString& sql, const QVariantList& binds, int columns, const row_reader& row);

    // The same, the cells as the client library holds them: no QVariant and no QString is made, texts stay UTF-8
    // bytes valid only during the call. SQLite's rows come from its own handle, PostgreSQL's from libpq in one round
    // trip where the result's types allow; any other connection goes through the driver's values.
    result<long> read_cells(const QString& sql, const QVariantList& binds, int columns, const cell_reader& row);

private:
    status fail_with(const QString& text);
    status open_sqlite(QSqlDatabase& db);
    void configure_server(QSqlDatabase& db);
    QVariant bind_value(const QVariant& v) const;
    result<QSqlQuery> run_prepared(const QString& sql, const QVariantList& binds);
    std::optional<result<long>> read_sqlite(const QString& sql,
                                            const QVariantList& binds,
                                            int columns,
                                            const cell_reader& row);

    QString name_;
    bool connected_ = false;
};

// Text that a driver error carries, without noise.
QString driver_error_text(const QSqlError& error);

} // namespace zr
