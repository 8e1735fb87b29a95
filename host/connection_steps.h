#pragma once

#include "host/db_action.h"
#include "host/host_context.h"

#include <QString>

namespace zr {

// The connection sequence every database action uses: f_main_getdatabase with inifile and the section, then
// connect sqlca. On failure: closes the wait window (when close_wait is set, and whenever it is open, so that the
// box never stands behind it), shows the box titled "提示信息" with the transaction's error text appended, with the
// action's own text, and returns false.
bool connect_sqlca(host_context& h, const QString& section, const QString& failure_text, bool close_wait);

// Ends an action that only read: disconnecting commits nothing, so its outcome changes nothing for the user.
void finish_read(db_action& action);

// The title of the box after a failed connection or statement: notice_title() followed by the error text.
QString failure_title(const QString& error_text);

} // namespace zr
