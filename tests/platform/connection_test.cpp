/*
 * Checks the connection text built from connection_params: a whole ODBC string in one test, the
 * option string for the server drivers in the other. Both compare exact text, so order, separators
 * and quoting are all fixed here.
 */
#include "platform/core/connection.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace zr;

namespace {

struct odbc_case
{
    zr::dialect sql_dialect;
    QString odbc, user, password, options, application_name, expected;
};

// Values with separators are braced, a brace inside doubled; a UID already in the string stays; the session's name
// goes to psqlODBC through pqopt, to the other drivers as WSID.
TEST(connection_strings, odbc_values_are_braced_only_where_they_must_be)
{
    // In the second case p;w} has its brace doubled and is then wrapped, giving {p;w}}}, and the
    // semicolon already ending the DSN is not repeated. In the fourth, quote and backslash are
    // first escaped for libpq, then the whole option list is braced for ODBC.
    const odbc_case cases[] = {
        { dialect::tsql, u"DSN=x"_s, u"sa"_s, {}, {}, u"A001"_s, u"DSN=x;UID=sa;WSID=A001;"_s },
        { dialect::tsql, u"DSN=x;UID=me;"_s, u"sa"_s, u"p;w}"_s, {}, {}, u"DSN=x;UID=me;PWD={p;w}}};"_s },
        { dialect::tsql, {}, u"a b"_s, {}, {}, u"x=y"_s, u"UID={a b};WSID={x=y};"_s },
        { dialect::postgresql,
          u"Driver={PostgreSQL Unicode};Server=h"_s,
          {},
          {},
          u"sslmode=disable"_s,
          u"O'Ne\\il"_s,
          u"Driver={PostgreSQL Unicode};Server=h;pqopt={sslmode=disable application_name='O\\'Ne\\\\il'};"_s },
        { dialect::postgresql, u"DSN=pg"_s, {}, {}, {}, {}, u"DSN=pg;"_s },
    };
    for (const odbc_case& c : cases) {
        connection_params params;
        params.sql_dialect = c.sql_dialect;
        params.odbc = c.odbc;
        params.user = c.user;
        params.options = c.options;
        params.application_name = c.application_name;
        EXPECT_EQ(odbc_connection_string(params, c.password), c.expected) << c.expected.toStdString();
    }
}

TEST(connection_strings, libpq_options_carry_the_application_name_quoted)
{
    connection_params params;
    params.sql_dialect = dialect::postgresql;
    params.application_name = u"A'1"_s;
    EXPECT_EQ(server_connect_options(params), u"application_name='A\\'1'"_s);
    params.options = u"connect_timeout=5"_s;
    EXPECT_EQ(server_connect_options(params), u"connect_timeout=5 application_name='A\\'1'"_s);
    params.driver = u"QMYSQL"_s;
    // The dialect is still PostgreSQL; the driver alone now keeps the name out.
    EXPECT_EQ(server_connect_options(params), u"connect_timeout=5"_s);
}

} // namespace
