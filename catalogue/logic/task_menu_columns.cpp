/*
 * Supplies column definitions and the SELECT that goes with them; both list sql_id, parenid and
 * sql_nono in the same order, so change them together.
 */
#include "catalogue/logic/task_menu_columns.h"

using namespace Qt::StringLiterals;

namespace zr {

std::vector<column_def> task_menu_columns()
{
    return {
        { u"sql_id"_s, column_type::text, 100, u"Sql Id"_s, QString(), true },
        { u"parenid"_s, column_type::text, 100, u"Parenid"_s, QString(), true },
        { u"sql_nono"_s, column_type::text, 100, u"Sql Nono"_s, QString(), true },
    };
}

QString task_menu_query()
{
    return u"SELECT sql_id, parenid, sql_nono FROM sql_type WHERE sql_nono LIKE 'LWM%' AND sql_qx = '"_s + u"文件夹"_s +
           u"'"_s;
}

} // namespace zr
