#include "helpdesk/logic/session_list.h"

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// The columns sp_who returns, in its order; the job addresses them by number.
data_object make_help_run_tool()
{
    data_object o;
    o.name = u"d_help_run_tool"_s;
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
    o.query = [](dialect d) { return session_list_query(d); };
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
    o.query = same_query(u"select id, cadre_no, login_dbas, login_stat from login_run"_s);
    o.update_table = u"login_run"_s;
    o.key_columns = { u"id"_s, u"cadre_no"_s };
    return o;
}

// PostgreSQL keeps its sessions in pg_stat_activity; this gives them sp_who's shape. The application name
// stands where sp_who has the client's host name: our host sets it to the signed-in user's code. A session
// waiting for its client (idle, also inside a transaction) awaits a command as sp_who says it; a running one
// shows the first word of its statement. A session the job's login may not look into has no state: its
// command stays null so that the job can tell.
QString postgresql_session_list()
{
    return uR"(select 0 as fid,
       pid as spid,
       state as status,
       usename as loginame,
       usename as origname,
       application_name as hostname,
       cast(coalesce((pg_blocking_pids(pid))[1], 0) as varchar(12)) as blk_spid,
       datname as dbname,
       case when state like 'idle%' then 'AWAITING COMMAND'
            when state is null then null
            else upper(substring(query from '[A-Za-z]+')) end as cmd,
       0 as block_xloid
  from pg_stat_activity
 where usename = :loginame
   and (backend_type = 'client backend' or state is null)
 order by pid)"_s;
}

QString sqlite_session_list()
{
    return u"select 0 as fid, 0 as spid, '' as status, '' as loginame, '' as origname, '' as hostname, '' as blk_spid,"
           u" '' as dbname, '' as cmd, 0 as block_xloid where 1 = 0"_s;
}

} // namespace

QString default_query_login()
{
    return u"zjs3955"_s;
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

QString session_list_query(dialect d)
{
    switch (d) {
        case dialect::tsql:
            return u"execute dbo.sp_who;1 @loginame = :loginame"_s;
        case dialect::postgresql:
            return postgresql_session_list();
        case dialect::sqlite:
            return sqlite_session_list();
    }
    return sqlite_session_list();
}

std::optional<QString> own_session_query(dialect d)
{
    switch (d) {
        case dialect::tsql:
            return u"select @@spid"_s;
        case dialect::postgresql:
            return u"select pg_backend_pid()"_s;
        case dialect::sqlite:
            return std::nullopt;
    }
    return std::nullopt;
}

QString reset_users_statement(const QString& login_id_table)
{
    return u"update "_s + login_id_table + u" SET come_stat ='等待' "_s;
}

QString mark_user_statement(const QString& login_id_table)
{
    return u"update "_s + login_id_table + u" SET come_stat ='查询' where cadre_no = ?"_s;
}

QString clear_login_run_statement(dialect d)
{
    // Transact-SQL allows the short form; the other dialects need FROM.
    return d == dialect::tsql ? u"delete login_run "_s : u"delete from login_run"_s;
}

} // namespace zr
