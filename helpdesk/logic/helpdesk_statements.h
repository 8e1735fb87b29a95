#pragma once

#include "helpdesk/logic/session_rules.h"
#include "platform/core/sql_dialect.h"
#include "platform/core/sql_statement.h"

#include <QString>
#include <QVariant>

#include <optional>

// Every statement the help desk sends: the retrievals of its data objects, the session job's statements and the
// server time the board reads. Each function makes the text (and the bound values) for one dialect; the dialects
// differ here only. The callers name the columns of a result by the enums below.
namespace zr::helpdesk_sql {

// The retrievals of the data objects, their arguments written ":name" for the grid to bind (grid_statements.h).
// d_help_type_type: the board's list.
QString board_list_query(dialect d);
// d_help_type_code: each question once.
QString board_questions_query(dialect d);
// d_help_type_input: the entries of one question (argument id).
QString question_entries_query(dialect d);
// d_help_version and d_help_version_sys: the version rows (numbers containing "版").
QString version_rows_query(dialect d);
// d_help_run_tool: the sessions of one login (argument loginame) in the columns of sp_who: sp_who itself on
// Transact-SQL servers, the server's session view on PostgreSQL, no row on SQLite (which has no server sessions).
QString session_list_query(dialect d);
// d_help_run_tool_read: login_run.
QString login_run_query(dialect d);

// The session list of login, as d_help_run_tool retrieves it; its columns, in sp_who's order:
enum class session_col : int { fid, spid, status, loginame, origname, hostname, blk_spid, dbname, cmd, block_xloid };
bound_sql session_list(dialect d, const QString& login);

// The job's own session, so that its snapshot does not count as a user's query; none where there are no server
// sessions. One column.
std::optional<bound_sql> own_session(dialect d);

// Every user of the "Report" user table waiting, the users of one code querying; report is the Report setting.
bound_sql reset_users(dialect d, const QString& report);
bound_sql mark_querying(dialect d, const QString& report, const QString& user_code);

// Empties login_run, and one row of it for a busy session.
bound_sql clear_login_run(dialect d);
bound_sql insert_login_run(dialect d, const busy_session& s);

// The server's current date-time; one column.
bound_sql server_time(dialect d);

// The cell of a result row in the column named.
inline QVariant cell(const QVariantList& row, session_col c)
{
    return row.value(static_cast<int>(c));
}

} // namespace zr::helpdesk_sql
