#include "helpdesk/logic/session_job.h"

#include "helpdesk/logic/helpdesk_statements.h"
#include "helpdesk/logic/session_data.h"
#include "helpdesk/logic/session_rules.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// Shown when the server hides the state of the watched sessions from the job's login.
QString hidden_sessions_text(const QString& query_login)
{
    return u"联接所用的登录名无权查看登录名 %1 的会话状态（PostgreSQL 需要 pg_monitor 角色）"_s.arg(query_login);
}

// The grid's column of a session list's column.
int column_of(helpdesk_sql::session_col c)
{
    return static_cast<int>(c) + 1;
}

status executed(transaction& sqlca, const bound_sql& statement)
{
    if (auto done = sqlca.execute(statement.sql, statement.values); !done)
        return fail(done.error());
    return sqlca.commit();
}

result<std::optional<long long>> own_session(transaction& sqlca)
{
    const std::optional<bound_sql> own = helpdesk_sql::own_session(sqlca.sql_dialect());
    if (!own)
        return success(std::optional<long long>());
    auto row = sqlca.select_row(own->sql, own->values);
    if (!row)
        return result<std::optional<long long>>::failure(row.error());
    if (!row->has_value() || (*row)->isEmpty())
        return success(std::optional<long long>());
    return success(std::optional<long long>((*row)->front().toLongLong()));
}

status list_sessions(transaction& sqlca, grid& dw_1, const QString& query_login)
{
    if (dw_1.dataobject() != &d_help_run_tool())
        dw_1.set_dataobject(&d_help_run_tool());
    dw_1.reset();
    dw_1.set_transaction(&sqlca);
    const long n = dw_1.retrieve({ query_login });
    if (n < 0)
        return fail(dw_1.last_error());
    // Without the right to see them the server still lists the sessions, but without state or statement:
    // every user would silently end up waiting.
    for (long i = 1; i <= n; ++i)
        if (dw_1.item(i, column_of(helpdesk_sql::session_col::status)).isNull())
            return fail(hidden_sessions_text(query_login));
    return ok_status();
}

status record_busy_sessions(transaction& sqlca, grid& dw_1, grid& dw_2, std::optional<long long> own)
{
    using helpdesk_sql::session_col;
    for (long i = 1; i <= dw_1.row_count(); ++i) {
        const std::optional<busy_session> s = busy_session_from(dw_1.item(i, column_of(session_col::spid)),
                                                                dw_1.item(i, column_of(session_col::hostname)),
                                                                dw_1.item(i, column_of(session_col::dbname)),
                                                                dw_1.item(i, column_of(session_col::cmd)));
        if (!s || (own && s->id == *own))
            continue;
        const long r = dw_2.insert_row(0);
        dw_2.set_item(r, login_run_column::login_stat, s->login_stat);
        dw_2.set_item(r, login_run_column::id, s->id);
        dw_2.set_item(r, login_run_column::cadre_no, s->cadre_no);
        if (status marked =
              executed(sqlca, helpdesk_sql::mark_querying(sqlca.sql_dialect(), sqlca.params.report, s->user_code));
            !marked)
            return marked;
        dw_2.set_item(r, login_run_column::login_dbas, s->login_dbas);
    }
    return ok_status();
}

status job_steps(transaction& sqlca, grid& dw_1, grid& dw_2, const QString& query_login)
{
    if (status reset = executed(sqlca, helpdesk_sql::reset_users(sqlca.sql_dialect(), sqlca.params.report)); !reset)
        return reset;
    if (status listed = list_sessions(sqlca, dw_1, query_login); !listed)
        return listed;
    auto own = own_session(sqlca);
    if (!own)
        return fail(own.error());
    if (dw_2.dataobject() != &d_help_run_tool_read())
        dw_2.set_dataobject(&d_help_run_tool_read());
    dw_2.reset();
    dw_2.set_transaction(&sqlca);
    if (status recorded = record_busy_sessions(sqlca, dw_1, dw_2, *own); !recorded)
        return recorded;
    if (status cleared = executed(sqlca, helpdesk_sql::clear_login_run(sqlca.sql_dialect())); !cleared)
        return cleared;
    if (status stored = dw_2.store(); !stored)
        return stored;
    return sqlca.commit();
}

} // namespace

status run_session_job(transaction& sqlca, grid& dw_1, grid& dw_2, const QString& query_login)
{
    status s = job_steps(sqlca, dw_1, dw_2, query_login);
    if (!s && sqlca.is_connected())
        (void)sqlca.rollback(); // the failed step is what the caller reports
    return s;
}

} // namespace zr
