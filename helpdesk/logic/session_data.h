#pragma once

#include "platform/core/data_object.h"

#include <QString>

namespace zr {

// The login that every user's query sessions run under. A setting; this is its default.
QString default_query_login();

// The sessions of one login (argument loginame), one row each, in the columns of sp_who
// (helpdesk_sql::session_col names them).
const data_object& d_help_run_tool();
// Table login_run: one row per busy session.
const data_object& d_help_run_tool_read();

// Columns of d_help_run_tool_read, as the grid numbers them.
struct login_run_column
{
    static constexpr int id = 1;
    static constexpr int cadre_no = 2;
    static constexpr int login_dbas = 3;
    static constexpr int login_stat = 4;
};

} // namespace zr
