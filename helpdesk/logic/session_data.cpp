/*
 * Describes two grids for the session display: the live sessions of one login, which are only
 * read, and the stored table login_run, which can also be updated. Each description is made once,
 * on first use, and then shared as a constant. The statements come from helpdesk_sql.
 */
#include "helpdesk/logic/session_data.h"

#include "helpdesk/logic/helpdesk_statements.h"
#include "platform/core/settings_keys.h"

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// The columns sp_who returns, in its order.
data_object make_help_run_tool()
{
    data_object o;
    o.name = u"d_help_run_tool"_s;
    // The order must stay that of session_col and of the PostgreSQL and SQLite selects, which
    // imitate sp_who.
    o.columns = {
        { u"fid"_s, column_type::integer, 0, u"Fid"_s },
        { u"spid"_s, column_type::integer, 0, u"Spid"_s },
        { u"status"_s, column_type::text, 12, u"Status"_s },
        { u"loginame"_s, column_type::text, 12, u"Loginame"_s },
        { u"origname"_s, column_type::text, 12, u"Origname"_s },
        { u"hostname"_s, column_type::text, 10, u"Hostname"_s },
        { u"blk_spid"_s, column_type::text, 5, u"Blk Spid"_s },
        { u"dbname"_s, column_type::text, 10, u"Dbname"_s },
        { u"cmd"_s, column_type::text, 16, u"Cmd"_s },
        { u"block_xloid"_s, column_type::integer, 0, u"Block Xloid"_s },
    };
    // The function itself is stored, not its text, so the statement can be made for the dialect in
    // use at retrieval.
    o.query = helpdesk_sql::session_list_query;
    o.arguments = { u"loginame"_s };
    return o;
}

data_object make_help_run_tool_read()
{
    data_object o;
    o.name = u"d_help_run_tool_read"_s;
    o.columns = {
        { u"id"_s, column_type::integer, 0, u"进程号"_s, {}, true },
        { u"cadre_no"_s, column_type::text, 6, u"登录干部"_s, {}, true },
        { u"login_dbas"_s, column_type::text, 30, u"联接数据库"_s, {}, true },
        { u"login_stat"_s, column_type::text, 30, u"运行状态"_s, {}, true },
    };
    o.query = helpdesk_sql::login_run_query;
    o.update_table = u"login_run"_s;
    // One user can have several busy sessions, so cadre_no alone would not tell the rows apart;
    // the id is part of the key.
    o.key_columns = { u"id"_s, u"cadre_no"_s };
    return o;
}

} // namespace

QString default_query_login()
{
    // This is the built-in fallback from the settings table; a configured value is not looked up
    // here.
    return settings_entry(setting_name::query_login).fallback;
}

const data_object& d_help_run_tool()
{
    static const data_object o = make_help_run_tool();
    return o;
}

const data_object& d_help_run_tool_read()
{
    static const data_object o = make_help_run_tool_read();
    return o;
}

} // namespace zr
