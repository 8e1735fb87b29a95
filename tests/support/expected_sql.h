#pragma once

#include "platform/core/sql_dialect.h"
#include "platform/core/sql_statement.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

namespace zr::test_sql {

// A statement as a module makes it: its text and its bound values, for one dialect.
struct rendered
{
    QString sql;
    QVariantList values;
};

// What the files say of a statement that a dialect does not send.
inline const QString not_sent = QStringLiteral("-- not sent on this dialect");

// A statement as a statements file makes it; one a dialect does not send (none given) as not_sent; statements that
// run one after another as one text, each ended by ";" and a new line but the last, their values in order.
rendered rendered_of(const bound_sql& s);
rendered rendered_of(const typed_sql& s);
rendered rendered_of(const std::optional<bound_sql>& s);
rendered rendered_of(const std::vector<bound_sql>& statements);

// One statement of a module, made with fixed parameters for every dialect.
struct statement_case
{
    QString name; // the file name's stem: letters, digits, _ and -
    std::function<rendered(dialect)> make;
};

// The expected texts of a module's statements, checked in beside its tests as FOLDER/NAME.DIALECT.sql: the statement
// as the server is sent it, then a line "-- values:" and each bound value on a line of its own. Every case is made
// for SQLite, PostgreSQL and Transact-SQL and compared with its file; a file that no case names is an error too, so
// that a statement taken out takes its texts with it. With ZR_WRITE_EXPECTED_SQL set the files are written instead
// (scripts/expected-sql), to be read in the diff before they are committed.
void expect_statement_texts(const QString& folder, const std::vector<statement_case>& cases);

// The file's text for one rendered statement.
QString expected_text(const rendered& r);

} // namespace zr::test_sql
