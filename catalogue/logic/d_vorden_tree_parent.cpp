/*
 * Describes, once, the read of one parent's task-menu rows, updatable by sql_id.
 */
#include "catalogue/logic/d_vorden_tree_parent.h"

#include "catalogue/logic/task_menu_columns.h"

using namespace Qt::StringLiterals;

namespace zr {

const data_object& d_vorden_tree_parent()
{
    static const data_object o = [] {
        data_object d;
        d.name = u"d_vorden_tree_parent"_s;
        d.columns = task_menu_columns();
        // Appended with AND, so task_menu_query() has to end inside its WHERE clause.
        d.query = same_query(task_menu_query() + u" AND parenid = :idd"_s);
        d.arguments = { u"idd"_s };
        // Column 3 of the shared list, ascending.
        d.sort = { sort_key{ 3, true } };
        d.update_table = u"sql_type"_s;
        d.key_columns = { u"sql_id"_s };
        return d;
    }();
    return o;
}

} // namespace zr
