/*
 * Each step asks for the current host and acts on its sqlca or wait window, so the steps share
 * nothing but the state left there. A command opens the wait window, connects, works, disconnects
 * and closes it.
 */
#include "catalogue/command_steps.h"

#include "catalogue/w_vorden_tool.h"
#include "host/connection_steps.h"
#include "host/host_components.h"
#include "host/host_context.h"

using namespace Qt::StringLiterals;

namespace zr {

void wait_start()
{
    host().host().w_wait().open();
}

bool connect_step()
{
    return connect_sqlca(host(), u"TThisdata"_s, QString::fromUtf8("没能与数据库联接上！"), true);
}

status commit_step()
{
    return host().sqlca.commit();
}

void refresh_step(const QString& id)
{
    if (w_vorden_tool* w = w_vorden_tool::open_instance(host()))
        w->wf_type(id);
}

status disconnect_step()
{
    return host().sqlca.disconnect();
}

void wait_end()
{
    host().host().w_wait().close();
}

} // namespace zr
