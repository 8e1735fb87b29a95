/*
 * Ties the connection and the wait window to one object's lifetime through two flags. Each flag is
 * cleared before its resource is released, so finish(), close_wait() and the destructor can follow
 * one another without releasing anything twice.
 */
#include "host/db_action.h"

#include "host/connection_steps.h"
#include "host/host_components.h"

namespace zr {

db_action::db_action(host_context& host, const QString& section, const QString& failure_text, wait_window_use wait)
  : host_(host)
{
    if (wait == wait_window_use::open) {
        host_.host().w_wait().open();
        wait_open_ = true;
    }
    connected_ = connect_sqlca(host_, section, failure_text, wait_open_);
    if (!connected_)
        wait_open_ = false; // the failed connection closed it before its box
}

db_action::~db_action()
{
    // Skipped after finish(), which has already cleared connected_.
    if (connected_) {
        (void)host_.sqlca.rollback();
        (void)host_.sqlca.disconnect();
    }
    close_wait();
}

status db_action::commit()
{
    return host_.sqlca.commit();
}

status db_action::rollback()
{
    return host_.sqlca.rollback();
}

status db_action::finish()
{
    // Stays ok when there is no connection left to end.
    status done = ok_status();
    if (connected_) {
        connected_ = false;
        done = host_.sqlca.disconnect();
    }
    close_wait();
    return done;
}

void db_action::close_wait()
{
    if (wait_open_) {
        wait_open_ = false;
        host_.host().w_wait().close();
    }
}

} // namespace zr
