/*
 * Describes, once, the read of the task-menu rows through the shared columns and query, plus the
 * table and key for writing them back.
 */
#include "catalogue/logic/d_vorden_tree.h"

#include "catalogue/logic/task_menu_columns.h"

using namespace Qt::StringLiterals;

namespace zr {

const data_object& d_vorden_tree()
{
    static const data_object o = [] {
        data_object d;
        d.name = u"d_vorden_tree"_s;
        d.columns = task_menu_columns();
        d.query = same_query(task_menu_query());
        d.update_table = u"sql_type"_s;
        d.key_columns = { u"sql_id"_s };
        return d;
    }();
    return o;
}

} // namespace zr
