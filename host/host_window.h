#pragma once

#include "host/host_context.h"
#include "platform/core/data_change.h"
#include "platform/ui/library_window.h"

#include <QJsonObject>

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

    // What the window keeps of its own between starts: the host asks for it when the window closes (and when the
    // frame does) and hands it back, per database, after the next opening's on_open. What no longer exists when it
    // comes back is skipped. Most windows keep nothing beyond their splitters and column widths, which the host keeps.
    virtual QJsonObject state_to_keep() const { return {}; }
    virtual void restore_kept_state(const QJsonObject& state) { (void)state; }

    // Whether the window finds in what it shows, and the finding itself, as the frame's 查找 asks for it.
    virtual bool offers_find() const { return false; }
    virtual void find_in_window() {}

private:
    host_context& context_;
};

} // namespace zr
