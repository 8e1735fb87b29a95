/*
 * Describes the catalogue grid as data objects: one selects every row of sql_type, the other the
 * single row named by its argument. Each is built on its first call and handed out by reference
 * from then on. The one-row form copies the other and extends its query, so both keep the same
 * columns.
 */
#include "catalogue/logic/d_vorden_tool.h"

using namespace Qt::StringLiterals;

namespace zr {

const data_object& d_vorden_tool()
{
    static const data_object o = [] {
        data_object d;
        d.name = u"d_vorden_tool"_s;
        d.columns = {
            { u"sql_id"_s, column_type::text, 100, u"查询名称"_s },
            { u"parenid"_s, column_type::text, 100, u"父查询名"_s },
            { u"sql_qx_nr"_s, column_type::text, 20, u"使用权限"_s },
            { u"sql_user"_s, column_type::text, 20, u"查询设计者"_s },
            { u"sql_branch"_s, column_type::text, 100, u"使用部门"_s },
            { u"sql_date"_s, column_type::text, 20, u"设计时间"_s },
            { u"compute_0007"_s, column_type::text, 1, QString() },
            { u"compute_0008"_s, column_type::integer, 0, QString() },
            { u"sql_nono"_s, column_type::text, 100, u"备注"_s },
            { u"sql_no"_s, column_type::long_text, 0, u"查询说明"_s },
            { u"sql_qx"_s, column_type::text, 10, u"Sql Qx"_s },
        };
        // The select list must keep the order of the columns above and of vorden_tool_col; NULL AS
        // sql_no holds place 10 so that sql_qx stays 11.
        d.query =
          same_query(u"SELECT sql_id, parenid, sql_qx_nr, sql_user, sql_branch, sql_date, '\\' AS compute_0007, "
                     "0 AS compute_0008, sql_nono, NULL AS sql_no, sql_qx FROM sql_type"_s);
        return d;
    }();
    return o;
}

const data_object& d_vorden_tool_entry()
{
    static const data_object o = [] {
        data_object d = d_vorden_tool();
        d.name = u"d_vorden_tool_entry"_s;
        // The condition is appended as text, so the query of d_vorden_tool must end without a
        // WHERE or ORDER BY.
        d.query = [](dialect x) { return d_vorden_tool().query(x) + u" WHERE sql_id = :sql_id"_s; };
        d.arguments = { u"sql_id"_s };
        return d;
    }();
    return o;
}

} // namespace zr
