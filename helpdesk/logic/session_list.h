#pragma once

#include "platform/core/data_object.h"
#include "platform/core/sql_dialect.h"

#include <QString>

#include <optional>

namespace zr {

// The login that every user's query sessions run under. A setting; this is its default.
QString default_query_login();

// Columns of d_help_run_tool, addressed by number as the job reads them.
struct session_column
{
    static constexpr int fid = 1;
    static constexpr int spid = 2;
    static constexpr int status = 3;
    static constexpr int loginame = 4;
    static constexpr int origname = 5;
    static constexpr int hostname = 6;
    static constexpr int blk_spid = 7;
    static constexpr int dbname = 8;
    static constexpr int cmd = 9;
    static constexpr int block_xloid = 10;
};

// Columns of d_help_run_tool_read (table login_run).
struct login_run_column
{
    static constexpr int id = 1;
    static constexpr int cadre_no = 2;
    static constexpr int login_dbas = 3;
    static constexpr int login_stat = 4;
};

// The sessions of one login (argument loginame), one row each, in the ten columns above.
const data_object& d_help_run_tool();
// Table login_run: one row per busy session.
const data_object& d_help_run_tool_read();

// The session list of a login in a dialect: sp_who on Transact-SQL servers, the server's session view on
// PostgreSQL, nothing on SQLite (which has no server sessions).
QString session_list_query(dialect d);

// The query that names the job's own session, so that the job does not count its own snapshot as a user's
// query; none where there are no server sessions.
std::optional<QString> own_session_query(dialect d);

// Every user becomes waiting; login_id_table is the user table of the "Report" database in the dialect.
QString reset_users_statement(const QString& login_id_table);
// The users with the bound code become querying.
QString mark_user_statement(const QString& login_id_table);
// Empties login_run.
QString clear_login_run_statement(dialect d);

} // namespace zr
