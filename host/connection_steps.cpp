#include "host/connection_steps.h"

#include "host/host_components.h"
#include "platform/services.h"

namespace zr {

const char* const information_title = "提示信息";

QString failure_title(const QString& error_text)
{
    return QString::fromUtf8(information_title) + error_text;
}

bool connect_sqlca(host_context& h, const QString& section, const QString& failure_text, bool close_wait)
{
    h.host().f_main_getdatabase(h.inifile, section);
    if (h.sqlca.connect() == 0)
        return true;
    if (close_wait)
        h.host().w_wait().close();
    app_messages().show(failure_title(h.sqlca.sqlerrtext), failure_text);
    return false;
}

} // namespace zr
