#pragma once

#include "platform/result.h"

#include <QString>

// The steps every database command of the catalogue menu shares, each command putting them in its own order. They
// act on the host's transaction and wait window and on the open catalogue window.
namespace zr {

// Wait start: opens the host's wait window.
void wait_start();
// Connect: the host's connection set-up for "TThisdata", then connects sqlca. On failure closes the wait window,
// shows "没能与数据库联接上！" under the title with the error text, and returns false: the command ends unchanged.
bool connect_step();
// Commit: commits sqlca.
status commit_step();
// Refresh: rebuilds the catalogue window's tree and reveals id; nothing when the window is not open.
void refresh_step(const QString& id);
// Disconnect: closes sqlca, committing what is still open.
status disconnect_step();
// Wait end: closes the host's wait window.
void wait_end();

} // namespace zr
