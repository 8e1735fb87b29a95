#pragma once

#include "host/host_context.h"
#include "platform/core/result.h"

#include <QString>

namespace zr {

// The database action of one handler: wait window opened, sqlca connected for a settings section, and on every way
// out of the handler the connection closed and the wait window closed again.
//
//     db_action action(host(), u"TThisdata"_s, u"没能与数据库联接上！"_s);
//     if (!action.connected())
//         return;                      // the box was shown, the wait window is closed
//     ... statements on action.sqlca() ...
//     if (const status s = action.finish(); !s) ...
//
// A handler that returns without finish() has failed: what is still open is rolled back before disconnecting.
class [[nodiscard]] db_action
{
public:
    enum class wait_window_use {
        open, // the action opens the wait window and closes it at the end
        none, // the handler has no wait window
    };

    // Connects; on failure shows the box titled "提示信息" with the database's text and failure_text.
    db_action(host_context& host,
              const QString& section,
              const QString& failure_text,
              wait_window_use wait = wait_window_use::open);
    ~db_action();
    db_action(const db_action&) = delete;
    db_action& operator=(const db_action&) = delete;

    [[nodiscard]] bool connected() const { return connected_; }
    transaction& sqlca() { return host_.sqlca; }
    host_context& host() { return host_; }

    [[nodiscard]] status commit();
    [[nodiscard]] status rollback();
    // Ends the action as the handlers end it: disconnects (committing what is still open) and closes the wait window.
    [[nodiscard]] status finish();
    // Closes the wait window now, before a box the user must see in front of it; the action then ends without it.
    void close_wait();

private:
    host_context& host_;
    bool connected_ = false;
    bool wait_open_ = false;
};

} // namespace zr
