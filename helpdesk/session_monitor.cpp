/*
 * Runs the session job without a window: it connects, lets the job work on two local grids and
 * disconnects. The window version shares the second half, run_session_job_and_disconnect, but
 * makes its own connection first.
 */
#include "helpdesk/session_monitor.h"

#include "helpdesk/session_job.h"
#include "helpdesk/session_list.h"
#include "host/host_components.h"
#include "host/host_context.h"

namespace zr {

const char* const session_connection_failed_text = "没能与网络数据库联接上！";

QString query_login_setting(host_context& h)
{
    return h.host().setting(QStringLiteral("Sessions"), QStringLiteral("QueryLogin"), default_query_login());
}

// Needs an open connection and ends it whether or not the job succeeded. A job error wins over a
// disconnect error, which is returned only after a successful job.
status run_session_job_and_disconnect(host_context& h, grid& dw_1, grid& dw_2)
{
    transaction& sqlca = h.sqlca;
    const status done = run_session_job(sqlca, dw_1, dw_2, query_login_setting(h));
    const status disconnected = sqlca.disconnect();
    return done ? disconnected : done;
}

status run_session_monitor(host_context& h)
{
    h.host().f_main_getdatabase(h.inifile, QStringLiteral("TThisdata"));
    if (h.sqlca.connect() != 0)
        return fail(QString::fromUtf8(session_connection_failed_text) + h.sqlca.sqlerrtext);
    grid dw_1, dw_2;
    dw_1.set_dataobject(&d_help_run_tool());
    dw_2.set_dataobject(&d_help_run_tool_read());
    return run_session_job_and_disconnect(h, dw_1, dw_2);
}

} // namespace zr
