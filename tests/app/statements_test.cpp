/*
 * Builds the application's SQL statements for a given dialect and compares their texts with what
 * is kept under tests/app/sql. The list of cases pairs a name with a function from dialect to
 * rendered text and values, and the one test hands that list to the shared checker. The statements
 * are only built here, with no connection involved.
 */
#include "app/app_statements.h"
#include "tests/support/expected_sql.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

using test_sql::rendered;
using test_sql::rendered_of;
using test_sql::statement_case;

// The locks in order, one statement a line, each marked with whether its row is read.
rendered locks(dialect d)
{
    const auto all = app_sql::lock_tables(d, { u"sql_type"_s, u"report_version"_s });
    // A dialect with no lock statements gets the explicit not_sent mark; falling through to the
    // loop would leave an empty text instead.
    if (all.empty())
        return { test_sql::not_sent, {} };
    rendered r;
    for (const app_sql::table_lock& l : all) {
        r.sql += l.statement.sql + (l.reads_a_row ? u"; -- its row read\n"_s : u";\n"_s);
        // The values of all the locks run together in one list, in the order of the statements
        // above them.
        r.values += l.statement.values;
    }
    return r;
}

// The lambdas capture the local names and columns by value because they are called after this
// function has returned; references would dangle.
std::vector<statement_case> app_cases()
{
    namespace a = app_sql;
    // A table as copy-db names it: schema-qualified on a server's "Report" part.
    const QString table = u"sql_type"_s;
    const QString report_table = u"report.login_id"_s;
    // One column has the flag off and one has it on, so the rendered read covers both.
    const std::vector<a::read_column> columns{ { u"sql_id"_s, false }, { u"sql_date"_s, true } };
    return {
        { u"copy_no_rows"_s, [table](dialect d) { return rendered_of(a::no_rows(d, table)); } },
        { u"copy_read_rows"_s, [table, columns](dialect d) { return rendered_of(a::read_rows(d, table, columns)); } },
        { u"copy_insert_rows"_s,
          [report_table](dialect d) {
              return rendered_of(a::insert_rows(d, report_table, { u"user_code"_s, u"user_name"_s }, 3));
          } },
        { u"copy_read_only_snapshot"_s, [](dialect d) { return rendered_of(a::read_only_snapshot(d)); } },
        { u"copy_lock_tables"_s, locks },
        { u"copy_count_rows"_s, [table](dialect d) { return rendered_of(a::count_rows(d, table)); } },
        { u"copy_delete_rows"_s, [table](dialect d) { return rendered_of(a::delete_rows(d, table)); } },
        { u"existing_columns"_s, [](dialect d) { return rendered_of(a::existing_columns(d, false, u"Report"_s)); } },
        { u"existing_report_columns"_s,
          [](dialect d) { return rendered_of(a::existing_columns(d, true, u"Report"_s)); } },
        { u"add_column"_s,
          [](dialect d) {
              return rendered_of(a::add_column(d, u"help_meshwork_history"_s, u"probe varchar(64) NULL"_s));
          } },
        { u"server_identity"_s, [](dialect d) { return rendered_of(a::server_identity(d)); } },
        { u"init_report_database_id"_s, [](dialect d) { return rendered_of(a::report_database_id(d, u"Report"_s)); } },
        { u"init_quiet_notices"_s, [](dialect d) { return rendered_of(a::quiet_notices(d)); } },
        { u"init_demo_date_format"_s, [](dialect d) { return rendered_of(a::demo_date_format(d)); } },
        { u"init_create_right"_s, [](dialect d) { return rendered_of(a::create_right(d, u"report"_s)); } },
        { u"system_tables_there"_s, [](dialect d) { return rendered_of(a::system_tables_there(d)); } },
        { u"sql_type_entries"_s,
          [](dialect d) {
              // This builder's result is used directly as the SQL text, so it is paired here with
              // an empty value list instead of going through rendered_of.
              return rendered{ a::sql_type_entries_query(d), {} };
          } },
    };
}

TEST(app_statement_texts, every_statement_on_every_dialect)
{
    // ZR_SOURCE_DIR must be a string literal, since it is joined to the path at compile time.
    test_sql::expect_statement_texts(QStringLiteral(ZR_SOURCE_DIR "/tests/app/sql"), app_cases());
}

} // namespace

} // namespace zr
