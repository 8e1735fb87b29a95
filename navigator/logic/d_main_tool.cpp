/*
 * Describes the navigator's folder query. The table name and folder kind come from functions that
 * the change-following code also uses, so both test the same rows.
 */
#include "navigator/logic/d_main_tool.h"

using namespace Qt::StringLiterals;

namespace zr {

const data_object& d_main_tool()
{
    // Built once, on the first call. The columns must keep the order of the select list and of the
    // numbers in main_tool_column.
    static const data_object object = [] {
        data_object o;
        o.name = u"d_main_tool"_s;
        o.columns = {
            { u"sql_id"_s, column_type::text, 100, u"Sql Id"_s },
            { u"parenid"_s, column_type::text, 100, u"Parenid"_s },
            { u"sql_qx_nr"_s, column_type::text, 20, u"Sql Qx Nr"_s },
            { u"sql_no"_s, column_type::long_text, 0, u"Sql No"_s },
            { u"sql_qx"_s, column_type::text, 10, u"Sql Qx"_s },
            { u"sql_nono"_s, column_type::text, 100, u"Sql Nono"_s },
        };
        // A folder coded "L01" is read, one coded "A01" is not.
        o.query =
          same_query(u"select sql_id, parenid, sql_qx_nr, sql_no, sql_qx, sql_nono from "_s + main_tool_table() +
                     u" where sql_qx = '"_s + main_tool_folder_kind() + u"' and sql_nono like 'L%'"_s);
        return o;
    }();
    return object;
}

QString main_tool_table()
{
    return u"sql_type"_s;
}

QString main_tool_folder_kind()
{
    return u"文件夹"_s;
}

} // namespace zr
