/*
 * Fixes the settings section and the connection-failure text for catalogue database actions, so a
 * command only tests connected() before it goes on.
 */
#include "catalogue/windows/catalogue_action.h"

#include "host/connection_steps.h"
#include "platform/core/settings_keys.h"
#include "platform/ui/services.h"

using namespace Qt::StringLiterals;

namespace zr {

catalogue_action::catalogue_action(host_context& host)
  : db_action(host, system_database_section, u"没能与数据库联接上！"_s)
{
}

void show_not_changed(const QString& error)
{
    app_messages().show(failure_title(error), u"数据库操作失败，目录没有作任何修改！"_s);
}

} // namespace zr
