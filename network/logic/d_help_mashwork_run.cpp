/*
 * Defines the result grid of a ping run as one static data object and moves its rows between the
 * database and the callers. retrieve_run_sites gives a grid this definition and the transaction,
 * then reads the rows; run_addresses takes the addresses out of the grid once it is filled. The
 * sort, the display order and the address lookup all go by column number, so they rest on the
 * order of the column list.
 */
#include "network/logic/d_help_mashwork_run.h"

#include "network/logic/d_help_mashwork.h"

using namespace Qt::StringLiterals;

namespace zr {

const data_object& d_help_mashwork_run()
{
    static const data_object object = [] {
        data_object o;
        o.name = u"d_help_mashwork_run"_s;
        // The same order as the select list below and the numbers of meshwork_run_column, counted
        // from 1: id stands seventh here and is 7 there. A column moved in one place must move in
        // all three.
        o.columns = {
            { u"id_name"_s, column_type::text, 100, u"地址名称"_s },
            { u"join_typ"_s, column_type::text, 100, u"联接方式"_s },
            { u"compute_0003"_s, column_type::text, 0, u"通讯质量"_s },
            { u"compute_0004"_s, column_type::text, 0, u"通讯指标"_s },
            { u"compute_0005"_s, column_type::text, 0, u"通讯状态"_s },
            { u"parent_name"_s, column_type::text, 100, u"父地址名称"_s },
            { u"id"_s, column_type::text, 20, u"IP地址"_s },
            { u"no"_s, column_type::text, 100, u"网络备注"_s },
            { u"sx"_s, column_type::text, 10, u"排序"_s },
        };
        // :id is compared with meshwork_type, not with the column id. The condition on parent_name
        // also drops rows where it is null, since a comparison with null is not true in SQL.
        o.query = same_query(u"select id_name, join_typ, '' as compute_0003, '' as compute_0004, '' as compute_0005, "
                             u"parent_name, id, no, sx from help_meshwork where meshwork_type = :id and "
                             u"(id_name = :id_name or parent_name = :id_name) and parent_name <> '\\root' and "
                             u"no like :qx"_s);
        // retrieve_run_sites passes its three values by position in this order.
        o.arguments = { u"id"_s, u"id_name"_s, u"qx"_s };
        o.sort = { { meshwork_run_column::sx, true } };
        return o;
    }();
    return object;
}

std::vector<int> meshwork_run_display_columns()
{
    using c = meshwork_run_column;
    return { c::id_name, c::join_typ, c::status, c::quality, c::score, c::parent_name, c::id, c::no };
}

result<long> retrieve_run_sites(grid& g, transaction& db, const QString& site_name, const QString& rights_pattern)
{
    // The definition is a single static object, so comparing addresses tells whether g already has
    // it.
    if (g.dataobject() != &d_help_mashwork_run())
        g.set_dataobject(&d_help_mashwork_run());
    g.set_transaction(&db);
    // A negative count is a failure; 0 is a success with no rows.
    const long n = g.retrieve({ organisation_network(), site_name, rights_pattern });
    if (n < 0)
        return result<long>::failure(g.last_error());
    return success(n);
}

std::vector<QString> run_addresses(const grid& g)
{
    std::vector<QString> addresses;
    addresses.reserve(size_t(g.row_count()));
    // Grid rows are numbered from 1, so the last row is row_count() itself.
    for (long r = 1; r <= g.row_count(); ++r)
        addresses.push_back(g.text(r, meshwork_run_column::id));
    return addresses;
}

} // namespace zr
