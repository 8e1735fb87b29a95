#pragma once

#include "platform/core/sql_dialect.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zr {

enum class column_type { text, long_text, integer, decimal, datetime };

struct column_def
{
    QString name; // the column's name in the grid
    column_type type = column_type::text;
    int width = 0;          // text columns: bytes
    QString header;         // header text; empty: none
    QString db_column = {}; // the table column it stores into; empty: same as name
    bool updatable = false;
};

struct sort_key
{
    int column = 0; // 1-based
    bool ascending = true;
};

// A data object: a column list, a retrieval query with optional named arguments (":name" in the query text), an
// optional sort applied after each retrieval, and optional update settings.
struct data_object
{
    QString name;
    std::vector<column_def> columns;
    // The retrieval query for a dialect.
    std::function<QString(zr::dialect)> query;
    QStringList arguments;      // argument names, in the order retrieve() receives them
    std::vector<sort_key> sort; // applied after each retrieval
    QString update_table;       // empty: read-only
    QStringList key_columns;    // grid column names that identify a row in update_table

    // 1-based column number of a grid column name; 0 when there is none.
    int column(const QString& column_name) const;
    bool updatable() const { return !update_table.isEmpty(); }
};

// A query that is the same in every dialect.
std::function<QString(zr::dialect)> same_query(QString sql);

} // namespace zr
