#include "navigator/logic/navigator_statements.h"
#include "tests/support/expected_sql.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {

// The navigator's statements on every dialect are the texts checked in under tests/navigator/sql.
TEST(navigator_statement_texts, every_statement_on_every_dialect)
{
    test_sql::expect_statement_texts(QString::fromUtf8(ZR_NAVIGATOR_SQL_DIR),
                                     {
                                       { u"system_name"_s,
                                         [](dialect d) {
                                             const bound_sql s = navigator_sql::system_name(d);
                                             return test_sql::rendered{ s.sql, s.values };
                                         } },
                                     });
}

} // namespace zr
