/*
 * Describes the query for the sites of one network type as a data object shared by reference. The
 * column list, the select list and the numbers in meshwork_column follow one order and must change
 * together.
 */
#include "network/logic/d_help_mashwork.h"

using namespace Qt::StringLiterals;

namespace zr {

QString organisation_network()
{
    return u"临澜市地方税务局"_s;
}

const data_object& d_help_mashwork()
{
    // Built at the first call; later calls return the same object, so its address can stand for
    // it.
    static const data_object object = [] {
        data_object o;
        o.name = u"d_help_mashwork"_s;
        o.columns = {
            { u"meshwork_type"_s, column_type::text, 100, u"网络种类"_s },
            { u"id"_s, column_type::text, 20, u"Id号"_s },
            { u"id_name"_s, column_type::text, 100, u"名称"_s },
            { u"parent_name"_s, column_type::text, 100, u"父名称"_s },
            { u"join_typ"_s, column_type::text, 100, u"与父联接方式"_s },
            { u"no"_s, column_type::text, 100, u"备注"_s },
            { u"sx"_s, column_type::text, 10, u"排序"_s },
        };
        o.query = same_query(u"select meshwork_type, id, id_name, parent_name, join_typ, no, sx from help_meshwork "
                             u"where meshwork_type = :idd and no like :qx"_s);
        o.arguments = { u"idd"_s, u"qx"_s };
        o.sort = { { meshwork_column::sx, true } };
        return o;
    }();
    return object;
}

} // namespace zr
