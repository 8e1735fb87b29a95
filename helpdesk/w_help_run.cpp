/*
 * Runs the session job once as the window opens, using the grids of its two controls, and then
 * closes the window. The job and the disconnect are shared with the monitor that has no window;
 * this class adds the wait window and the error message.
 */
#include "helpdesk/w_help_run.h"

#include "helpdesk/session_list.h"
#include "helpdesk/session_monitor.h"
#include "host/connection_steps.h"
#include "host/host_components.h"
#include "platform/services.h"

namespace zr {

w_help_run::w_help_run(host_context& context)
  : host_window(QStringLiteral("w_help_run"), context)
{
    set_title(QStringLiteral("Untitled"));
    set_design_geometry(832, 360, 1998, 1200);
    set_icon(QStringLiteral("Window!"));
    dw_1 = add<dw_control>(QStringLiteral("dw_1"));
    dw_1->move(0, 0);
    dw_1->resize(1957, 572);
    dw_1->set_tab_order(1);
    // The job keeps a dataobject that is already the right one, so what is set here stays in use.
    dw_1->set_dataobject(&d_help_run_tool());
    dw_2 = add<dw_control>(QStringLiteral("dw_2"));
    dw_2->move(5, 580);
    dw_2->resize(1947, 504);
    dw_2->set_tab_order(2);
    dw_2->set_dataobject(&d_help_run_tool_read());
}

void w_help_run::on_open()
{
    host_context& h = host();
    h.host().w_wait().open();
    if (!connect_sqlca(host(), QStringLiteral("TThisdata"), QString::fromUtf8(session_connection_failed_text), true)) {
        close_window();
        return;
    }
    const status done = run_session_job_and_disconnect(host(), dw_1->data(), dw_2->data());
    // The wait window goes away before the message, so that it does not stay up while the user
    // reads the error.
    h.host().w_wait().close();
    if (!done)
        app_messages().show(QString::fromUtf8(information_title), done.error());
    close_window();
}

} // namespace zr
