#pragma once

#include "platform/core/bulk_writer.h"
#include "platform/core/connection.h"
#include "platform/core/raw_cell.h"
#include "platform/core/result.h"
#include "platform/core/sql_dialect.h"
#include "platform/core/typed_binds.h"

#include <QSqlQuery>
#include <QVariant>

#include <optional>
#include <vector>

namespace zr {

using row_values = QVariantList;

// A database transaction as the windows use it: connect for one action, run statements with bound values, commit,
// disconnect. Every call tells its outcome as its result; sqlcode and sqlerrtext are the same outcome in the host's
// terms: 0 after success, 100 after a query that found no row, -1 after a failure, with the driver's text in
// sqlerrtext.
class transaction
{
public:
    transaction() = default;
    transaction(const transaction&) = delete;
    transaction& operator=(const transaction&) = delete;

    connection_params params;
    long sqlcode = 0;
    QString sqlerrtext;

    long connect();
    bool is_connected() const { return connection_.is_open(); }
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

    // Runs one data statement through the seams; the grid uses it for store.
    result<QSqlQuery> run(const QString& sql, const QVariantList& binds);

    // Reads a query's rows one at a time: row gets the first `columns` cells of each as the client library holds
    // them: no QVariant and no QString is made, texts stay UTF-8 bytes valid only during the call. SQLite's rows come
    // from its own handle, PostgreSQL's from libpq in one round trip where the result's types allow; any other
    // connection goes through the driver's values. The number of rows.
    result<long> read_cells(const QString& sql, const QVariantList& binds, int columns, const cell_reader& row);
    // As read_cells, for a query of any size: never more than `batch` rows are held at once, PostgreSQL's being
    // fetched through a cursor of the open transaction.
    result<long> stream_cells(const QString& sql, int columns, const cell_reader& row, int batch = 5000);

    // A writer of table's rows in its engine's bulk way (see bulk_writer), inside the open transaction; null where
    // the connection has none.
    result<std::unique_ptr<bulk_writer>> bulk_insert(const QString& table, const bulk_columns& columns);
    // The same with each value's type named: on PostgreSQL the values go over libpq too, typed as named, so that
    // a query read a chunk at a time by its last key needs no round trips of the driver's prepared statements.
    result<long> read_typed_cells(const QString& sql, const typed_binds& binds, int columns, const cell_reader& row);
    // Every row of a query, chunk rows a round trip over a cursor of the open transaction, where the connection
    // reads that way (PostgreSQL over libpq); empty otherwise, and the caller reads its chunks by other means.
    std::optional<result<long long>> read_cursor_cells(const QString& sql,
                                                       const typed_binds& binds,
                                                       long chunk,
                                                       int columns,
                                                       const cell_reader& row);

private:
    // Where sqlcode and sqlerrtext are set: from an outcome, with the code a success stands for.
    template<typename T>
    result<T> told(result<T> outcome, long success_code = 0);
    // A call that needs the connection open, and is not.
    template<typename T>
    result<T> not_connected();
    QVariantList bound(const QVariantList& binds) const;
    result<QSqlQuery> run_prepared(const QString& sql, const QVariantList& binds);
    result<long> read_driver_cells(const QString& sql, const QVariantList& binds, int columns, const cell_reader& row);

    connection connection_;
    int cursors_ = 0;
};

} // namespace zr
