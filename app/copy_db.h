#pragma once

#include "platform/core/result.h"
#include "platform/core/transaction.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace zr {

struct copy_db_options
{
    bool replace = false;                            // empty a target that has rows first, instead of refusing it
    std::function<void(const QString& line)> report; // one line per table copied
};

// What one table held on both sides after the copy.
struct copied_table
{
    QString table;
    long long rows = 0;
    quint64 checksum = 0;
};

// Copies every table of the system database and of "Report" from the database `from` describes into the one `to`
// describes, columns by name, in one transaction on the target. Before committing, the target's rows are read back
// and their count and checksum compared with what was read from the source; any failure leaves the target as it
// was. A target with rows is refused unless options.replace.
result<std::vector<copied_table>> copy_database(const connection_params& from,
                                                const connection_params& to,
                                                const copy_db_options& options);

// An order-independent checksum of rows: equal rows give equal sums whatever the order the server returns them in.
class row_checksum
{
public:
    void add(const QVariantList& row);
    // A row as its cells: the same sum as the values the cells stand for.
    void add(const raw_cell* cells, int columns);
    quint64 sum() const { return sum_; }
    long long rows() const { return rows_; }

private:
    void add_text(QByteArrayView text);
    void add_key();

    std::string key_; // the row being added, each value tagged; kept for its capacity
    quint64 sum_ = 0;
    long long rows_ = 0;
};

} // namespace zr
