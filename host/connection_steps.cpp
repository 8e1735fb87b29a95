/*
 * Connects sqlca for a database action and reports a failure to the user. The settings section is
 * loaded first because it supplies the parameters connect() uses.
 */
#include "host/connection_steps.h"

#include "host/host_components.h"
#include "platform/ui/notice_title.h"
#include "platform/ui/services.h"

namespace zr {

QString failure_title(const QString& error_text)
{
    return notice_title() + error_text;
}

bool connect_sqlca(host_context& h, const QString& section, const QString& failure_text, bool close_wait)
{
    h.host().f_main_getdatabase(h.inifile, section);
    if (h.sqlca.connect() == 0)
        return true;
    // Either condition is enough, so a wait window opened elsewhere is closed too.
    if (wait_window& wait = h.host().w_wait(); close_wait || wait.is_open())
        wait.close();
    app_messages().show(failure_title(h.sqlca.sqlerrtext), failure_text);
    return false;
}

void finish_read(db_action& action)
{
    (void)action.finish(); // nothing was written: a failed disconnection loses nothing
}

} // namespace zr
