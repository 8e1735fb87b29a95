#include "helpdesk/session_list.h"

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// The columns sp_who returns, in its order; the job addresses them by number.
data_object make_help_run_tool()
{
    data_object o;
    o.name = QStringLiteral("d_help_run_tool");
    o.columns = {
        { QStringLiteral("fid"), column_type::integer, 0, QStringLiteral("Fid") },
        { QStringLiteral("spid"), column_type::integer, 0, QStringLiteral("Spid") },
        { QStringLiteral("status"), column_type::text, 12, QStringLiteral("Status") },
        { QStringLiteral("loginame"), column_type::text, 12, QStringLiteral("Loginame") },
        { QStringLiteral("origname"), column_type::text, 12, QStringLiteral("Origname") },
        { QStringLiteral("hostname"), column_type::text, 10, QStringLiteral("Hostname") },
        { QStringLiteral("blk_spid"), column_type::text, 5, QStringLiteral("Blk Spid") },
        { QStringLiteral("dbname"), column_type::text, 10, QStringLiteral("Dbname") },
        { QStringLiteral("cmd"), column_type::text, 16, QStringLiteral("Cmd") },
        { QStringLiteral("block_xloid"), column_type::integer, 0, QStringLiteral("Block Xloid") },
    };
    o.query = [](dialect d) { return session_list_query(d); };
    o.arguments = { QStringLiteral("loginame") };
    return o;
}

data_object make_help_run_tool_read()
{
    data_object o;
    o.name = QStringLiteral("d_help_run_tool_read");
    o.columns = {
        { QStringLiteral("id"), column_type::integer, 0, u"进程号"_s, {}, true },
        { QStringLiteral("cadre_no"), column_type::text, 6, u"登录干部"_s, {}, true },
        { QStringLiteral("login_dbas"), column_type::text, 30, u"联接数据库"_s, {}, true },
        { QStringLiteral("login_stat"), column_type::text, 30, u"运行状态"_s, {}, true },
    };
    o.query = same_query(QStringLiteral("select id, cadre_no, login_dbas, login_stat from login_run"));
    o.update_table = QStringLiteral("login_run");
    o.key_columns = { QStringLiteral("id"), QStringLiteral("cadre_no") };
    return o;
}

// PostgreSQL keeps its sessions in pg_stat_activity; this gives them sp_who's shape. The application name
// stands where sp_who has the client's host name: our host sets it to the signed-in user's code. A session
// waiting for its client (idle, also inside a transaction) awaits a command as sp_who says it; a running one
// shows the first word of its statement. A session the job's login may not look into has no state: its
// command stays null so that the job can tell.
const char* const postgresql_session_list = R"(select 0 as fid,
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
 order by pid)";

const char* const sqlite_session_list =
  "select 0 as fid, 0 as spid, '' as status, '' as loginame, '' as origname, '' as hostname, '' as blk_spid,"
  " '' as dbname, '' as cmd, 0 as block_xloid where 1 = 0";

} // namespace

QString default_query_login()
{
    return QStringLiteral("zjs3955");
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
            return QStringLiteral("execute dbo.sp_who;1 @loginame = :loginame");
        case dialect::postgresql:
            return QString::fromLatin1(postgresql_session_list);
        case dialect::sqlite:
            return QString::fromLatin1(sqlite_session_list);
    }
    return QString::fromLatin1(sqlite_session_list);
}

std::optional<QString> own_session_query(dialect d)
{
    switch (d) {
        case dialect::tsql:
            return QStringLiteral("select @@spid");
        case dialect::postgresql:
            return QStringLiteral("select pg_backend_pid()");
        case dialect::sqlite:
            return std::nullopt;
    }
    return std::nullopt;
}

QString reset_users_statement(const QString& login_id_table)
{
    return QStringLiteral("update ") + login_id_table + u" SET come_stat ='等待' "_s;
}

QString mark_user_statement(const QString& login_id_table)
{
    return QStringLiteral("update ") + login_id_table + u" SET come_stat ='查询' where cadre_no = ?"_s;
}

QString clear_login_run_statement(dialect d)
{
    // Transact-SQL allows the short form; the other dialects need FROM.
    return d == dialect::tsql ? QStringLiteral("delete login_run ") : QStringLiteral("delete from login_run");
}

} // namespace zr
