#pragma once

#include "helpdesk/logic/session_rules.h"
#include "platform/core/result.h"
#include "platform/core/transaction.h"

#include <QString>

#include <vector>

namespace zr {

// What one run of the job saw and wrote: the sessions of the query login as the server listed them (their columns
// named by helpdesk_sql::session_col), and the login_run rows it stored, one per busy session.
struct session_snapshot
{
    std::vector<row_values> sessions;
    std::vector<busy_session> busy;
};

// The session snapshot on a connected transaction: every user of the "Report" user table becomes waiting, the
// sessions of query_login are listed, the users behind busy sessions become querying, and login_run is rebuilt
// with one row per busy session. The job's own session is left out. It commits after each step as it goes, stops
// at the first failed statement, rolls back what is open and returns the database's error text; the caller
// disconnects.
result<session_snapshot> run_session_job(transaction& t, const QString& query_login);

} // namespace zr
