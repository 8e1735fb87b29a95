/*
 * Describes the version rows of report_version to the grid in two data objects that differ only in
 * name, so both views read, key and store alike. Each is built on first use and shared as a
 * constant.
 */
#include "helpdesk/logic/help_version_data.h"

#include "helpdesk/logic/helpdesk_statements.h"

using namespace Qt::StringLiterals;

namespace zr {

namespace {

data_object make_version_object(const QString& name)
{
    data_object o;
    o.name = name;
    // The order must match the select list of version_rows_query and the numbers in
    // version_column.
    o.columns = {
        { u"version_number"_s, column_type::text, 50, {}, {}, true },
        { u"version_text"_s, column_type::long_text, 0, {}, {}, true },
    };
    o.query = helpdesk_sql::version_rows_query;
    o.arguments = { u"id"_s };
    o.update_table = u"report_version"_s;
    o.key_columns = { u"version_number"_s };
    return o;
}

} // namespace

const data_object& d_help_version()
{
    static const data_object o = make_version_object(u"d_help_version"_s);
    return o;
}

const data_object& d_help_version_sys()
{
    static const data_object o = make_version_object(u"d_help_version_sys"_s);
    return o;
}

} // namespace zr
