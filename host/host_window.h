#pragma once

#include "host/host_context.h"
#include "platform/core/data_change.h"
#include "platform/ui/library_window.h"

namespace zr {

// A library window that works for a host: the registry hands it the host context when it makes the window, and
// its handlers reach the host values, the transaction, the components and the window manager through host().
class host_window : public library_window
{
public:
    host_window(QString class_name, host_context& context, QWidget* parent = nullptr);

    host_context& host() const { return context_; }

    // A window committed a change to the database (announce_change); one that shows what the change wrote reads
    // it again. Most windows show nothing another window writes.
    virtual void data_changed(const data_change& change);

private:
    host_context& context_;
};

} // namespace zr
