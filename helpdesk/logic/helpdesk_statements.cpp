#include "helpdesk/logic/helpdesk_statements.h"

#include "platform/core/data_object.h"
#include "platform/core/grid_statements.h"

using namespace Qt::StringLiterals;

namespace zr::helpdesk_sql {

namespace {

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

QString login_id(dialect d, const QString& report)
{
    return report_table(d, report, u"login_id"_s);
}

} // namespace

QString board_list_query(dialect)
{
    return u"select help_put_time, help_id, help_put_cadre, help_answer_time, help_answer from help_type"_s;
}

QString board_questions_query(dialect)
{
    return u"select distinct help_id from help_type"_s;
}

QString question_entries_query(dialect)
{
    return u"select help_id, help_put_time, help_put_cadre, help_answer_time, help_answer "
           u"from help_type where help_id = :id"_s;
}

QString version_rows_query(dialect)
{
    return u"select version_number, version_text from report_version where version_number like '%版%'"_s;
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

QString login_run_query(dialect)
{
    return u"select id, cadre_no, login_dbas, login_stat from login_run"_s;
}

bound_sql session_list(dialect d, const QString& login)
{
    // Bound as the grid binds a retrieval's arguments.
    data_object list;
    list.query = session_list_query;
    list.arguments = { u"loginame"_s };
    bound_sql s;
    s.sql = retrieval_statement(list, d, { login }, &s.values);
    return s;
}

std::optional<bound_sql> own_session(dialect d)
{
    switch (d) {
        case dialect::tsql:
            return bound_sql{ u"select @@spid"_s, {} };
        case dialect::postgresql:
            return bound_sql{ u"select pg_backend_pid()"_s, {} };
        case dialect::sqlite:
            return std::nullopt;
    }
    return std::nullopt;
}

bound_sql reset_users(dialect d, const QString& report)
{
    return { u"update "_s + login_id(d, report) + u" SET come_stat ='等待' "_s, {} };
}

bound_sql mark_querying(dialect d, const QString& report, const QString& user_code)
{
    return { u"update "_s + login_id(d, report) + u" SET come_stat ='查询' where cadre_no = ?"_s, { user_code } };
}

bound_sql clear_login_run(dialect d)
{
    // Transact-SQL allows the short form; the other dialects need FROM.
    return { d == dialect::tsql ? u"delete login_run "_s : u"delete from login_run"_s, {} };
}

bound_sql insert_login_run(dialect, const busy_session& s)
{
    return { u"INSERT INTO login_run (id, cadre_no, login_dbas, login_stat) VALUES (?, ?, ?, ?)"_s,
             { QVariant(qlonglong(s.id)), QVariant(s.cadre_no), s.login_dbas, s.login_stat } };
}

bound_sql server_time(dialect d)
{
    return { server_time_query(d), {} };
}

} // namespace zr::helpdesk_sql
