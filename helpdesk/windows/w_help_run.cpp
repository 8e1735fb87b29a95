#include "helpdesk/windows/w_help_run.h"

#include "helpdesk/logic/session_data.h"
#include "helpdesk/logic/session_job.h"
#include "helpdesk/windows/session_monitor.h"
#include "host/db_action.h"
#include "host/host_components.h"
#include "platform/core/settings_keys.h"
#include "platform/ui/notice_title.h"
#include "platform/ui/services.h"

using namespace Qt::StringLiterals;

namespace zr {

w_help_run::w_help_run(host_context& context)
  : host_window(u"w_help_run"_s, context)
{
    set_title(u"Untitled"_s);
    set_design_geometry(832, 360, 1998, 1200);
    set_icon(u"Window!"_s);
    dw_1 = add<dw_control>(u"dw_1"_s);
    dw_1->move(0, 0);
    dw_1->resize(1957, 572);
    dw_1->set_tab_order(1);
    dw_1->set_dataobject(&d_help_run_tool());
    dw_2 = add<dw_control>(u"dw_2"_s);
    dw_2->move(5, 580);
    dw_2->resize(1947, 504);
    dw_2->set_tab_order(2);
    dw_2->set_dataobject(&d_help_run_tool_read());
}

void w_help_run::on_open()
{
    status done = ok_status();
    {
        db_action action(host(), system_database_section, session_connection_failed_text());
        if (!action.connected()) {
            close_window();
            return;
        }
        const auto job = run_session_job(action.sqlca(), query_login_setting(host()));
        if (job)
            show_snapshot(*job);
        done = session_job_outcome(job ? ok_status() : fail(job.error()), action.finish());
    }
    if (!done)
        app_messages().show(notice_title(), done.error());
    close_window();
}

// dw_1 lists the sessions as the server gave them, dw_2 the login_run rows the job stored.
void w_help_run::show_snapshot(const session_snapshot& snapshot)
{
    grid& sessions = dw_1->data();
    {
        const grid::reset_scope listing(sessions);
        sessions.reset();
        for (const row_values& r : snapshot.sessions)
            sessions.append_retrieved(std::vector<QVariant>(r.begin(), r.end()));
    }
    grid& stored = dw_2->data();
    const grid::reset_scope listing(stored);
    stored.reset();
    for (const busy_session& s : snapshot.busy) {
        std::vector<QVariant> row(4);
        row[login_run_column::id - 1] = qlonglong(s.id);
        row[login_run_column::cadre_no - 1] = s.cadre_no;
        row[login_run_column::login_dbas - 1] = s.login_dbas;
        row[login_run_column::login_stat - 1] = s.login_stat;
        stored.append_retrieved(std::move(row));
    }
}

} // namespace zr
