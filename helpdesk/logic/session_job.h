#pragma once

#include "platform/core/grid.h"
#include "platform/core/result.h"
#include "platform/core/transaction.h"

#include <QString>

namespace zr {

// The session snapshot on a connected transaction: every user of the "Report" user table becomes waiting,
// dw_1 (d_help_run_tool) lists the sessions of query_login, dw_2 (d_help_run_tool_read) gets one row per busy
// session, the users behind busy sessions become querying, and login_run is rebuilt from dw_2. The job's own
// session is left out. It commits after each step as it goes, stops at the first failed statement, rolls
// back what is open and returns the database's error text; the caller disconnects.
status run_session_job(transaction& sqlca, grid& dw_1, grid& dw_2, const QString& query_login);

} // namespace zr
