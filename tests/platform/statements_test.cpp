#include "platform/core/core_statements.h"
#include "platform/core/data_object.h"
#include "platform/core/grid_statements.h"
#include "tests/support/expected_sql.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

using test_sql::rendered;
using test_sql::statement_case;

// A grid's data object with what its statements must get right: a column stored under another name, one that is
// not stored, a key of two columns, and arguments (one used twice, one written inside quoted text, where it is none).
const data_object& d_entries()
{
    static const data_object o = [] {
        data_object d;
        d.name = u"d_entries"_s;
        d.columns = {
            { u"name"_s, column_type::text, 100, {}, {}, true },
            { u"parent"_s, column_type::text, 100, {}, u"parent_name"_s, true },
            { u"rights"_s, column_type::text, 10, {}, {}, true },
            { u"shown"_s, column_type::text, 100, {}, {}, false },
        };
        d.query = same_query(u"select name, parent_name, rights, 'not :parent' as shown from entries "
                             u"where parent_name = :parent or name = :parent or rights like :rights"_s);
        d.arguments = { u"parent"_s, u"rights"_s };
        d.update_table = u"entries"_s;
        d.key_columns = { u"name"_s, u"parent"_s };
        return d;
    }();
    return o;
}

const std::vector<QVariant> before{ u"报表'A'"_s, QVariant(), u"TTFF"_s, u"x"_s };
const std::vector<QVariant> after{ u"报表'B'"_s, u"目录"_s, u"TTFF"_s, u"y"_s };

rendered grid_made(QString (*make)(const data_object&, const std::vector<QVariant>&, QVariantList*),
                   const std::vector<QVariant>& values)
{
    rendered r;
    r.sql = make(d_entries(), values, &r.values);
    return r;
}

// A statement only one dialect sends: the others' files say so.
statement_case only_on(dialect which, const QString& name, const std::function<QString()>& make)
{
    return { name, [which, make](dialect d) {
                return d == which ? rendered{ make(), {} } : rendered{ test_sql::not_sent, {} };
            } };
}

std::vector<statement_case> platform_cases()
{
    return {
        { u"grid_retrieval"_s,
          [](dialect d) {
              rendered r;
              // The second argument not given: it is bound as null.
              r.sql = retrieval_statement(d_entries(), d, { u"目录"_s }, &r.values);
              return r;
          } },
        { u"grid_insert"_s, [](dialect) { return grid_made(insert_statement, after); } },
        { u"grid_update"_s,
          [](dialect) {
              rendered r;
              // The name and the parent changed; the old parent, null, is found by IS NULL.
              r.sql = update_statement(d_entries(), before, after, { true, true, false, true }, &r.values);
              return r;
          } },
        { u"grid_delete"_s, [](dialect) { return grid_made(delete_statement, before); } },
        only_on(dialect::sqlite, u"sqlite_write_lock"_s, [] { return core_sql::sqlite_write_lock().join(u";\n"_s); }),
        only_on(dialect::postgresql,
                u"declare_cursor"_s,
                [] { return core_sql::declare_cursor(u"zr_rows"_s, u"select name from entries order by name"_s); }),
        only_on(dialect::postgresql, u"fetch_forward"_s, [] { return core_sql::fetch_forward(u"zr_rows"_s, 5000); }),
        only_on(dialect::postgresql, u"close_cursor"_s, [] { return core_sql::close_cursor(u"zr_rows"_s); }),
    };
}

TEST(platform_statement_texts, every_statement_on_every_dialect)
{
    test_sql::expect_statement_texts(QStringLiteral(ZR_SOURCE_DIR "/tests/platform/sql"), platform_cases());
}

} // namespace

} // namespace zr
