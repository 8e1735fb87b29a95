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

// The title of the box after a failed connection or statement: "提示信息" followed by the error text.
QString failure_title(const QString& error_text);
// "提示信息" alone, the title of the boxes that say why an action did not happen.
QString information_box_title();
extern const char* const information_title; // "提示信息", for callers that build the text themselves

} // namespace zr
