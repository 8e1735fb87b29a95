#include "helpdesk/windows/session_monitor.h"

#include "helpdesk/logic/session_data.h"
#include "helpdesk/logic/session_job.h"
#include "host/host_components.h"
#include "host/host_context.h"
#include "platform/core/settings_keys.h"

using namespace Qt::StringLiterals;

namespace zr {

QString session_connection_failed_text()
{
    return u"没能与网络数据库联接上！"_s;
}

QString query_login_setting(host_context& h)
{
    return h.host().setting(setting_name::query_login);
}

status session_job_outcome(const status& job, const status& disconnected)
{
    return job ? disconnected : job;
}

status run_session_monitor(host_context& h)
{
    h.host().f_main_getdatabase(h.inifile, system_database_section);
    if (h.sqlca.connect() != 0)
        return fail(session_connection_failed_text() + h.sqlca.sqlerrtext);
    const auto done = run_session_job(h.sqlca, query_login_setting(h));
    return session_job_outcome(done ? ok_status() : fail(done.error()), h.sqlca.disconnect());
}

} // namespace zr
