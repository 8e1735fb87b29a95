#pragma once

#include "host/host_context.h"
#include "platform/core/result.h"

#include <QString>

namespace zr {

// The text shown when the job cannot connect: "没能与网络数据库联接上！".
QString session_connection_failed_text();

// The shared query login: key QueryLogin of the settings section "Sessions", "zjs3955" when it is not set.
QString query_login_setting(host_context& h);

// The job's outcome and then the disconnection's, which commits the job's last step: the first failure, if any.
status session_job_outcome(const status& job, const status& disconnected);

// The whole job without a window, for the command line: the connection sequence (without its message box),
// the job and the disconnection. The error text when it cannot finish.
status run_session_monitor(host_context& h);

} // namespace zr
